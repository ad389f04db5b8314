#include "support/durability_trace.h"

#include <cstdlib>
#include <fstream>

#include "support/test_world.h"

namespace avrel::test {
namespace fs = std::filesystem;

namespace {

// The double-quoted texts of a line, in order; strace writes our paths without escapes.
std::vector<std::string> quoted_texts(const std::string& line) {
  std::vector<std::string> out;
  for (size_t at = line.find('"'); at != std::string::npos; at = line.find('"', at + 1)) {
    const size_t end = line.find('"', at + 1);
    if (end == std::string::npos) break;
    out.push_back(line.substr(at + 1, end - at - 1));
    at = end;
  }
  return out;
}

}  // namespace

std::optional<fs::path> usable_strace() {
  for (const char* candidate : {"/usr/bin/strace", "/bin/strace"}) {
    if (!fs::exists(candidate)) continue;
    // Being installed is not enough, as tracing may be forbidden, so a trial run decides.
    if (run_program(candidate, {"-qq", "-o", "/dev/null", "/bin/true"}).exit_code == 0)
      return fs::path(candidate);
  }
  return std::nullopt;
}

std::vector<std::string> disk_call_trace_args(const fs::path& log) {
  return {"-f",
          "-y",
          "-qq",
          "-e",
          "signal=none",
          "-e",
          "trace=fsync,fdatasync,rename,renameat,renameat2,unlink,unlinkat",
          "-o",
          log.string()};
}

std::vector<std::string> kill_at_rename_args(size_t nth) {
  // The rename fails and the signal comes with it, so the program never sees the failure.
  return {"-f", "-qq",
          "-o", "/dev/null",
          "-e", "trace=rename",
          "-e", "inject=rename:error=EIO:signal=SIGKILL:when=" + std::to_string(nth)};
}

std::vector<DiskCall> read_disk_calls(const fs::path& log) {
  std::vector<DiskCall> calls;
  std::ifstream in(log);
  for (std::string line; std::getline(in, line);) {
    // "<pid>  name(arguments) = result"
    const size_t start = line.find_first_not_of("0123456789 ");
    const size_t open = line.find('(', start);
    const size_t result = line.rfind(" = ");
    if (start == std::string::npos || open == std::string::npos || result == std::string::npos)
      continue;
    DiskCall call;
    call.name = line.substr(start, open - start);
    // Succeeded only if "0" is all that follows " = ", which is 3 characters long, so the line
    // must end at result + 4; "-1 ENOENT" fails.
    call.ok = line.compare(result + 3, 1, "0") == 0 && line.size() == result + 4;
    if (call.is_flush()) {
      const size_t lt = line.find('<', open), gt = line.rfind('>', result);
      if (lt != std::string::npos && gt != std::string::npos && gt > lt)
        call.paths.push_back(line.substr(lt + 1, gt - lt - 1));
    } else {
      call.paths = quoted_texts(line.substr(open, result - open));
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

std::optional<size_t> find_flush(const std::vector<DiskCall>& calls, const fs::path& path,
                                 size_t from) {
  // A failed flush does not count. Passing the index after an earlier find asks for a flush later
  // than it.
  for (size_t i = from; i < calls.size(); ++i)
    if (calls[i].is_flush() && calls[i].ok && calls[i].paths == std::vector{path.string()})
      return i;
  return std::nullopt;
}

}  // namespace avrel::test
