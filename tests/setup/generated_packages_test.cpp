/*
 * Checks the package and picture generators' output in the build's generated folder against what
 * is compiled into the program. The manifest and catalog are compared byte for byte with their
 * files and parsed into packs, and each pack's size, digest and contents are then checked against
 * its file on disk. Two further tests run the generators again into a fresh folder and require
 * identical bytes, so the digests compiled in stay valid across rebuilds.
 */
#include <gtest/gtest.h>
#include <zip.h>

#include <set>
#include <tuple>
#include "core/files.h"

#include <nlohmann/json.hpp>

#include "setup/manifest.h"
#include "setup/pack.h"
#include "setup/pack_list.h"
#include "support/test_world.h"
#include "ui/compiled_assets.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

const fs::path kGenerated = AVREL_GENERATED_DIR;

// Two packs, recognised by file name, lie under "modules"; the rest lie under "packages".
fs::path package_path(const fs::path& root, const Pack& pack) {
  const bool private_module = pack.File == "AvrelRP.dll" || pack.File == "fusion.zip";
  return root / (private_module ? "modules" : "packages") / pack.File;
}

// Hashing works on files, so the bytes go through `scratch`, which is overwritten on each call and
// can serve one item after another.
std::string digest_of(const std::string& bytes, const fs::path& scratch) {
  test::write_file(scratch, bytes);
  return sha256_file_hex(scratch).value();
}

// The package file has the pack's size and digest, and holds exactly its items.
void expect_package_matches(const fs::path& file, const Pack& pack, const fs::path& scratch) {
  // A failed ASSERT here leaves only this helper, so the caller's loop still goes on to the next
  // pack.
  ASSERT_TRUE(fs::is_regular_file(file)) << file;
  EXPECT_EQ(fs::file_size(file), pack.Bytes) << pack.File;
  EXPECT_EQ(sha256_file_hex(file).value_or(""), pack.Sha) << pack.File;
  if (!pack.File.ends_with(".zip")) {
    // The package is its one item, or an installer with none.
    for (const auto& [item, sha] : pack.Items) EXPECT_EQ(sha, pack.Sha) << item;
    return;
  }
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  ASSERT_NE(archive, nullptr) << pack.File;
  // The equal count, together with the lookup of each item by name below, is what rules out an
  // unlisted entry in the archive.
  EXPECT_EQ(static_cast<size_t>(zip_get_num_entries(archive, 0)), pack.Items.size());
  for (const auto& [item, sha] : pack.Items) {
    zip_stat_t st;
    ASSERT_EQ(zip_stat(archive, item.c_str(), 0, &st), 0) << item;
    zip_file_t* entry = zip_fopen(archive, item.c_str(), 0);
    ASSERT_NE(entry, nullptr) << item;
    // `st.size` is the uncompressed size, so one read has to return the whole item.
    std::string content(st.size, '\0');
    EXPECT_EQ(zip_fread(entry, content.data(), st.size), static_cast<zip_int64_t>(st.size));
    zip_fclose(entry);
    EXPECT_EQ(digest_of(content, scratch), sha) << item;
  }
  zip_close(archive);
}

TEST(GeneratedPackages, MatchTheCompiledManifest) {
  if (!AVREL_PLACEHOLDER_MANIFEST) GTEST_SKIP() << "a real manifest is compiled in";
  test::TestWorld world;
  auto packs = visit_pack_seq_text(compiled_manifest());
  ASSERT_TRUE(packs) << packs.error().message();
  EXPECT_EQ(compiled_manifest(), test::read_file(kGenerated / "manifest.json"));
  for (const Pack& pack : *packs)
    expect_package_matches(package_path(kGenerated, pack), pack, world.root() / "item");
}

