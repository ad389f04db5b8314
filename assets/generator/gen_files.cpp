/*
 * Hashes bytes, reads and writes whole files, and packs a map of texts into a ZIP archive with
 * libzip. Errors detected here are thrown as std::runtime_error naming the path or item. write_zip
 * sets time, mode and compression itself for each entry, so that equal items do not pick up
 * differences from the clock.
 */
#include "gen_files.h"

#include <openssl/evp.h>
#include <zip.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace avrel::gen {
namespace fs = std::filesystem;

namespace {

void check(bool ok, zip_t* archive, const std::string& what) {
  if (!ok) throw std::runtime_error(what + ": " + zip_strerror(archive));
}

}  // namespace

std::string sha256_hex(const std::string& bytes) {
  std::array<unsigned char, 32> digest{};
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha256(), nullptr);
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char b : digest) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read the buffer directly and leave the stream's flags alone, so this catches a
  // file that could not be opened.
  if (!in.good() && !in.eof()) throw std::runtime_error("cannot read " + path.string());
  return bytes;
}

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a full disk shows up in the test below.
  out.close();
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_zip(const fs::path& path, const std::map<std::string, std::string>& items) {
  // ZIP_EXCL refuses a path that exists, so a former archive has to go first.
  fs::remove(path);
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!archive) throw std::runtime_error("cannot create " + path.string());
  constexpr zip_uint16_t kTime = 0;                        // 00:00:00
  constexpr zip_uint16_t kDate = (0 << 9) | (1 << 5) | 1;  // 1980-01-01
  constexpr zip_uint32_t kMode = (0100644u) << 16;
  for (const auto& [item, content] : items) {
    // The last 0 leaves the buffer with the caller: libzip reads it when zip_close writes the
    // archive, so items must stay unchanged until then.
    zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
    check(source != nullptr, archive, item);
    const zip_int64_t index = zip_file_add(archive, item.c_str(), source, ZIP_FL_ENC_UTF_8);
    // A successful add hands the source to the archive; after a failed one it is still the
    // caller's to free.
    if (index < 0) zip_source_free(source);
    check(index >= 0, archive, item);
    const auto i = static_cast<zip_uint64_t>(index);
    check(zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, 9) == 0, archive, item);
    check(zip_file_set_dostime(archive, i, kTime, kDate, 0) == 0, archive, item);
    check(zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_UNIX, kMode) == 0, archive,
          item);
  }
  if (zip_close(archive) != 0) {
    // The message belongs to the archive, so it is copied before zip_discard frees it.
    const std::string message = zip_strerror(archive);
    zip_discard(archive);
    throw std::runtime_error(path.string() + ": " + message);
  }
}

}  // namespace avrel::gen
