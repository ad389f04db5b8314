// The paged listing of subscriptions against the fake mod.io: offsets, where it stops, what is
// skipped, the Windows file of each mod and the order of the list.
#include <gtest/gtest.h>

#include "print_mods.h"
#include "solo/subscriptions.h"
#include "support/fake_modio.h"

namespace avrel {
namespace {

using nlohmann::json;
using test::FakeModio;
using test::FakeReply;

// The file id is ten times the mod id, so a test sees at once if the two are mixed up. With no
// "platforms", the Windows file comes from "modfile".
json bonelab_mod(uint64_t id, const std::string& name) {
  return {{"id", id}, {"game_id", 3809}, {"name", name}, {"modfile", {{"id", id * 10}}}};
}

std::vector<std::string> offsets_asked(const FakeModio& modio) {
  std::vector<std::string> out;
  for (const auto& r : modio.server().requests_to("/v1/me/subscribed")) {
    EXPECT_EQ(r.query("game_id"), "3809");
    EXPECT_EQ(r.query("_limit"), "100");
    out.push_back(r.query("_offset").value_or("?"));
  }
  return out;
}

TEST(Subscriptions, ManyPagesAreReadUntilTheTotal) {
  FakeModio modio;
  // Adding 1000 gives each name four digits, so the order by name is the order by id; plain
  // numbers would put "mod 10" before "mod 2".
  for (uint64_t id = 1; id <= 250; ++id)
    modio.subscribe(bonelab_mod(id, "mod " + std::to_string(1000 + id)));
  auto mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods) << mods.error().chain_text();
  ASSERT_EQ(mods->size(), 250u);
  EXPECT_EQ(mods->front(), (SubscribedMod{"mod 1001", 1, 10}));
  EXPECT_EQ(mods->back(), (SubscribedMod{"mod 1250", 250, 2500}));
  EXPECT_EQ(offsets_asked(modio), (std::vector<std::string>{"0", "100", "200"}));
}

TEST(Subscriptions, AnEmptyPageOrAMissingTotalEndsTheListing) {
  FakeModio modio;
  for (uint64_t id = 1; id <= 150; ++id) modio.subscribe(bonelab_mod(id, "m"));
  // The total promises more than there is. The offset grows by what each page held, 100 then 50,
  // and the empty page at 150 ends the listing without an error.
  modio.set_result_total(json(400));
  auto mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods);
  EXPECT_EQ(mods->size(), 150u);
  EXPECT_EQ(offsets_asked(modio), (std::vector<std::string>{"0", "100", "150"}));

  modio.server().clear_requests();
  // With no total, the first page is taken as the whole list, although 50 more mods are there.
  modio.set_result_total(std::nullopt);
  mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods);
  EXPECT_EQ(mods->size(), 100u);
  EXPECT_EQ(offsets_asked(modio), (std::vector<std::string>{"0"}));

  // "data" that is not a list ends it too, with nothing taken.
  modio.server().on("GET", "/v1/me/subscribed",
                    FakeReply::json({{"data", {{"id", 1}}}, {"result_total", 9}}));
  mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods);
  EXPECT_TRUE(mods->empty());
}

TEST(Subscriptions, OtherGamesAreSkippedButCounted) {
  FakeModio modio;
  // Only the integer 3809 counts as the game: another number, 3809.0, the text "3809" and a
  // missing field are each passed over.
  modio.subscribe({{"id", 1}, {"game_id", 1234}, {"name", "autre jeu"}});
  modio.subscribe(json::parse(R"({"id": 2, "game_id": 3809.0, "name": "fraction"})"));
  modio.subscribe({{"id", 3}, {"game_id", "3809"}, {"name", "texte"}});
  modio.subscribe({{"name", "sans jeu"}});
  // Not of BONELAB, so its broken id does not matter.
  modio.subscribe({{"id", "x"}, {"game_id", 1}});
  // Ids 10 to 104 are 95 mods, which with the 5 skipped records fill the first page. The next
  // offset must be 100, not 95, and the 101st record brings the kept mods to 96.
  for (uint64_t id = 10; id < 105; ++id) modio.subscribe(bonelab_mod(id, "m"));
  modio.subscribe(bonelab_mod(200, "dernier"));
  auto mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods) << mods.error().chain_text();
  EXPECT_EQ(mods->size(), 96u);
  EXPECT_EQ(offsets_asked(modio), (std::vector<std::string>{"0", "100"}));
}

