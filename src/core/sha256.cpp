/*
 * Keeps an OpenSSL digest context behind a pointer, so that the header needs no OpenSSL.
 * Construction starts the digest, update may run many times, and finish_hex ends it. A moved-from
 * object has no context and must be assigned to before further use.
 */
#include "core/sha256.h"

#include <openssl/evp.h>

#include <array>

#include "core/hex.h"

namespace avrel {

struct Sha256::Context {
  Context() : md(EVP_MD_CTX_new()) { EVP_DigestInit_ex(md, EVP_sha256(), nullptr); }
  ~Context() { EVP_MD_CTX_free(md); }
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  EVP_MD_CTX* md;
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {}
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::update(std::span<const std::byte> bytes) {
  EVP_DigestUpdate(context_->md, bytes.data(), bytes.size());
}

std::string Sha256::finish_hex() {
  std::array<std::byte, 32> digest;
  EVP_DigestFinal_ex(context_->md, reinterpret_cast<unsigned char*>(digest.data()), nullptr);
  return hex_upper(digest);
}

}  // namespace avrel
