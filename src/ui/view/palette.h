// The window's recurring colours. A colour that one page alone uses stays in that page's file.
#pragma once

#include "ui/view/colour.h"

namespace avrel::view {

inline constexpr Colour kPanel = hex(0x07121F);    // panel background and dark text
inline constexpr Colour kCard = hex(0x0D1C2C);     // panels and secondary buttons
inline constexpr Colour kText = hex(0xFFF4DA);     // main text
inline constexpr Colour kMuted = hex(0xAEC2D3);    // muted text
inline constexpr Colour kAccent = hex(0x40E6C7);   // accent and "good" states
inline constexpr Colour kAction = hex(0xFF6930);   // main action and "to check" states
inline constexpr Colour kWarning = hex(0xFF876D);  // warnings and the close button's hover
inline constexpr Colour kWhite = hex(0xFFFFFF);    // an untinted picture

}  // namespace avrel::view
