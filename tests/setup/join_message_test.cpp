// The join message: its form, its line rules and the watcher's checks of it.
#include "setup/join_message.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;

// 64 hexadecimal digits in both cases, the form a ticket must have.
const std::string kTicket = "0123456789abcdefABCDEF0123456789abcdef0123456789abcdef0123456789";

// The account is passed as text so that malformed ones can be formed too. Nothing is checked or
// escaped here: a line feed inside a name simply becomes an extra line.
std::string message(const std::string& first = "Ada", const std::string& last = "Lovelace",
                    const std::string& ticket = kTicket, const std::string& account = "42") {
  return JoinMessage{first, last, "c3534c5a-94b2-40a4-912a-24a8506f6c79", ticket, account}.text();
}

TEST(JoinMessage, SixLinesFromTheTemplate) {
  // The order is product, first name, last name, barcode, ticket and account, each ended by a line
  // feed.
  EXPECT_EQ(JoinMessage({"A", "B", "C", "D", "E"}).text(), "Avrel RP\nA\nB\nC\nD\nE\n");
  EXPECT_EQ(split_lines(message()).size(), 6u);
}

TEST(JoinMessage, LinesEndAtLineFeedsWithoutAnEmptyLastLine) {
  using Lines = std::vector<std::string_view>;
  // Empty text has no lines, whereas a lone line feed ends one empty line.
  EXPECT_EQ(split_lines(""), Lines{});
  EXPECT_EQ(split_lines("\n"), Lines{""});
  EXPECT_EQ(split_lines("a"), Lines{"a"});
  EXPECT_EQ(split_lines("a\n"), Lines{"a"});
  EXPECT_EQ(split_lines("a\r\nb\r\n"), (Lines{"a", "b"}));
  EXPECT_EQ(split_lines("a\n\n"), (Lines{"a", ""}));
  // Only a carriage return before a line feed ends a line.
  EXPECT_EQ(split_lines("a\rb\r"), Lines{"a\rb\r"});
  // One carriage return belongs to the line end; the one before it is content and stays.
  EXPECT_EQ(split_lines("a\r\r\n"), Lines{"a\r"});
}

TEST(JoinMessage, TheWatchersChecks) {
  const std::string good = message();
  std::string crlf;
  // Turns each line feed into a carriage return and line feed, leaving the content as it was.
  for (char c : good) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  struct Case {
    std::string name;
    std::string text;
    bool passes;
  };
  // Line feeds inside a name or after the end make seven lines, and the count must be exactly six.
  // The account is an unsigned 64-bit number: 18446744073709551615 is 2^64 - 1, the largest that
  // fits, and one more is refused rather than wrapped.
  const Case cases[] = {
      {"as formed", good, true},
      {"carriage-return line ends", crlf, true},
      {"no final line feed", good.substr(0, good.size() - 1), true},
      {"an empty line after it", good + "\n", false},
      {"a line break inside a name", message("Ada\nB"), false},
      {"a carriage return line end inside a name", message("Ada", "Love\r\nlace"), false},
      {"five lines", "Avrel RP\nA\nB\nC\n" + kTicket + "\n", false},
      {"plus before the account", message("Ada", "Lovelace", kTicket, "+42"), true},
      {"the largest account", message("Ada", "Lovelace", kTicket, "18446744073709551615"), true},
      {"account of leading zeros", message("Ada", "Lovelace", kTicket, "00042"), true},
      {"plus alone", message("Ada", "Lovelace", kTicket, "+"), false},
      {"minus", message("Ada", "Lovelace", kTicket, "-42"), false},
      {"blank", message("Ada", "Lovelace", kTicket, " 42"), false},
      {"blank after", message("Ada", "Lovelace", kTicket, "42 "), false},
      {"empty account", message("Ada", "Lovelace", kTicket, ""), false},
      {"account too large", message("Ada", "Lovelace", kTicket, "18446744073709551616"), false},
      {"two plus signs", message("Ada", "Lovelace", kTicket, "++42"), false},
      {"upper-case ticket", message("Ada", "Lovelace", std::string(64, 'F')), true},
      {"ticket of 63", message("Ada", "Lovelace", kTicket.substr(1)), false},
      {"ticket of 65", message("Ada", "Lovelace", kTicket + "0"), false},
      {"ticket holding g", message("Ada", "Lovelace", "g" + kTicket.substr(1)), false},
      // 64 characters, but not 64 bytes of digits.
      {"ticket holding é", message("Ada", "Lovelace", "é" + kTicket.substr(2)), false},
      {"product line in lower case", "avrel rp" + good.substr(8), false},
      {"empty", "", false},
  };
  for (const Case& c : cases) {
    const auto checked = check_join_message(c.text);
    EXPECT_EQ(checked.has_value(), c.passes) << c.name;
    if (!c.passes && !checked) {
      // Every failed check gives the same error, so the message does not tell which rule was
      // broken.
      EXPECT_EQ(checked.error().chain_text(), "Session invalide") << c.name;
    }
  }
  // On success the check hands back the split lines; index 3 is line four, the barcode.
  const auto lines = check_join_message(good);
  ASSERT_TRUE(lines);
  EXPECT_EQ((*lines)[3], "c3534c5a-94b2-40a4-912a-24a8506f6c79");
}

