// Texts from outside (a catalog key, a backend field, a downloaded file name) written into the
// program's own texts and reports: every character that could break a line or hide itself is
// escaped, so that what they say can never pass for the program's own words.
#pragma once

#include <string>
#include <string_view>

namespace avrel {

// The text with a backslash before every double quotation mark and backslash; line feed,
// carriage return, tab and NUL as \n, \r, \t and \0; every other control character (U+0000 to
// U+001F, U+007F to U+009F) as \u{…} with its code point in hexadecimal. A byte that is not
// UTF-8 becomes U+FFFD.
std::string escaped_text(std::string_view text);

// The escaped text cut to at most 80 characters, the last one "…" when something was cut; an
// escape is never cut in two.
std::string outside_text(std::string_view text);

}  // namespace avrel
