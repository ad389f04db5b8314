/*
 * Checks case mapping of UTF-8 text, where the result may be longer than the source, and of single
 * code points, where it cannot.
 */
#include "core/unicode_text.h"

#include <gtest/gtest.h>

namespace avrel {
namespace {

TEST(UnicodeText, FullCaseMappingsWhateverTheLocale) {
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
  };
  // Lower-casing İ gives i plus a combining dot, two code points from one.
  const Case cases[] = {
      {"marchande", "MARCHANDE", "marchande"},
      {"Éboueur à Riverside", "ÉBOUEUR À RIVERSIDE", "éboueur à riverside"},
      {"straße", "STRASSE", "straße"},  // one character upper-cases to two
      {"İstanbul", "İSTANBUL", "i̇stanbul"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_upper_full(c.text), c.upper) << c.text;
    EXPECT_EQ(to_lower_full(c.text), c.lower) << c.text;
  }
}

TEST(UnicodeText, UpperSingleKeepsACharacterWithoutAOneCharacterUpperForm) {
  EXPECT_EQ(upper_single(U'a'), U'A');
  EXPECT_EQ(upper_single(U'\u00E9'), U'\u00C9');  // é
  // The result is one char32_t with no room for two letters, so the input comes back rather than a
  // lone S.
  EXPECT_EQ(upper_single(U'\u00DF'), U'\u00DF');  // ß becomes "SS": kept
  EXPECT_EQ(upper_single(U'\u0149'), U'\u0149');  // ŉ becomes "ʼN": kept
  EXPECT_EQ(upper_single(U'A'), U'A');
  EXPECT_EQ(upper_single(U'\u2019'), U'\u2019');
  EXPECT_EQ(upper_single(U'1'), U'1');
}

}  // namespace
}  // namespace avrel
