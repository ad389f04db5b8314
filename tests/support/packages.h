// Bytes of packages for tests, and their digests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace avrel::test {

// `size` pseudo-random bytes, the same for the same seed.
std::string noise(size_t size, unsigned seed);
// SHA-256 of the bytes, as the program writes digests.
std::string digest_of(std::string_view bytes);

}  // namespace avrel::test