// The window's compiled-in catalog: what the content host of the fakes serves, and its avatar
// packs are files that an install can fetch.
TEST(GeneratedPackages, CompiledCatalogPassesThePackRulesAndItsPacksExist) {
  test::TestWorld world;
  EXPECT_EQ(compiled_catalog(), test::read_file(kGenerated / "catalog.json"));
  const auto catalog = nlohmann::json::parse(compiled_catalog());
  const auto packs = load_packs(catalog);
  ASSERT_TRUE(packs) << packs.error().message();
  // Seven packs come first, then the eight avatar packs, 15 in all; the loop at the end relies on
  // this order and starts at index 7.
  ASSERT_EQ(packs->size(), 7u + 8u);

  const auto& avatars = catalog["avatars"];
  ASSERT_EQ(avatars.size(), 52u);
  EXPECT_EQ(avatars[0]["barcode"], "c3534c5a-94b2-40a4-912a-24a8506f6c79");
  std::set<std::string> barcodes;
  for (const auto& avatar : avatars) {
    ASSERT_TRUE(avatar["barcode"].is_string() && avatar["name"].is_string()) << avatar;
    barcodes.insert(avatar["barcode"].get<std::string>());
    ASSERT_TRUE(avatar["stats"].is_array() && avatar["stats"].size() == 4) << avatar;
    for (const auto& stat : avatar["stats"]) EXPECT_TRUE(stat.is_number()) << avatar;
  }
  // The set drops duplicates, so equal sizes mean that no two avatars share a barcode.
  EXPECT_EQ(barcodes.size(), avatars.size());

  for (size_t i = 7; i < packs->size(); ++i) {
    const Pack& pack = (*packs)[i];
    expect_package_matches(kGenerated / "packages" / pack.File, pack, world.root() / "item");
  }
}

TEST(GeneratedPackages, SameProgramSameBytes) {
  test::TestWorld world;
  const fs::path again = world.root() / "again";
  const auto run = test::run_program(AVREL_PACKAGE_GEN, {again.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  // Seven packages, the manifest, the catalog and its eight avatar packs, in two folders.
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(again)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // The path relative to the new folder finds the counterpart, so a file must also keep its
    // subfolder.
    const fs::path built = kGenerated / fs::relative(entry.path(), again);
    EXPECT_EQ(test::read_file(entry.path()), test::read_file(built)) << built;
  }
  EXPECT_EQ(files, 7u + 2u + 8u);
  // This walk counts folders too: 17 files plus two folders make 19.
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(again), {}), 19);
}

TEST(GeneratedPictures, SameProgramSameBytesAtTheirSizes) {
  test::TestWorld world;
  const fs::path again = world.root() / "again";
  const auto run = test::run_program(AVREL_PICTURE_GEN, {again.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  for (const char* name : {"logo.png", "poster.png"})
    EXPECT_EQ(test::read_file(again / name), test::read_file(kGenerated / name)) << name;
  EXPECT_EQ(compiled_logo(), test::read_file(kGenerated / "logo.png"));
  EXPECT_EQ(compiled_poster(), test::read_file(kGenerated / "poster.png"));

  // Width and height from the PNG header, then bit depth and colour type (6 RGBA, 2 RGB).
  auto header = [](std::string_view png) {
    auto be32 = [&](size_t at) {
      uint32_t v = 0;
      // The cast keeps bytes from 0x80 up from being sign-extended where char is signed. For the
      // height 1216 the last two bytes are 0x04 and 0xC0: 4 * 256 + 192.
      for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(png[at + i]);
      return v;
    };
    // The 8-byte signature and the first chunk's 4-byte length and 4-byte type put the width at
    // offset 16.
    return std::tuple(be32(16), be32(20), static_cast<int>(png[24]), static_cast<int>(png[25]));
  };
  EXPECT_EQ(header(compiled_logo()), std::tuple(1293u, 1216u, 8, 6));
  EXPECT_EQ(header(compiled_poster()), std::tuple(1774u, 887u, 8, 2));
}

}  // namespace
}  // namespace avrel
