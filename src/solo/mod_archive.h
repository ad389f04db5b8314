// Unpacking one downloaded mod archive, a stranger's file: every entry is checked before a byte of
// it is written, and nothing is written outside the folder it is unpacked into.
#pragma once

#include <cstdint>
#include <filesystem>

#include "core/error.h"

namespace avrel {

inline constexpr uint64_t kMaxArchiveEntries = 99999;
// The sum of the declared sizes of an archive's files.
inline constexpr uint64_t kMaxArchiveBytes = 10737418240;  // 10 GiB

// Unpacks the ZIP archive into `into` (created as needed) and gives the path of its one pallet
// file. Fails with "Archive excessive" (too many entries, or too many bytes declared), "Chemin
// non autorisé" (an unsafe name, a name holding a NUL, or a link entry), "Archive invalide" (an
// entry whose data is not its declared size), "Plusieurs pallets", "Pallet absent", or the ZIP
// reader's or the system's text. Folder entries make no folder; an entry's folders are made when
// a file needs them.
Result<std::filesystem::path> unpack_mod_archive(const std::filesystem::path& archive,
                                                 const std::filesystem::path& into);

}  // namespace avrel
