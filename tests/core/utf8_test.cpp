// The strict decoder that every reader of outside text stands on.
#include "core/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace avrel {
namespace {

TEST(Utf8, ShortestFormsUpToU10FFFFAndNoSurrogates) {
  const struct {
    std::string text;
    bool valid;
  } cases[] = {
      {"\x7F", true},
      {"\xC2\x80", true},           // U+0080, the first two-byte value
      {"\xC1\xBF", false},          // U+007F in two bytes
      {"\xE0\xA0\x80", true},       // U+0800, the first three-byte value
      {"\xE0\x9F\xBF", false},      // U+07FF in three bytes
      {"\xE0\x80\xAF", false},      // "/" in three bytes
      {"\xED\x9F\xBF", true},       // U+D7FF
      {"\xED\xA0\x80", false},      // U+D800, a surrogate
      {"\xF0\x90\x80\x80", true},   // U+10000, the first four-byte value
      {"\xF0\x8F\xBF\xBF", false},  // U+FFFF in four bytes
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xE2\x82", false},          // cut short
      {"\xE2\x28\xA1", false},      // a continuation byte missing
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_valid_utf8("a" + c.text + "z"), c.valid) << testing::PrintToString(c.text);
  }
}

}  // namespace
TEST(Utf8, AppendedCodePointsDecodeBackAtEachLength) {
  for (char32_t c : {U'a', U'\u00E9', U'\u2019', U'\uE77B', U'\U0001F600', U'\U0010FFFF'}) {
    std::string text;
    append_utf8(text, c);
    size_t i = 0;
    EXPECT_EQ(next_code_point(text, i), int32_t(c));
    EXPECT_EQ(i, text.size());
  }
}

TEST(Utf8, CharactersAreCodePointsAndAnIllFormedByteCountsAsOne) {
  EXPECT_EQ(count_chars(""), 0u);
  EXPECT_EQ(count_chars("Éa"), 2u);         // three bytes
  EXPECT_EQ(count_chars("d’Arc"), 5u);      // ’ is three bytes
  EXPECT_EQ(count_chars("a\xff\xfe"), 3u);  // two stray bytes
  EXPECT_EQ(count_chars("\xe2\x80"), 2u);   // a cut sequence: each byte alone
  EXPECT_EQ(next_char_end("’a", 0), 3u);
  EXPECT_EQ(next_char_end("\xff"
                          "a",
                          0),
            1u);
}

}  // namespace avrel
