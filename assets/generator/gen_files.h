// File helpers shared by the generators: digests, whole-file reads and writes, and ZIP archives
// that hold nothing of the build (fixed time and mode, entries in path order).
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace avrel::gen {

// SHA-256 as 64 upper-case hexadecimal characters.
std::string sha256_hex(const std::string& bytes);
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// Item path to content, deflated.
void write_zip(const std::filesystem::path& path, const std::map<std::string, std::string>& items);

}  // namespace avrel::gen
