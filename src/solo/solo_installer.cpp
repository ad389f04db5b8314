/*
 * Installs the subscribed mods that "Mods" lacks, one after another, while holding the profile
 * lock. Each mod gets a random temporary folder, in which `install_one` downloads the archive,
 * checks it, unpacks it and adds the marker. Its last step renames the pallet's folder to the
 * barcode inside "Mods", so a failure earlier on leaves no half-installed mod there. A mod that
 * fails is noted and the next one is tried; the run ends with a one-line summary.
 */
#include "solo/solo_installer.h"

#include <openssl/evp.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <span>
#include <system_error>

#include <nlohmann/json.hpp>

#include "api/http_client.h"
#include "core/ascii.h"
#include "core/desktop.h"
#include "core/escaped_text.h"
#include "core/files.h"
#include "core/hex.h"
#include "core/json.h"
#include "core/path_safety.h"
#include "platform/fs.h"
#include "setup/profile_lock.h"
#include "setup/session_file.h"
#include "solo/installed_mods.h"
#include "solo/mod_archive.h"
#include "solo/modio_client.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::chrono::milliseconds kDownloadConnectTimeout{30000};
constexpr std::chrono::milliseconds kDownloadReadTimeout{50000};

// What the file record must say before anything is downloaded.
struct ModFile {
  uint64_t size = 0;
  std::string url;
  std::string md5;
};

// Asks mod.io for the file and accepts the record only if it repeats both ids of the request. A
// size of 0 is refused because the download loop runs on that size. The MD5 is not examined here:
// one that is not 32 hex digits fails only after the whole download.
Result<ModFile> fetch_file_record(std::string_view token, const SubscribedMod& mod) {
  auto record = modio_get(token, "games/" + std::to_string(kModioGameId) + "/mods/" +
                                     std::to_string(mod.mod_id) + "/files/" +
                                     std::to_string(mod.windows_file_id));
  if (!record) return fail(std::move(record.error()));
  ModFile file;
  file.size = json_count(*record, "filesize");
  file.url = json_str(json_member(*record, "download"), "binary_url");
  file.md5 = json_str(json_member(*record, "filehash"), "md5");
  // Byte for byte: "HTTPS://" is refused too.
  if (json_uint(*record, "id") != mod.windows_file_id ||
      json_uint(*record, "mod_id") != mod.mod_id || file.size == 0 ||
      !file.url.starts_with("https://"))
    return fail("Archive Windows indisponible");
  return file;
}

// Running MD5 of the bytes given to `add`. Call `hex` once, after the last piece, since it
// finalizes the context.
struct Md5 {
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), EVP_MD_CTX_free};
  Md5() { EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr); }
  void add(std::span<const char> bytes) { EVP_DigestUpdate(ctx.get(), bytes.data(), bytes.size()); }
  std::string hex() {
    std::array<std::byte, 16> digest;
    EVP_DigestFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(digest.data()), nullptr);
    return hex_lower(digest);
  }
};

// Streams the archive to `archive` with the size and MD5 checks, reporting after every read.
Status download_archive(const SubscribedMod& mod, const ModFile& file, const fs::path& archive,
                        size_t index, size_t count, ProgressSink& progress) {
  HttpSettings settings;
  settings.connect_timeout = kDownloadConnectTimeout;
  settings.read_timeout = kDownloadReadTimeout;
  settings.reuse_connections = false;
  settings.max_redirects = kModDownloadRedirects;
  const HttpClient client(settings);
  // No header is added: the token stays with mod.io's API.
  auto stream = client.stream_get(file.url);
  if (!stream) return fail(std::move(stream.error()).context("Téléchargement impossible"));

  auto out = platform::create_new(archive);
  if (!out) return fail(std::move(out.error()));
  Md5 md5;
  std::vector<char> buffer(kModDownloadPiece);
  uint64_t received = 0;
  while (received < file.size) {
    auto n = stream->read(buffer);
    if (!n) return fail(std::move(n.error()));
    if (*n == 0) return fail("Téléchargement incomplet");
    received += *n;
    // Checked before the write, so the file on disk never grows past the size in the record.
    if (received > file.size) return fail("Archive trop grande");
    const std::span<const char> piece(buffer.data(), *n);
    if (auto s = out->write_all(std::as_bytes(piece)); !s) return s;
    md5.add(piece);
    // Progress over the whole run: half of the second of four mods gives (0.5 + 1) / 4 = 0.375.
    const float fraction =
        (static_cast<float>(received) / static_cast<float>(file.size) + static_cast<float>(index)) /
        static_cast<float>(count);
    // A failed report here fails this mod only; the one in the loop of `install_subscribed_mods`
    // ends the run.
    if (auto s = progress.report(mod.mod_name, fraction); !s) return s;
  }
  out->close();
  // `hex` gives lower case, while the record's digest may be in either.
  if (!equal_ignoring_ascii_case(md5.hex(), file.md5)) return fail("MD5 incorrect");
  return {};
}

// The barcode of the object that the pallet's root names; empty when there is none.
Result<std::string> pallet_barcode(const fs::path& pallet) {
  auto document = read_json(read_text_file(pallet));
  if (!document) return fail(std::move(document.error()));
  // With "root" {"ref": "1"}, the barcode is read from member "1" of "objects".
  const std::string_view root = json_str(json_member(*document, "root"), "ref");
  return std::string(json_str(json_member(json_member(*document, "objects"), root), "barcode"));
}

