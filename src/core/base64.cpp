#include "core/base64.h"

#include <openssl/evp.h>

#include <climits>
#include <string>

namespace avrel {

Result<std::vector<std::byte>> base64_decode_strict(std::string_view text) {
  const auto invalid = [] { return fail("invalid base64: not a canonical RFC 4648 encoding"); };
  if (text.size() % 4 != 0 || text.size() > INT_MAX) return invalid();
  if (text.empty()) return std::vector<std::byte>{};
  std::vector<std::byte> bytes(text.size() / 4 * 3);
  auto* out = reinterpret_cast<unsigned char*>(bytes.data());
  // OpenSSL's decoder forgives blanks around the text and stray bits; the encoding of what it
  // decoded equals the text only when the text was canonical.
  const int n = EVP_DecodeBlock(out, reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0 || static_cast<size_t>(n) != bytes.size()) return invalid();
  const size_t pad = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
  bytes.resize(bytes.size() - pad);
  std::string again(text.size() + 1, '\0');
  const int m = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(again.data()), out,
                                static_cast<int>(bytes.size()));
  again.resize(static_cast<size_t>(m < 0 ? 0 : m));
  if (again != text) return invalid();
  return bytes;
}

}  // namespace avrel
