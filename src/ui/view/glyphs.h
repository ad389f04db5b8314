// The icon glyphs the window draws: code points of the "icons" family.
#pragma once

namespace avrel::view::glyph {

inline constexpr char32_t kHome = U'\uE80F';
inline constexpr char32_t kPerson = U'\uE77B';
inline constexpr char32_t kInstall = U'\uE896';
inline constexpr char32_t kChevronDown = U'\uE70D';
inline constexpr char32_t kChevronUp = U'\uE70E';
inline constexpr char32_t kMinimise = U'\uE921';
inline constexpr char32_t kMaximise = U'\uE922';
inline constexpr char32_t kRestore = U'\uE923';
inline constexpr char32_t kClose = U'\uE8BB';
inline constexpr char32_t kChevronLeft = U'\uE76B';
inline constexpr char32_t kChevronRight = U'\uE76C';
inline constexpr char32_t kGlobe = U'\uE909';
inline constexpr char32_t kRefresh = U'\uE72C';
inline constexpr char32_t kSkins = U'\uE8FA';
inline constexpr char32_t kWallet = U'\uE8C7';
inline constexpr char32_t kPersonal = U'\uE72E';
inline constexpr char32_t kPublic = U'\uE716';
inline constexpr char32_t kSoloMods = U'\uE74C';
inline constexpr char32_t kSignOut = U'\uE8AC';
inline constexpr char32_t kSignIn = U'\uE8D7';

// Every glyph above, for the font's test.
inline constexpr char32_t kAll[] = {
    kHome,    kPerson,   kInstall,     kChevronDown,  kChevronUp, kMinimise, kMaximise,
    kRestore, kClose,    kChevronLeft, kChevronRight, kGlobe,     kRefresh,  kSkins,
    kWallet,  kPersonal, kPublic,      kSoloMods,     kSignOut,   kSignIn,
};

}  // namespace avrel::view::glyph
