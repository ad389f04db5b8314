// SHA-256 fed piece by piece, for digests of data that arrives in parts.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>

namespace avrel {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void update(std::span<const std::byte> bytes);
  // The digest of everything fed so far, as 64 upper-case hexadecimal characters. Feeding ends.
  std::string finish_hex();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

}  // namespace avrel
