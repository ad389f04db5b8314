#include <gtest/gtest.h>
#include <zip.h>

#include "core/files.h"
#include "setup/manifest.h"
#include "setup/pack.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

const fs::path kGenerated = AVREL_GENERATED_DIR;

fs::path package_path(const fs::path& root, const Pack& pack) {
  const bool private_module = pack.File == "AvrelRP.dll" || pack.File == "fusion.zip";
  return root / (private_module ? "modules" : "packages") / pack.File;
}

std::string digest_of(const std::string& bytes, const fs::path& scratch) {
  test::write_file(scratch, bytes);
  return sha256_file_hex(scratch).value();
}

TEST(GeneratedPackages, MatchTheCompiledManifest) {
  if (!AVREL_PLACEHOLDER_MANIFEST) GTEST_SKIP() << "a real manifest is compiled in";
  test::TestWorld world;
  auto packs = visit_pack_seq_text(compiled_manifest());
  ASSERT_TRUE(packs) << packs.error().message();
  EXPECT_EQ(compiled_manifest(), test::read_file(kGenerated / "manifest.json"));

  for (const Pack& pack : *packs) {
    const fs::path file = package_path(kGenerated, pack);
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    EXPECT_EQ(fs::file_size(file), pack.Bytes) << pack.File;
    EXPECT_EQ(sha256_file_hex(file).value_or(""), pack.Sha) << pack.File;
    if (!pack.File.ends_with(".zip")) {
      // The package is its one item, or an installer with none.
      for (const auto& [item, sha] : pack.Items) EXPECT_EQ(sha, pack.Sha) << item;
      continue;
    }
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    ASSERT_NE(archive, nullptr) << pack.File;
    EXPECT_EQ(static_cast<size_t>(zip_get_num_entries(archive, 0)), pack.Items.size());
    for (const auto& [item, sha] : pack.Items) {
      zip_stat_t st;
      ASSERT_EQ(zip_stat(archive, item.c_str(), 0, &st), 0) << item;
      zip_file_t* entry = zip_fopen(archive, item.c_str(), 0);
      ASSERT_NE(entry, nullptr) << item;
      std::string content(st.size, '\0');
      EXPECT_EQ(zip_fread(entry, content.data(), st.size), static_cast<zip_int64_t>(st.size));
      zip_fclose(entry);
      EXPECT_EQ(digest_of(content, world.root() / "item"), sha) << item;
    }
    zip_close(archive);
  }
}

TEST(GeneratedPackages, SameProgramSameBytes) {
  test::TestWorld world;
  const fs::path again = world.root() / "again";
  const auto run = test::run_program(AVREL_PACKAGE_GEN, {again.string()});
  ASSERT_EQ(run.exit_code, 0) << run.output;
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(kGenerated)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    const fs::path twin = again / fs::relative(entry.path(), kGenerated);
    EXPECT_EQ(test::read_file(twin), test::read_file(entry.path())) << twin;
  }
  EXPECT_EQ(files, 8u);
  EXPECT_EQ(std::distance(fs::recursive_directory_iterator(again), {}), 10);
}

}  // namespace
}  // namespace avrel
