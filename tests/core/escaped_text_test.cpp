#include "core/escaped_text.h"

#include <gtest/gtest.h>

namespace avrel {
namespace {

using namespace std::string_literals;

TEST(EscapedText, ControlCharactersQuotesAndBackslashes) {
  const struct {
    std::string in;
    std::string out;
  } cases[] = {
      {"plain l’été · ok", "plain l’été · ok"},
      {"a\nb\rc\td\0e"s, R"(a\nb\rc\td\0e)"},
      {"\x07\x1b\x1f", R"(\u{7}\u{1b}\u{1f})"},
      {"del\x7f", R"(del\u{7f})"},
      // U+0080, U+0085 (next line) and U+009F are control characters too; U+00A0 is not.
      {"\u0080\u0085\u009f\u00a0", "\\u{80}\\u{85}\\u{9f}\u00a0"},
      {R"(say "hi" \ bye)", R"(say \"hi\" \\ bye)"},
      {"bad \xff\xc3 end", "bad \uFFFD\uFFFD end"},
  };
  for (const auto& c : cases) EXPECT_EQ(escaped_text(c.in), c.out) << c.out;
}

TEST(OutsideText, CutToEightyCharactersNeverInsideAnEscape) {
  EXPECT_EQ(outside_text(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(outside_text(std::string(81, 'a')), std::string(79, 'a') + "…");
  EXPECT_EQ(outside_text(std::string(1'000'000, 'a')), std::string(79, 'a') + "…");
  // Characters, not bytes, are counted.
  std::string e80;
  for (int i = 0; i < 80; ++i) e80 += "é";
  EXPECT_EQ(outside_text(e80), e80);
  EXPECT_EQ(outside_text(e80 + "é"), e80.substr(0, 79 * 2) + "…");
  // An escape that would pass the 79th character is left out whole.
  EXPECT_EQ(outside_text(std::string(76, 'a') + "\x07" + "b"), std::string(76, 'a') + "…");
  EXPECT_EQ(outside_text(std::string(75, 'a') + "\x07"), std::string(75, 'a') + "\\u{7}");
  EXPECT_EQ(outside_text("line\nCaused by:\n    forged"), R"(line\nCaused by:\n    forged)");
}

}  // namespace
}  // namespace avrel
