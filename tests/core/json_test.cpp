/*
 * Checks three JSON rules: equality that keeps integers apart from floating-point numbers,
 * comparison of one named member of two values, and the text a value is shown as. The member
 * comparison is the looser one, since a key that is absent equals a null, while whole objects
 * compared by value must hold the same keys.
 */
#include "core/json.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace avrel {
namespace {

using nlohmann::json;

TEST(JsonEquality, SameTypeAndValueWithNumbersKeptApartByKind) {
  struct Case {
    json a;
    json b;
    bool equal;
  };
  // The library's own == converts between number kinds, so it would call 1 and 1.0 equal. The
  // largest unsigned 64-bit value turns into -1 when cast to signed, so a comparison through such
  // a cast would wrongly match that pair.
  const Case cases[] = {
      {json::parse("1"), json::parse("1.0"), false},
      {json::parse("1"), json::parse("1"), true},
      // Stored signed or unsigned, a non-negative integer is one kind.
      {json(int64_t{1}), json::parse("1"), true},
      {json::parse("-1"), json::parse("-1"), true},
      {json::parse("-1"), json::parse("-1.0"), false},
      {json::parse("2.5"), json::parse("2.50"), true},
      {json::parse("18446744073709551615"), json::parse("18446744073709551615"), true},
      {json::parse("18446744073709551615"), json::parse("-1"), false},
      {json::parse("\"a\""), json::parse("\"a\""), true},
      {json::parse("\"a\""), json::parse("\"A\""), false},
      {json::parse("\"1\""), json::parse("1"), false},
      {json::parse("null"), json::parse("false"), false},
      {json::parse("true"), json::parse("true"), true},
      {json::parse("[1, 2]"), json::parse("[1, 2]"), true},
      {json::parse("[1, 2]"), json::parse("[2, 1]"), false},
      {json::parse("[1, 2]"), json::parse("[1.0, 2]"), false},
      {json::parse(R"({"a": 1, "b": [true]})"), json::parse(R"({"b": [true], "a": 1})"), true},
      {json::parse(R"({"a": 1})"), json::parse(R"({"a": 1.0})"), false},
      // Inside an object the keys themselves must match: null is not a missing key there.
      {json::parse(R"({"a": null})"), json::parse(R"({})"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(json_values_equal(c.a, c.b), c.equal) << c.a << " against " << c.b;
    // Swapped operands must give the same answer, whichever side holds the signed, unsigned or
    // floating-point number.
    EXPECT_EQ(json_values_equal(c.b, c.a), c.equal) << c.b << " against " << c.a;
  }
}

TEST(JsonEquality, MissingMemberCountsAsNullOnEitherSide) {
  const json missing = json::parse(R"({"Id": "x"})");
  const json null = json::parse(R"({"Id": "x", "Avatar": null})");
  const json empty = json::parse(R"({"Avatar": ""})");
  EXPECT_TRUE(json_members_equal(missing, null, "Avatar"));
  EXPECT_TRUE(json_members_equal(null, missing, "Avatar"));
  // An array has no named members, so its "Avatar" counts as null too instead of throwing.
  EXPECT_TRUE(json_members_equal(missing, json::array(), "Avatar"));
  // An empty string is a value, not a null.
  EXPECT_FALSE(json_members_equal(missing, empty, "Avatar"));
  EXPECT_TRUE(json_members_equal(missing, null, "Id"));
  EXPECT_FALSE(json_members_equal(missing, empty, "Id"));
}

}  // namespace
TEST(JsonText, AValueAsTheWindowShowsIt) {
  EXPECT_EQ(json_text(nlohmann::json(12.5)), "12.5");
  EXPECT_EQ(json_text(nlohmann::json(25)), "25");
  // The quotes stay, which tells the text "12" from the number 12.
  EXPECT_EQ(json_text(nlohmann::json("12")), R"("12")");
  EXPECT_EQ(json_text(nlohmann::json(nullptr)), "null");
  EXPECT_EQ(json_text(json_member(nlohmann::json::object(), "Balance")), "null");
  EXPECT_EQ(json_text(nlohmann::json("é")), "\"é\"");
  // A text that is no UTF-8 is shown, not thrown.
  EXPECT_EQ(json_text(nlohmann::json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

}  // namespace avrel