TEST(Subscriptions, TheWindowsFileFollowsThePlatforms) {
  // The first entry named "windows" in any letter case decides, hence 72 and not 73. Once the
  // platform list has entries, "modfile" is not consulted, even if Windows is missing or its file
  // unusable; it serves only when the list is absent, empty or not a list. A file of 0 means no
  // usable Windows file.
  const struct {
    const char* listing;
    uint64_t file;
  } cases[] = {
      {R"("platforms": [{"platform": "WINDOWS", "modfile_live": 71}], "modfile": {"id": 9})", 71},
      {R"("platforms": [{"platform": "android", "modfile_live": 5}], "modfile": {"id": 9})", 0},
      {R"("platforms": [{"platform": "ps5", "modfile_live": 5}, {"platform": "Windows",
          "modfile_live": 72}, {"platform": "windows", "modfile_live": 73}])",
       72},
      {R"("platforms": [{"platform": "windows"}], "modfile": {"id": 9})", 0},
      {R"("platforms": [{"platform": "windows", "modfile_live": -4}])", 0},
      {R"("platforms": [{"platform": "windows10", "modfile_live": 5}], "modfile": {"id": 9})", 0},
      {R"("modfile": {"id": 9})", 9},
      {R"("platforms": [], "modfile": {"id": 9})", 9},
      {R"("platforms": {"platform": "windows"}, "modfile": {"id": 9})", 9},
      {R"("modfile": {"id": 9.5})", 0},
      {R"("name": "rien")", 0},
  };
  for (const auto& c : cases) {
    FakeModio modio;
    modio.subscribe(json::parse(std::string(R"({"id": 5, "game_id": 3809, )") + c.listing + "}"));
    auto mods = fetch_subscriptions(test::kModioToken);
    ASSERT_TRUE(mods) << c.listing;
    ASSERT_EQ(mods->size(), 1u) << c.listing;
    EXPECT_EQ((*mods)[0].windows_file_id, c.file) << c.listing;
    EXPECT_EQ((*mods)[0].mod_id, 5u) << c.listing;
  }
}

TEST(Subscriptions, AModWithoutAUsableIdFailsTheWholeListing) {
  for (const char* id : {R"()", R"("id": -1,)", R"("id": "5",)", R"("id": 5.0,)"}) {
    FakeModio modio;
    modio.subscribe(bonelab_mod(1, "bon"));
    modio.subscribe(json::parse(std::string("{") + id + R"("game_id": 3809, "name": "sans id"})"));
    auto mods = fetch_subscriptions(test::kModioToken);
    // One bad record of this game refuses the good "bon" as well, so no partial list comes back.
    ASSERT_FALSE(mods) << id;
    EXPECT_EQ(mods.error().chain_text(), "ID mod.io absent") << id;
  }
}

TEST(Subscriptions, SortedByLowerCaseNameKeepingTies) {
  FakeModio modio;
  uint64_t id = 1;
  for (const char* name : {"beta", "Alpha", "alpha", "Éclair", "zèbre"})
    modio.subscribe(bonelab_mod(id++, name));
  // A name that is not text becomes empty, which sorts first; the mod itself is kept.
  modio.subscribe({{"id", 6}, {"game_id", 3809}, {"name", 7}});
  auto mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods);
  std::vector<std::pair<std::string, uint64_t>> order;
  for (const auto& m : *mods) order.emplace_back(m.mod_name, m.mod_id);
  // "Alpha" and "alpha" compare equal and keep the order they were listed in. Accented letters get
  // no special place: "z" is 0x7A and "É" starts with 0xC3 in UTF-8, so "zèbre" comes before
  // "Éclair".
  EXPECT_EQ(order,
            (std::vector<std::pair<std::string, uint64_t>>{
                {"", 6}, {"Alpha", 2}, {"alpha", 3}, {"beta", 1}, {"zèbre", 5}, {"Éclair", 4}}));
}

TEST(Subscriptions, AnErrorOnALaterPageDropsEverything) {
  FakeModio modio;
  for (uint64_t id = 1; id <= 150; ++id) modio.subscribe(bonelab_mod(id, "m"));
  modio.server().on("GET", "/v1/me/subscribed", [&](const test::RecordedRequest& r) {
    if (r.query("_offset") == "0") {
      json data = json::array();
      for (uint64_t id = 1; id <= 100; ++id) data.push_back(bonelab_mod(id, "m"));
      return FakeReply::json({{"data", data}, {"result_total", 150}});
    }
    return FakeReply::json({{"error", {{"code", 401}}}}, 401);
  });
  auto mods = fetch_subscriptions(test::kModioToken);
  ASSERT_FALSE(mods);
  EXPECT_EQ(mods.error().message(), "mod.io HTTP 401 · Vérifie ton jeton de lecture");
}

// An answer that always promises more is read for 1,000 pages at most.
TEST(Subscriptions, AnEndlessListingStopsAtThePageCap) {
  FakeModio modio;
  json total = 1000;
  modio.server().on("GET", "/v1/me/subscribed", [&](const test::RecordedRequest& r) {
    const uint64_t offset = std::stoull(r.query("_offset").value_or("0"));
    // Each page holds one mod, so the offset moves by one: a total of 1000 takes offsets 0 to 999,
    // which is 1,000 requests.
    return FakeReply::json(
        {{"data", json::array({bonelab_mod(offset + 1, "m")})}, {"result_total", total}});
  });
  // Exactly 1,000 pages is a whole list.
  auto mods = fetch_subscriptions(test::kModioToken);
  ASSERT_TRUE(mods) << mods.error().chain_text();
  EXPECT_EQ(mods->size(), 1000u);
  EXPECT_EQ(modio.server().requests().size(), 1000u);

  modio.server().clear_requests();
  // The handler holds the total by reference, so this changes its answers without registering it
  // again. After 1,000 pages the list is still short, so it is refused rather than cut off.
  total = 1000000000000;
  mods = fetch_subscriptions(test::kModioToken);
  ASSERT_FALSE(mods);
  EXPECT_EQ(mods.error().chain_text(), "Liste mod.io trop longue");
  EXPECT_EQ(modio.server().requests().size(), 1000u);
}

}  // namespace
}  // namespace avrel
