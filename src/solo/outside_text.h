// Outside text (a mod.io field) as it may stand in a text the player sees.
#pragma once

#include <string>
#include <string_view>

namespace avrel {

// At most 80 characters, then "…"; control characters written as \u{hex}, and ill-formed UTF-8
// as U+FFFD.
std::string outside_text(std::string_view text);

}  // namespace avrel