// The input as the watcher reads it, from a file standing in for its pipe.
Result<std::string> read_from(const fs::path& file, const std::string& content) {
  test::write_file(file, content);
  auto input = platform::open_read(file);
  if (!input) return fail(std::move(input.error()));
  return read_join_message(*input);
}

TEST(JoinMessage, InputIsCutAt2048BytesAndMustBeUtf8) {
  test::TestWorld world;
  const fs::path file = world.root() / "input";
  const std::string good = message();
  EXPECT_EQ(read_from(file, good).value_or(""), good);

  // A message of 2,048 bytes passes whole; what follows it is cut off unread.
  const std::string full = message(std::string(2048 - good.size() + 3, 'a'));
  ASSERT_EQ(full.size(), 2048u);
  EXPECT_EQ(read_from(file, full + "Avrel RP\n").value_or(""), full);
  // Uncut, the added text would make more than six lines and the check would fail.
  EXPECT_TRUE(check_join_message(*read_from(file, full + "\nmore\n")));
  // One byte more and the cut takes the final line feed: still six lines.
  const std::string longer = message(std::string(2048 - good.size() + 4, 'a'));
  EXPECT_EQ(read_from(file, longer).value_or(""), longer.substr(0, 2048));
  // Longer still, and the account itself is cut into.
  const auto cut = read_from(file, message(std::string(3000, 'a')));
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), 2048u);
  // The cut keeps the product line and 2,039 letters of the first name: two lines instead of six.
  EXPECT_FALSE(check_join_message(*cut));

  // The byte ff never occurs in UTF-8, c3 needs a continuation byte but meets a line feed, and ed
  // a0 80 encodes a surrogate.
  for (const std::string& bad : {message("Ad\xff"), message("\xc3"), std::string("\xed\xa0\x80")}) {
    const auto read = read_from(file, bad);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().chain_text(), "Message de session illisible (UTF-8 invalide)");
  }
  // A two-byte character whose first byte is the 2,048th.
  std::string split = message(std::string(2048 - good.size() + 2, 'a'));
  // The message is 2,047 bytes, so this appends é. Its first byte is the last one read and its
  // second is cut off, which leaves an incomplete character.
  split.replace(2047, 1, "é");
  EXPECT_FALSE(read_from(file, split));
  // Moved one byte forward, é ends exactly at the limit and only the full stop is cut off.
  split.replace(2046, 3, "é.");
  EXPECT_TRUE(read_from(file, split));
}

TEST(JoinMessage, CatalogBarcodeMatchesLineFourExactly) {
  const std::string text = message();
  const auto lines = *check_join_message(text);
  // None of these may match or throw: a number, the bare barcode as a string, a null barcode, one
  // in upper case and an object without the key.
  const json catalog = json::parse(R"([
    7, "c3534c5a-94b2-40a4-912a-24a8506f6c79", {"barcode": null},
    {"barcode": "C3534C5A-94B2-40A4-912A-24A8506F6C79"}, {"name": "no barcode"}
  ])");
  EXPECT_FALSE(catalog_has_barcode(catalog, lines));
  // A copy with one exact match appended, so the unsuitable entries before it must be passed over,
  // not end the search.
  json with = catalog;
  with.push_back({{"barcode", "c3534c5a-94b2-40a4-912a-24a8506f6c79"}});
  EXPECT_TRUE(catalog_has_barcode(with, lines));
  // A catalog that is not an array holds no barcode; it is not an error.
  EXPECT_FALSE(catalog_has_barcode(json::object(), lines));
}

}  // namespace
}  // namespace avrel
