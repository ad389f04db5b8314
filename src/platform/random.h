// The operating system's secure random source.
#pragma once

#include <cstddef>
#include <span>

namespace avrel::platform {

// Fills the buffer; a failing source stops the program, since keys must never be guessable.
void secure_random(std::span<std::byte> buffer);

}  // namespace avrel::platform
