/*
 * Checks the session record's text form in both directions, and the identifiers stored in it.
 * Writing is strict and fails on text that JSON can't hold, while reading is lenient and fails
 * only on broken syntax. Callers therefore have to check the members they get back.
 */
#include "setup/session_file.h"

#include <gtest/gtest.h>

namespace avrel {
namespace {

TEST(SessionFile, CompactWithSortedKeysAndDoubledBackslashes) {
  // The members are set by position: absent, content, game, id. Swapping the two folder strings
  // would still compile.
  const SessionFile s{{"C:\\G\\UserLibs", "/c/FusionStaging"},
                      "/home/p/LocalLow/BONELAB",
                      "C:\\G",
                      "0f8fad5b-d9cb-469f-a165-70867728950e"};
  const auto text = session_file_text(s);
  ASSERT_TRUE(text);
  EXPECT_EQ(
      *text,
      R"({"Absent":["C:\\G\\UserLibs","/c/FusionStaging"],"Content":"/home/p/LocalLow/BONELAB",)"
      R"("Game":"C:\\G","Id":"0f8fad5b-d9cb-469f-a165-70867728950e"})");
  const auto back = parse_session_file(*text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->absent, s.absent);
  EXPECT_EQ(back->game, s.game);
  EXPECT_EQ(back->content, s.content);
  EXPECT_EQ(back->id, s.id);
}

TEST(SessionFile, PathThatIsNotUnicodeFailsBeforeWriting) {
  // The byte 0xff cannot occur in UTF-8.
  EXPECT_FALSE(session_file_text({{}, "/ok", "/game\xff", "id"}));
}

TEST(SessionFile, MistypedMembersReadAsEmptyOnlySyntaxFails) {
  const auto s = parse_session_file(R"({"Absent":"x","Game":5,"Id":null,"Extra":1})");
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->absent.empty());
  EXPECT_EQ(s->game, "");
  EXPECT_EQ(s->content, "");
  EXPECT_EQ(s->id, "");
  // The 3 is skipped alone, and its neighbours keep their order.
  const auto mixed = parse_session_file(R"({"Absent":["a",3,"b"]})");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(mixed->absent, (std::vector<std::string>{"a", "b"}));
  // Valid JSON of the wrong shape still yields an empty record.
  EXPECT_TRUE(parse_session_file("[]"));
  EXPECT_FALSE(parse_session_file(R"({"Game":)"));
  EXPECT_FALSE(parse_session_file(""));
}

TEST(Uuid, HyphenatedOrPlainIntoLowerDigits) {
  const std::string plain = "0f8fad5bd9cb469fa16570867728950e";
  EXPECT_EQ(hyphenated_uuid(plain), "0f8fad5b-d9cb-469f-a165-70867728950e");
  for (const char* ok :
       {"0f8fad5b-d9cb-469f-a165-70867728950e", "0F8FAD5B-D9CB-469F-A165-70867728950E",
        "0f8fad5bd9cb469fa16570867728950e"})
    EXPECT_EQ(parse_uuid(ok).value_or("failed"), plain) << ok;
  // The fourth text has 32 digits and four hyphens, but the first hyphen is one place late, so
  // removing hyphens and counting digits is not enough. Backup paths are built from the parsed
  // identifier, hence the row of dots and slashes.
  for (const char* bad :
       {"", "0f8fad5b-d9cb-469f-a165-70867728950", "0f8fad5bd9cb469fa16570867728950g",
        "0f8fad5bd-9cb-469f-a165-70867728950e", "../../../../../../../../../etc",
        "0f8fad5b-d9cb-469f-a165-70867728950e0"})
    EXPECT_FALSE(parse_uuid(bad)) << bad;
}

}  // namespace
}  // namespace avrel
