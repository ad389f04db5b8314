/*
 * Builds a ZIP archive in one string, in two passes over the entries. The first writes each local
 * header with its data and keeps a Written record; the second turns those records into the central
 * directory, and the end records close the file. Both headers of an entry go through the same
 * helpers with the same record, so a false declared size is repeated consistently.
 */
#include "support/zip_maker.h"

#include <zlib.h>

#include <stdexcept>

namespace avrel::test {
namespace {

// A 32-bit size field holding this value sends the reader to the ZIP64 extra field.
constexpr uint32_t kMax32 = 0xFFFFFFFF;
// 2024-01-01 00:00, in MS-DOS form.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = ((2024 - 1980) << 9) | (1 << 5) | 1;

// Low byte first, as ZIP wants: 0x0800 becomes 00 08. Higher bits are dropped.
void put16(std::string& out, uint64_t v) {
  for (int i = 0; i < 2; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put32(std::string& out, uint64_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string raw_deflate(const std::string& data) {
  z_stream z{};
  // Negative window bits give bare deflate data, without the zlib header and checksum that a ZIP
  // entry must not have.
  if (deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2");
  // Room for the worst case, so that one Z_FINISH call can reach the stream's end; the string is
  // cut to the real length afterwards.
  std::string out(deflateBound(&z, data.size()), '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

struct Written {
  uint64_t offset;
  uint32_t crc;
  uint64_t compressed;
  uint64_t declared;
  bool zip64;
};

// From "version needed" to the extra field's length: the same in both headers of an entry.
void put_sizes(std::string& out, const ZipEntry& e, const Written& w) {
  put16(out, w.zip64 ? 45 : 20);
  put16(out, 0x0800);  // names in UTF-8
  put16(out, e.deflate ? 8 : 0);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, w.crc);
  put32(out, w.zip64 ? kMax32 : w.compressed);
  put32(out, w.zip64 ? kMax32 : w.declared);
  put16(out, e.name.size());
  put16(out, w.zip64 ? 20 : 0);
}

void put_zip64_sizes(std::string& out, const Written& w) {
  if (!w.zip64) return;
  put16(out, 0x0001);
  put16(out, 16);
  put64(out, w.declared);
  put64(out, w.compressed);
}

}  // namespace

std::string make_zip(const std::vector<ZipEntry>& entries) {
  std::string out;
  std::vector<Written> written;
  for (const ZipEntry& e : entries) {
    const std::string stored = e.deflate ? raw_deflate(e.data) : e.data;
    Written w;
    w.offset = out.size();
    // Taken over the real data before compression, even when the declared size is another.
    w.crc = static_cast<uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(e.data.data()), static_cast<uInt>(e.data.size())));
    w.compressed = stored.size();
    w.declared = e.declared_size.value_or(e.data.size());
    // Equality counts too: a real size of 0xFFFFFFFF would read as the marker.
    w.zip64 = w.declared >= kMax32 || w.compressed >= kMax32;

    put32(out, 0x04034b50);
    put_sizes(out, e, w);
    out += e.name;
    put_zip64_sizes(out, w);
    out += stored;
    written.push_back(w);
  }

  const uint64_t directory = out.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const ZipEntry& e = entries[i];
    const Written& w = written[i];
    const bool folder = !e.name.empty() && e.name.back() == '/';
    put32(out, 0x02014b50);
    put16(out, (e.unix_mode ? 3 << 8 : 0) | 45);
    put_sizes(out, e, w);
    put16(out, 0);  // comment
    put16(out, 0);  // disk
    put16(out, 0);  // internal attributes
    // A Unix mode sits in the upper 16 bits; 0x10 is the MS-DOS directory flag.
    put32(out, e.unix_mode ? uint64_t{*e.unix_mode} << 16 : (folder ? 0x10 : 0));
    put32(out, w.offset);
    out += e.name;
    put_zip64_sizes(out, w);
  }
  const uint64_t directory_size = out.size() - directory;

  // 65535 is itself the marker in the 16-bit count, so 65534 entries is the most without ZIP64 end
  // records.
  const bool many = entries.size() >= 0xFFFF;
  if (many) {
    const uint64_t record = out.size();
    put32(out, 0x06064b50);
    // The record's length after this field: 2+2+4+4+8+8+8+8.
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, entries.size());
    put64(out, entries.size());
    put64(out, directory_size);
    put64(out, directory);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
  }
  put32(out, 0x06054b50);
  put16(out, 0);
  put16(out, 0);
  put16(out, many ? 0xFFFF : entries.size());
  put16(out, many ? 0xFFFF : entries.size());
  put32(out, directory_size);
  put32(out, directory);
  put16(out, 0);
  return out;
}

}  // namespace avrel::test
