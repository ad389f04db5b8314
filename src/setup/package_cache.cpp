#include "setup/package_cache.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "api/auth_session.h"
#include "api/backend_client.h"
#include "api/characters.h"
#include "core/ascii.h"
#include "core/base64.h"
#include "core/files.h"
#include "core/json.h"
#include "core/path_safety.h"
#include "core/sha256.h"
#include "platform/fs.h"

namespace avrel {
namespace fs = std::filesystem;

namespace {

// The digest of the partial file, read back from the disk through a handle of its own on a thread
// of its own while the download appends to the file, and to its end once the file is closed. It
// is the digest of the closed file, as a read after the download would give it, without that
// second pass over the whole package.
class FollowingDigest {
 public:
  explicit FollowingDigest(platform::File file)
      : file_(std::move(file)), thread_([this] { run(); }) {}
  ~FollowingDigest() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard lock(mutex_);
      abandoned_ = true;
    }
    changed_.notify_one();
    thread_.join();
  }
  FollowingDigest(const FollowingDigest&) = delete;
  FollowingDigest& operator=(const FollowingDigest&) = delete;

  // More bytes were appended to the file.
  void appended() {
    {
      std::lock_guard lock(mutex_);
      ++generation_;
    }
    changed_.notify_one();
  }

  // Called once the file is closed: nothing more will be appended.
  Result<std::string> finish() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_one();
    thread_.join();
    if (error_) return fail(std::move(*error_));
    return std::move(digest_);
  }

 private:
  void run() {
    std::vector<std::byte> buffer(kPackageReadSize);
    Sha256 sha;
    for (;;) {
      uint64_t seen = 0;
      bool closed = false;
      {
        std::lock_guard lock(mutex_);
        if (abandoned_) return;
        seen = generation_;
        closed = closed_;
      }
      auto n = file_.read_some(buffer);
      if (!n) {
        error_ = std::move(n.error());
        return;
      }
      if (*n > 0) {
        sha.update(std::span(buffer).first(*n));
        continue;
      }
      // The end of the file: the real end once it was closed before this read.
      if (closed) break;
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return generation_ != seen || closed_ || abandoned_; });
    }
    digest_ = sha.finish_hex();
  }

  platform::File file_;
  std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t generation_ = 0;
  bool closed_ = false;
  bool abandoned_ = false;
  std::optional<Error> error_;
  std::string digest_;
  std::thread thread_;  // last: it starts once everything it uses stands
};

std::string progress_text(const Pack& pack, uint64_t have) {
  return "Téléchargement de " + pack.Name + " · " + std::to_string(have / kProgressStep) + " Mo";
}

Result<fs::path> download(const Pack& pack, const fs::path& packages, const fs::path& target,
                          ProgressSink& sink) {
  const fs::path part = packages / (pack.Sha + std::string(kPartExtension));
  if (auto s = refuse_links(part); !s) return fail(std::move(s.error()));
  auto file = platform::open_append(part);
  if (!file) return fail(std::move(file.error()));
  auto held = file->size();
  if (!held) return fail(std::move(held.error()));
  uint64_t have = *held;
  // A partial file is always shorter than its package: one as long is complete but failed its
  // digest, or never got its name.
  if (have >= pack.Bytes) {
    if (auto s = file->truncate(); !s) return fail(std::move(s.error()));
    have = 0;
  }

  const std::string url = backend_url(*package_download_path(pack));
  auto reply = backend_agent().stream_get(url, have > 0 ? std::optional(have) : std::nullopt);
  if (!reply) return fail(std::move(reply.error()));
  // Only these two carry the package: a redirect that is not followed, 204 or 304 hold nothing
  // of it, and the partial file stays as it was.
  if (reply->status() == 200) {
    if (have > 0) {
      if (auto s = file->truncate(); !s) return fail(std::move(s.error()));
      have = 0;
    }
  } else if (reply->status() != 206 || have == 0) {
    return fail("Flux incomplet");
  }
  const auto length = reply->header("Content-Length");
  const auto announced = length ? parse_decimal(*length) : std::nullopt;
  if (!announced || *announced != pack.Bytes - have) return fail("Flux incomplet");

  auto reader = platform::open_read(part);
  if (!reader) return fail(std::move(reader.error()));
  FollowingDigest digest(std::move(*reader));
  std::vector<char> buffer(kPackageReadSize);
  uint64_t last = have;
  while (have < pack.Bytes) {
    auto n = reply->read(buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0 || *n > pack.Bytes - have) return fail("Flux tronqué");
    if (auto s = file->write_all(std::as_bytes(std::span(buffer.data(), *n))); !s)
      return fail(std::move(s.error()));
    have += *n;
    digest.appended();
    if (have - last >= kProgressStep) {
      const float fraction = static_cast<float>(have) / static_cast<float>(pack.Bytes);
      if (auto s = sink.report(progress_text(pack, have), fraction); !s)
        return fail(std::move(s.error()));
      last = have;
    }
  }
  file->close();

  auto sha = digest.finish();
  if (!sha) return fail(std::move(sha.error()));
  if (*sha != pack.Sha) return fail("Somme SHA-256 incorrecte");
  if (auto s = platform::rename_replace(part, target); !s) return fail(std::move(s.error()));
  return target;
}