// Steps of one mod after its temporary folder is made; the caller removes that folder.
Status install_one(std::string_view token, const SubscribedMod& mod, const fs::path& temp,
                   size_t index, size_t count, ProgressSink& progress) {
  auto file = fetch_file_record(token, mod);
  if (!file) return fail(std::move(file.error()));
  const fs::path archive = temp / "archive.zip";
  if (auto s = download_archive(mod, *file, archive, index, count, progress); !s) return s;
  auto pallet = unpack_mod_archive(archive, temp / "data");
  if (!pallet) return fail(std::move(pallet.error()));

  auto barcode = pallet_barcode(*pallet);
  if (!barcode) return fail(std::move(barcode.error()));
  // One safe folder name.
  if (!is_safe_relative_path(*barcode) || barcode->find('/') != std::string::npos)
    return fail("Barcode refusé");
  const fs::path mods = installed_mods_dir();
  const fs::path destination = mods / *barcode;
  if (auto s = refuse_links(destination); !s) return s;
  // The manifest's name must be free as well: `scan_installed_mods` would otherwise take the title
  // and id of a leftover manifest for this mod.
  for (const fs::path& taken : {destination, mods / (*barcode + ".manifest")}) {
    auto present = platform::exists_no_follow(taken);
    if (!present) return fail(std::move(present.error()));
    if (*present) return fail("Déjà présent");
  }

  // Only the folder that directly holds the pallet is moved. For "data/x/pallet.json" that is
  // "data/x", and whatever lies above it is removed with the temporary folder.
  const fs::path folder = pallet->parent_path();
  auto marker = mod_marker_text(mod, file->size);
  if (!marker) return fail(std::move(marker.error()));
  // Written before the move, so the mod arrives in "Mods" with its id. Without an id, the next run
  // would not recognize it and would pick it again.
  if (auto s = write_atomic(folder / kModMarkerName, *marker); !s) return s;
  // Asked again because the game may have been started during the download, long after the check
  // at the start of the run.
  if (auto s = ensure_game_closed(); !s) return s;
  if (auto s = create_folders(mods); !s) return s;
  // Never over anything: a folder that appeared meanwhile stays as it is.
  return platform::rename_noreplace(folder, destination);
}

}  // namespace

// Counts all failures but shows only the first, as in "2 installation(s) · 1 échec(s)  Name · MD5
// incorrect".
std::string install_summary(uint32_t installed, const std::vector<std::string>& failures) {
  return std::to_string(installed) + " installation(s) · " + std::to_string(failures.size()) +
         " échec(s)  " + (failures.empty() ? std::string() : failures.front());
}

Result<std::string> install_subscribed_mods(std::string_view token,
                                            const std::vector<SubscribedMod>& subscriptions,
                                            ProgressSink& progress) {
  // Taken before the checks below and held until return; the watcher holds the same lock for its
  // whole run.
  auto lock = acquire_profile_lock();
  if (!lock) return fail(std::move(lock.error()));
  if (auto s = ensure_game_closed(); !s) return fail(std::move(s.error()));
  // The lock alone does not tell that the folders are the player's own: `watch_session` can return
  // on a process listing error with the session still recorded and swapped.
  auto session = platform::exists_no_follow(app_data_dir() / kSessionFileName);
  if (!session) return fail(std::move(session.error()));
  if (*session) return fail("Profil Avrel actif");
  auto installed = scan_installed_mods();
  if (!installed) return fail(std::move(installed.error()));

  // The pointers refer to elements of `subscriptions`, which must stay unchanged during the run.
  // With nothing to install the loop is skipped, so the divisions by `count` never meet 0.
  const std::vector<const SubscribedMod*> selection = mods_to_install(subscriptions, *installed);
  const size_t count = selection.size();
  uint32_t done = 0;
  std::vector<std::string> failures;
  for (size_t i = 0; i < count; ++i) {
    const SubscribedMod& mod = *selection[i];
    const float start = static_cast<float>(i) / static_cast<float>(count);
    // From here to the creation of the temporary folder, an error ends the run without a summary,
    // though mods already moved stay installed.
    if (auto s = progress.report(mod.mod_name, start); !s) return fail(std::move(s.error()));

    // Lies in the same data folder as "Mods", so the last step can be a rename instead of a copy.
    const fs::path temp = game_data_dir() / (".avrel-" + random_id());
    if (auto s = refuse_links(temp); !s) return fail(std::move(s.error()));
    if (auto s = create_folders(temp); !s) return fail(std::move(s.error()));
    const Status outcome = install_one(token, mod, temp, i, count, progress);
    std::error_code ignored;
    // Runs after success and failure alike. After success the mod has already left this folder,
    // and a removal error does not turn an installed mod into a failed one.
    fs::remove_all(temp, ignored);

    if (outcome) {
      ++done;
    } else {
      failures.push_back(outside_text(mod.mod_name) + " · " + outcome.error().message());
    }
  }
  return install_summary(done, failures);
}

}  // namespace avrel
