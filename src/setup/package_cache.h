// The package cache: every package reaches the machine through `fetch_pack`, which hands back a
// file whose SHA-256 is the pack's. Downloads resume from a partial file; the two private modules
// come from the characters API instead of the content host.
//
// In the data folder's "packages": the verified package, named by its `Sha`; the partial file,
// `Sha` + ".part", to which bytes are only ever appended in package order; and the installer copy
// `Sha` + ".exe" that install makes for the Visual C++ runtime.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/error.h"
#include "core/progress.h"
#include "setup/pack.h"

namespace avrel {

inline constexpr std::string_view kPackagesFolderName = "packages";
inline constexpr std::string_view kPartExtension = ".part";
// The body is streamed to disk through one buffer of this size.
inline constexpr size_t kPackageReadSize = 262144;
// Download progress is reported once this many more bytes have been written.
inline constexpr uint64_t kProgressStep = 1048576;

// "packages" in the data folder.
std::filesystem::path packages_dir();

// Whether the pack is one of the two private modules, served by the characters API.
bool is_private_module(const Pack& pack);
// The content host's path of a package: its route ("release-032" for "runtime6.zip", "avatars"
// for "avatar-…", "release-03" for the others), "/" and its file name. Nothing for a private
// module.
std::optional<std::string> package_download_path(const Pack& pack);

// The path of a package file whose digest is the pack's `Sha`: the cached file when it matches,
// else a download (resumed from the partial file) or, for a private module, the characters API's
// copy. Downloads report "Téléchargement de {Name} · {M} Mo" every MiB written; the private route
// reports nothing.
//
// A download fails with the HTTP client's error, "Flux incomplet" (any status but 200, or 206 to a
// resumed request; a "Content-Length" that is not the missing byte count), "Flux tronqué" (the
// body ends early), the sink's error, or "Somme SHA-256 incorrecte"; the partial file keeps every
// byte received. The private route fails with "Module privé incorrect", the decoder's error or
// "Signature de contenu Avrel incorrecte", and writes nothing then.
Result<std::filesystem::path> fetch_pack(const Pack& pack, ProgressSink& sink);

// Fetches "AvrelRP.dll", then "fusion.zip", each the first pack of that file name in the list;
// "Module Avrel absent" when one is not listed.
Status update_private_modules(std::span<const Pack> packs);

}  // namespace avrel
