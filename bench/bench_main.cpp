// The pieces of bench/run.sh, one program with four commands, so that each timed run is a process
// of its own next to the peer tool it is compared with:
//
//   avrel-bench setup FOLDER        a 1 GiB package (FOLDER/package.bin, its size and SHA-256 in
//                                   FOLDER/package.txt), a fake Steam with BONELAB, and a pack of
//                                   about 1 GiB in 300 files installed where it belongs, its list
//                                   in FOLDER/packs.json and its files in FOLDER/files.txt
//   avrel-bench serve FILE FOLDER   serves FILE as the content host's "release-03/bench.bin" over
//                                   TLS on loopback, from disk; writes FOLDER/ca.pem and
//                                   FOLDER/port once it listens, then serves until killed
//   avrel-bench fetch BYTES SHA     fetch_pack of that package into an empty cache
//   avrel-bench verify FOLDER       install_packs of FOLDER/packs.json, which finds nothing to do
//
// LOCALAPPDATA and SystemRoot must point inside FOLDER; fetch needs AVREL_TEST_ROUTES and
// AVREL_TEST_ROOTS, as for the test build.
#include <fcntl.h>
#include <unistd.h>

#include <httplib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "config/hosts.h"
#include "core/files.h"
#include "setup/install.h"
#include "setup/layout.h"
#include "setup/pack.h"
#include "setup/package_cache.h"
#include "setup/steam.h"
#include "support/fake_steam.h"
#include "support/packages.h"
#include "support/test_ca.h"

namespace fs = std::filesystem;
using namespace avrel;

namespace {

constexpr uint64_t kPackageBytes = uint64_t{1} << 30;
constexpr int kPackFiles = 300;
constexpr size_t kPackFileBytes = (size_t{1} << 30) / kPackFiles;

int failed(const std::string& what, const Error& error) {
  std::cerr << "avrel-bench: " << what << ": " << error.chain_text() << "\n";
  return 1;
}

// Writes `bytes` pseudo-random bytes in pieces, and gives their SHA-256.
std::string write_noise(const fs::path& path, uint64_t bytes, unsigned seed) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  constexpr size_t kPiece = 1 << 24;
  for (uint64_t done = 0; done < bytes; done += kPiece) {
    const std::string piece =
        test::noise(static_cast<size_t>(std::min<uint64_t>(kPiece, bytes - done)),
                    seed + static_cast<unsigned>(done / kPiece));
    out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  }
  out.close();
  return sha256_file_hex(path).value();
}

int setup(const fs::path& folder) {
  fs::create_directories(folder);
  const std::string sha = write_noise(folder / "package.bin", kPackageBytes, 1);
  std::ofstream(folder / "package.txt") << kPackageBytes << " " << sha << "\n";

  std::error_code ec;
  fs::create_directories(app_data_dir(), ec);
  test::FakeSteam steam(folder);
  steam.install_app(steam.steam_dir(), kBonelabAppId);
  auto layout = build_layout();
  if (!layout) return failed("layout", layout.error());

  // Installed where the map pack goes, as a repair would find it.
  Pack pack{"river.zip", "Bench", 1, std::string(64, 'A'), {}};
  const fs::path destination = pack_destination(*layout, pack);
  std::ofstream files(folder / "files.txt");
  for (int i = 0; i < kPackFiles; ++i) {
    const std::string item =
        "Bench/part-" + std::to_string(i / 30) + "/file-" + std::to_string(i) + ".bundle";
    const fs::path path = destination / item;
    fs::create_directories(path.parent_path());
    pack.Items[item] = write_noise(path, kPackFileBytes, 100 + static_cast<unsigned>(i) * 64);
    files << path.string() << "\n";
  }
  nlohmann::json list = nlohmann::json::array();
  list.push_back({{"File", pack.File},
                  {"Name", pack.Name},
                  {"Bytes", pack.Bytes},
                  {"Sha", pack.Sha},
                  {"Items", pack.Items}});
  std::ofstream(folder / "packs.json") << list.dump();
  return 0;
}

int serve(const fs::path& file, const fs::path& folder) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  const auto size = static_cast<size_t>(fs::file_size(file));
  const test::ServerCertificate cert = test::test_ca().issue({std::string(content_host())});
  httplib::SSLServer server(cert.certificate.get(), cert.key.get());
  server.set_tcp_nodelay(true);
  server.Get("/release-03/bench.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(size, "application/octet-stream",
                             [fd](size_t offset, size_t length, httplib::DataSink& sink) {
                               std::vector<char> piece(std::min<size_t>(length, 262144));
                               const ssize_t n = ::pread(fd, piece.data(), piece.size(),
                                                         static_cast<off_t>(offset));
                               if (n <= 0) return false;
                               return sink.write(piece.data(), static_cast<size_t>(n));
                             });
  });
  const int port = server.bind_to_any_port("127.0.0.1");
  if (port <= 0) return 1;
  fs::create_directories(folder);
  std::ofstream(folder / "ca.pem") << test::test_ca().pem();
  std::ofstream(folder / "port") << port << "\n";
  server.listen_after_bind();
  return 0;
}

int fetch(const std::string& bytes, const std::string& sha) {
  const Pack pack{"bench.bin", "Bench", std::stoull(bytes), sha, {}};
  auto path = fetch_pack(pack, silent_progress());
  if (!path) return failed("fetch_pack", path.error());
  return 0;
}

int verify(const fs::path& folder) {
  std::ifstream in(folder / "packs.json");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto packs = visit_pack_seq_text(text);
  if (!packs) return failed("packs.json", packs.error());
  auto layout = build_layout();
  if (!layout) return failed("layout", layout.error());
  auto written = install_packs(*packs, *layout, silent_progress());
  if (!written) return failed("install_packs", written.error());
  if (*written != 0) {
    std::cerr << "avrel-bench: the repair wrote " << *written << " files\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "setup") return setup(fs::absolute(args[1]));
  if (args.size() == 3 && args[0] == "serve") return serve(args[1], args[2]);
  if (args.size() == 3 && args[0] == "fetch") return fetch(args[1], args[2]);
  if (args.size() == 2 && args[0] == "verify") return verify(args[1]);
  std::cerr << "usage: avrel-bench setup FOLDER | serve FILE FOLDER | fetch BYTES SHA | verify "
               "FOLDER\n";
  return 2;
}