Result<fs::path> fetch_private_module(const Pack& pack, const fs::path& target) {
  nlohmann::json body = list_request_body();
  body["Action"] = "module";
  body["Id"] = pack.File;
  auto account = current_account();
  if (!account) return fail(std::move(account.error()));
  auto reply = characters_call(std::move(body), *account);
  if (!reply) return fail(std::move(reply.error()));
  const nlohmann::json& module = json_member(reply->answer, "Module");
  if (!module.is_string() || module.get_ref<const std::string&>() != pack.File)
    return fail("Module privé incorrect");
  auto bytes = base64_decode_strict(json_str(reply->answer, "Payload"));
  if (!bytes) return fail(std::move(bytes.error()));
  if (bytes->size() != pack.Bytes || sha256_bytes_hex(*bytes) != pack.Sha)
    return fail("Signature de contenu Avrel incorrecte");
  if (auto s = write_atomic(target, *bytes); !s) return fail(std::move(s.error()));
  return target;
}

}  // namespace

fs::path packages_dir() {
  return app_data_dir() / kPackagesFolderName;
}

bool is_private_module(const Pack& pack) {
  return pack.File == "AvrelRP.dll" || pack.File == "fusion.zip";
}

std::optional<std::string> package_download_path(const Pack& pack) {
  if (is_private_module(pack)) return std::nullopt;
  std::string_view route = "release-03";
  if (pack.File == "runtime6.zip") route = "release-032";
  if (pack.File.starts_with("avatar-")) route = "avatars";
  return std::string(route) + "/" + pack.File;
}

Result<fs::path> fetch_pack(const Pack& pack, ProgressSink& sink) {
  const fs::path packages = packages_dir();
  if (auto s = refuse_links(packages); !s) return fail(std::move(s.error()));
  if (auto s = platform::create_private_directories(packages); !s)
    return fail(std::move(s.error()));
  const fs::path target = packages / pack.Sha;
  if (auto s = refuse_links(target); !s) return fail(std::move(s.error()));

  auto kind = platform::entry_kind(target);
  if (!kind) return fail(std::move(kind.error()));
  if (*kind == platform::EntryKind::file) {
    auto digest = sha256_file_hex(target);
    if (!digest) return fail(std::move(digest.error()));
    // Exactly, letter case included: a digest written otherwise never matches.
    if (*digest == pack.Sha) return target;
  }
  if (is_private_module(pack)) return fetch_private_module(pack, target);
  return download(pack, packages, target, sink);
}

Status update_private_modules(std::span<const Pack> packs) {
  for (std::string_view file : {"AvrelRP.dll", "fusion.zip"}) {
    const Pack* found = nullptr;
    for (const Pack& pack : packs) {
      if (pack.File == file) {
        found = &pack;
        break;
      }
    }
    if (!found) return fail("Module Avrel absent");
    if (auto path = fetch_pack(*found, silent_progress()); !path)
      return fail(std::move(path.error()));
  }
  return {};
}

}  // namespace avrel
