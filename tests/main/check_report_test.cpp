// The check report's written form: its line and the "Ok(…)" or "Err(…)" of "kiln-check.txt".
#include <gtest/gtest.h>

#include "main/check.h"

namespace avrel {
namespace {

TEST(CheckReport, LineWithQuotedRelayAndBackslashedGame) {
  CheckValues v;
  v.relay = "abc";
  v.packs = 9;
  v.avatars = 3;
  v.slots = 4;
  v.photo = true;
  v.mods = 2;
  v.game = R"(C:\Program Files (x86)\Steam\steamapps\common\BONELAB)";
  const std::string line = check_report_line(v);
  EXPECT_EQ(
      line,
      R"(relay="abc" packs=9 avatars=3 slots=4 photo=true mods=2 game=C:\Program Files (x86)\Steam\steamapps\common\BONELAB)");
  // The game path stands unquoted and unescaped in the line. The Ok form then quotes the whole
  // line once, so the quotes around abc gain a backslash and each backslash of the path is
  // doubled.
  EXPECT_EQ(check_file_text(line),
            R"(Ok("relay=\"abc\" packs=9 avatars=3 slots=4 photo=true mods=2 )"
            R"(game=C:\\Program Files (x86)\\Steam\\steamapps\\common\\BONELAB"))");
}

TEST(CheckReport, MissingMembersAreNull) {
  CheckValues v;
  // Only game is set: relay and slots have no value and give null, while the counts start at 0 and
  // photo at false.
  v.game = "/games/BONELAB";
  EXPECT_EQ(check_report_line(v),
            "relay=null packs=0 avatars=0 slots=null photo=false mods=0 game=/games/BONELAB");
}

TEST(CheckReport, ControlCharactersAreEscaped) {
  using namespace std::string_literals;
  // The literal is split before "f" because a hex escape takes every hex digit after it, and the s
  // suffix keeps the NUL in the string.
  EXPECT_EQ(quoted_text("a\nb\rc\td\0e\x1b"s
                        "f"),
            R"("a\nb\rc\td\0e\u{1b}f")");
  EXPECT_EQ(quoted_text("l’été"), "\"l’été\"");
  // DEL and the C1 controls U+0080 to U+009F are control characters as well.
  EXPECT_EQ(quoted_text("a\x7f\u0085\u009b\u00a0b"), "\"a\\u{7f}\\u{85}\\u{9b}\u00a0b\"");
}

TEST(CheckReport, ErrorFormsWithOneAndTwoCauses) {
  const Result<std::string> bare = std::unexpected(Error("Service indisponible"));
  EXPECT_EQ(check_file_text(bare), "Err(Service indisponible)");

  // The context added last becomes the headline, and the causes run from the outermost to the
  // root. A single cause has no number; with two, they are numbered from 0.
  const Result<std::string> one =
      std::unexpected(Error("connexion refusée").context("Service indisponible"));
  EXPECT_EQ(check_file_text(one), "Err(Service indisponible\n\nCaused by:\n    connexion refusée)");

  const Result<std::string> two = std::unexpected(
      Error("connexion refusée").context("requête échouée").context("Service indisponible"));
  EXPECT_EQ(check_file_text(two),
            "Err(Service indisponible\n\nCaused by:\n    0: requête échouée\n    1: connexion "
            "refusée)");
}

}  // namespace
}  // namespace avrel
