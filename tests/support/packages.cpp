/*
 * Makes repeatable package contents from a seed and hashes them.
 */
#include "support/packages.h"

#include <cstdint>
#include <random>
#include <span>

#include "core/files.h"

namespace avrel::test {

std::string noise(size_t size, unsigned seed) {
  std::mt19937_64 random(seed);
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; i += 8) {
    const uint64_t v = random();
    // Low byte first, whatever the machine's byte order; for size 10 the second number gives only
    // two bytes.
    for (size_t j = 0; j < 8 && i + j < size; ++j) bytes[i + j] = static_cast<char>(v >> (8 * j));
  }
  return bytes;
}

std::string digest_of(std::string_view bytes) {
  return sha256_bytes_hex(std::as_bytes(std::span(bytes.data(), bytes.size())));
}

}  // namespace avrel::test
