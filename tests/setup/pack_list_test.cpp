/*
 * Checks load_packs, which puts seven manifest packs before the avatar packs of a JSON catalog and
 * refuses the whole catalog on a fault. The helpers build a valid catalog of a chosen size, a test
 * spoils one part of it, and load_error turns the outcome into text that can be compared. The
 * rules cover the first avatar's barcode, the number of avatars and packs, the file name, digest
 * and size of a pack, and its item paths, which may not repeat across packs.
 */
#include <gtest/gtest.h>

#include "setup/pack_list.h"

namespace avrel {
namespace {
using nlohmann::json;

// Pads the number with the letter to 64 characters: digest(12) is "12" followed by 62 times "A".
// The result is valid hexadecimal as long as n is not negative and the letter is a hexadecimal
// digit.
std::string digest(int n, char letter = 'A') {
  std::string d = std::to_string(n);
  return d + std::string(64 - d.size(), letter);
}

// A pack that passes the rules as it stands. File repeats Sha, and the item lies in a folder
// numbered by n, so two packs never share a path. "Ranges" is a key that Pack has no field for and
// that the reader must skip.
json avatar_pack(int n) {
  const std::string sha = digest(n);
  return {{"File", "avatar-" + sha + ".zip"},
          {"Name", "Avatar " + std::to_string(n)},
          {"Bytes", 1000},
          {"Sha", sha},
          {"Ranges", json::array({0, 1000})},
          {"Items", {{"Avatars" + std::to_string(n) + "/a.bundle", sha}}}};
}

// Only the first avatar gets the required barcode, so catalog(0) is already invalid. Packs are
// numbered from 0, which matches the index shown in error texts.
json catalog(size_t avatars = 1, size_t packs = 1) {
  json c = {{"avatars", json::array()}, {"packs", json::array()}};
  for (size_t i = 0; i < avatars; ++i)
    c["avatars"].push_back({{"barcode", i == 0 ? std::string(kPolyBlankBarcode) : "other"}});
  for (size_t i = 0; i < packs; ++i) c["packs"].push_back(avatar_pack(static_cast<int>(i)));
  return c;
}

// Success has a text of its own, so it cannot be mistaken for an error with an empty message.
std::string load_error(const json& c) {
  auto packs = load_packs(c);
  return packs ? std::string("(no error)") : packs.error().message();
}

TEST(LoadPacks, ManifestPacksComeFirstInOrder) {
  auto packs = load_packs(catalog(1, 2));
  ASSERT_TRUE(packs) << packs.error().message();
  // The last number is the count of items in the pack, not its size.
  const std::tuple<const char*, const char*, size_t> expected[] = {
      {"vcredist.exe", "Visual C++ x64", 0},   {"runtime6.zip", ".NET 6.0.36 portable", 228},
      {"melon.zip", "MelonLoader 0.7.3", 164}, {"bonelib.zip", "BoneLib 3.2.2", 2},
      {"fusion.zip", "Fusion 1.14.3", 1},      {"AvrelRP.dll", "Avrel RP · HUD et connexion", 1},
      {"river.zip", "Riverside V4B", 5},
  };
  // Seven manifest packs and two from the catalog, which therefore sit at indexes 7 and 8.
  ASSERT_EQ(packs->size(), 9u);
  for (size_t i = 0; i < 7; ++i) {
    const auto& [file, name, items] = expected[i];
    EXPECT_EQ((*packs)[i].File, file);
    EXPECT_EQ((*packs)[i].Name, name);
    EXPECT_EQ((*packs)[i].Items.size(), items) << file;
    // npos means that no character falls outside the upper-case hexadecimal digits; with the
    // length of 64 this fixes the form of a digest.
    EXPECT_EQ((*packs)[i].Sha.find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ((*packs)[i].Sha.size(), 64u);
  }
  for (const char* item :
       {"dotnet.exe", "LICENSE.txt", "ThirdPartyNotices.txt", "host/fxr/6.0.36/hostfxr.dll"})
    EXPECT_TRUE((*packs)[1].Items.contains(item)) << item;
  EXPECT_TRUE((*packs)[2].Items.contains("version.dll"));
  // This pack is a bare file, not an archive, so its single item has the digest of the pack
  // itself.
  EXPECT_EQ((*packs)[5].Items,
            (std::map<std::string, std::string>{{"Mods/AvrelRP.dll", (*packs)[5].Sha}}));
  EXPECT_TRUE((*packs)[6].Items.contains(
      "Harrow.RiversideV4B/riversidev4b_levels_scenes_level/rpriversidev4b.bundle"));
  EXPECT_EQ((*packs)[7].Name, "Avatar 0");
  EXPECT_EQ((*packs)[8].Name, "Avatar 1");

  // An empty pack list is valid and leaves the manifest packs alone.
  auto only_manifest = load_packs(catalog(1, 0));
  ASSERT_TRUE(only_manifest);
  EXPECT_EQ(only_manifest->size(), 7u);
}

TEST(LoadPacks, AvatarCountAndFirstBarcode) {
  // The limit is inclusive: 128 avatars pass and 129 do not.
  EXPECT_EQ(load_error(catalog(128)), "(no error)");
  EXPECT_EQ(load_error(catalog(129)), "Catalogue Avrel invalide");

  std::vector<json> bad;
  bad.push_back(catalog(0));
  // The barcode must match exactly: upper case, null, a number and a trailing blank are refused
  // alike.
  for (json barcode : {json("C3534C5A-94B2-40A4-912A-24A8506F6C79"), json(), json(5),
                       json("c3534c5a-94b2-40a4-912a-24a8506f6c79 ")}) {
    json c = catalog();
    c["avatars"][0]["barcode"] = barcode;
    bad.push_back(c);
  }
  json no_barcode = catalog();
  no_barcode["avatars"][0].erase("barcode");
  bad.push_back(no_barcode);
  json not_object = catalog();
  not_object["avatars"][0] = json::array({kPolyBlankBarcode});
  bad.push_back(not_object);
  // The right barcode is in the catalog, but at index 1, and only index 0 is examined.
  json second_only = catalog(2);
  std::swap(second_only["avatars"][0], second_only["avatars"][1]);
  bad.push_back(second_only);
  json avatars_object = catalog();
  // nlohmann/json reads a list of pairs that start with a string as an object, so "avatars" is an
  // object here, not an array.
  avatars_object["avatars"] = {{"barcode", kPolyBlankBarcode}};
  bad.push_back(avatars_object);
  json no_avatars = catalog();
  no_avatars.erase("avatars");
  bad.push_back(no_avatars);
  bad.push_back(json::array({catalog()}));
  for (const json& c : bad) EXPECT_EQ(load_error(c), "Catalogue Avrel invalide") << c.dump();
}

TEST(LoadPacks, PacksMemberMustBeAListOfPacks) {
  json missing = catalog();
  missing.erase("packs");
  // A missing key is reported as if it held null.
  EXPECT_EQ(load_error(missing), "invalid type: null, expected a sequence");
  json object = catalog();
  object["packs"] = json::object();
  EXPECT_EQ(load_error(object), "invalid type: map, expected a sequence");
  json no_sha = catalog(1, 2);
  no_sha["packs"][1].erase("Sha");
  // The index counts the catalog's own packs from 0; the manifest packs placed before them are not
  // included.
  EXPECT_EQ(load_error(no_sha), "pack 1: missing field \"Sha\"");
}

TEST(LoadPacks, OutsideTextInAnErrorIsEscapedAndCut) {
  // A key that would forge a cause in the check report, and a value of a megabyte.
  json forged = catalog();
  forged["packs"][0]["Items"] = {{"a\n\nCaused by:\n    \x07x", 5}};
  EXPECT_EQ(
      load_error(forged),
      R"(pack 0: field "Items": item "a\n\nCaused by:\n    \u{7}x": invalid type: integer 5, )"
      R"(expected a string)");
  json huge = catalog();
  huge["packs"][0]["Bytes"] = std::string(1'000'000, 'x');
  const std::string error = load_error(huge);
  // A million characters shrink to 79 and an ellipsis, 80 in all between the quotes.
  EXPECT_EQ(error, "pack 0: field \"Bytes\": invalid type: string \"" + std::string(79, 'x') +
                       "…\", expected an unsigned 64-bit integer");
}

TEST(LoadPacks, PackCount) {
  // The limit of 64 applies to the catalog's packs alone: with the seven manifest packs, 71 are
  // loaded here without an error.
  EXPECT_EQ(load_error(catalog(1, 64)), "(no error)");
  EXPECT_EQ(load_error(catalog(1, 65)), "Catalogue excessif");
}

TEST(LoadPacks, FileShaAndBytesRules) {
  const std::string good = digest(1), lower(64, 'b'), upper(64, 'B');
  const std::string short_sha(63, 'A'), not_hex = std::string(63, 'A') + "G";
  // File must be exactly "avatar-", then Sha as the catalog spells it, then ".zip"; even a change
  // of case between the two digests fails. Bytes may go from 0 up to and including 4 GiB, which is
  // 4 * 1024 * 1024 * 1024 = 4294967296.
  struct Case {
    const char* what;
    std::string sha;
    std::string file;
    uint64_t bytes;
    bool passes;
  } cases[] = {
      {"4 GiB", good, "avatar-" + good + ".zip", 4294967296u, true},
      {"4 GiB + 1", good, "avatar-" + good + ".zip", 4294967297u, false},
      {"empty", good, "avatar-" + good + ".zip", 0, true},
      {"capital .ZIP", good, "avatar-" + good + ".ZIP", 1, false},
      {"File's digest in another case", lower, "avatar-" + upper + ".zip", 1, false},
      {"lower-case Sha and File alike", lower, "avatar-" + lower + ".zip", 1, true},
      {"Sha of 63", short_sha, "avatar-" + short_sha + ".zip", 1, false},
      {"Sha not hexadecimal", not_hex, "avatar-" + not_hex + ".zip", 1, false},
      {"no avatar- prefix", good, good + ".zip", 1, false},
  };
  // The fault goes into the second pack, behind a valid one, so checking the first pack alone
  // would not find it.
  for (const auto& c : cases) {
    json cat = catalog(1, 2);
    cat["packs"][1]["Sha"] = c.sha;
    cat["packs"][1]["File"] = c.file;
    cat["packs"][1]["Bytes"] = c.bytes;
    EXPECT_EQ(load_error(cat), c.passes ? "(no error)" : "Pack avatar incorrect") << c.what;
  }
  // A pack without items is accepted.
  json no_items = catalog(1, 2);
  no_items["packs"][1]["Items"] = json::object();
  EXPECT_EQ(load_error(no_items), "(no error)");
}

TEST(LoadPacks, CatalogDigestsAreHeldInUpperCase) {
  json cat = catalog(1, 1);
  const std::string lower = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
  cat["packs"][0]["Sha"] = lower;
  cat["packs"][0]["File"] = "avatar-" + lower + ".zip";
  cat["packs"][0]["Items"] = {{"A/b.json", lower}};
  auto packs = load_packs(cat);
  ASSERT_TRUE(packs) << packs.error().message();
  // Manifest packs come first, so the catalog's single pack is the last one.
  const Pack& pack = packs->back();
  std::string upper = lower;
  for (char& ch : upper) ch = static_cast<char>(std::toupper(ch));
  // Sha and the item digests are folded to upper case after the check of File against Sha. From
  // then on the digest in File may differ from Sha in case, so the two cannot be compared as text
  // any more.
  EXPECT_EQ(pack.Sha, upper);
  EXPECT_EQ(pack.File, "avatar-" + lower + ".zip") << "the server's file name stays";
  EXPECT_EQ(pack.Items.at("A/b.json"), upper);
}

TEST(LoadPacks, ItemPathRules) {
  const std::string good = digest(7);
  // A path needs a folder and one of the endings .json, .bundle or .hash in either case. Its top
  // folder may not be the one the river pack uses, whatever the case, though a longer name that
  // begins with it passes. Backslashes, "..", a leading or doubled slash and the device name CON
  // are refused. Bad item digests give the same error text as bad paths.
  struct Case {
    std::string path;
    std::string digest;
    bool passes;
  } cases[] = {
      {"Avatar/a.BUNDLE", good, true},
      {"Avatar/a.Hash", good, true},
      {"Avatar/deep/er/catalog.JSON", good, true},
      {"Avatar/a.json", std::string(64, 'f'), true},
      {"a.json", good, false},
      {"Harrow.RiversideV4B/a.json", good, false},
      {"harrow.riversidev4b/x/a.bundle", good, false},
      {"HARROW.RIVERSIDEV4B/a.hash", good, false},
      {"Harrow.RiversideV4B.extra/a.hash", good, true},
      {"Avatar/a.txt", good, false},
      {"Avatar/a.json.txt", good, false},
      {"Avatar\\a.json", good, false},
      {"Avatar/../a.json", good, false},
      {"/Avatar/a.json", good, false},
      {"Avatar//a.json", good, false},
      {"Avatar/CON.json", good, false},
      {"Avatar/a.json", std::string(63, 'A'), false},
      {"Avatar/a.json", std::string(63, 'A') + "g", false},
      {"Avatar/a.json", std::string(65, 'A'), false},
  };
  for (const auto& c : cases) {
    json cat = catalog(1, 1);
    cat["packs"][0]["Items"] = {{c.path, c.digest}};
    EXPECT_EQ(load_error(cat), c.passes ? "(no error)" : "Chemin d’avatar refusé") << c.path;
  }
}

TEST(LoadPacks, OnePathInTwoPacksWhateverTheCase) {
  json cat = catalog(1, 3);
  // The clash is between packs 0 and 2, with an unrelated pack between them, so comparing
  // neighbours would miss it.
  cat["packs"][0]["Items"] = {{"Shared/Avatar.bundle", digest(1)}};
  cat["packs"][2]["Items"] = {{"shared/AVATAR.bundle", digest(2)}};
  EXPECT_EQ(load_error(cat), "Chemin d’avatar refusé");

  // Full case mapping: "İ" lowers to "i̇", not to "i", so these two differ.
  cat["packs"][0]["Items"] = {{"\u0130/a.bundle", digest(1)}};
  cat["packs"][2]["Items"] = {{"i/a.bundle", digest(2)}};
  EXPECT_EQ(load_error(cat), "(no error)");
  // "i" followed by U+0307 is the full lower-case form of U+0130, so both paths now fold to the
  // same text.
  cat["packs"][2]["Items"] = {{"i\u0307/a.bundle", digest(2)}};
  EXPECT_EQ(load_error(cat), "Chemin d’avatar refusé");

  json one_pack = catalog(1, 1);
  // As JSON keys these two are distinct and both survive parsing; they meet only when folded to
  // "a/x.json".
  one_pack["packs"][0]["Items"] = {{"A/x.json", digest(1)}, {"a/X.JSON", digest(2)}};
  EXPECT_EQ(load_error(one_pack), "Chemin d’avatar refusé");
}

}  // namespace
}  // namespace avrel
