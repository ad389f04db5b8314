// Entries copied out of real archives made byte by byte, honest ones and ones whose sizes lie.
#include "core/zip_archive.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_world.h"
#include "support/zip_maker.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

// Copies the archive's only entry into a new file; gives what copy_zip_entry said and the file.
std::pair<Result<uint64_t>, std::string> copy_only_entry(const test::TestWorld& world,
                                                         const test::ZipEntry& entry) {
  const fs::path zip = world.root() / "a.zip";
  const fs::path out_path = world.root() / "out";
  fs::remove(out_path);
  test::write_file(zip, test::make_zip({entry}));
  auto archive = open_zip_archive(zip);
  if (!archive) return {fail(std::move(archive.error())), ""};
  zip_stat_t stat;
  zip_stat_index(archive->get(), 0, 0, &stat);
  ZipEntryData data(zip_fopen_index(archive->get(), 0, 0));
  auto out = platform::create_new(out_path);
  std::vector<std::byte> buffer(4096);
  auto copied = copy_zip_entry(data.get(), stat.size, *out, buffer);
  out->close();
  return {std::move(copied), test::read_file(out_path)};
}

TEST(CopyZipEntry, NeverWritesPastTheDeclaredSize) {
  test::TestWorld world;
  const std::string data(100000, 'x');
  for (const auto& honest :
       {test::ZipEntry("a.bin", data), test::ZipEntry("a.bin", data).stored()}) {
    auto [copied, written] = copy_only_entry(world, honest);
    ASSERT_TRUE(copied) << copied.error().message();
    EXPECT_EQ(*copied, data.size());
    EXPECT_TRUE(written == data);
  }
  // Deflated data that inflates past the size its headers declare.
  auto [over, cut] = copy_only_entry(world, test::ZipEntry("a.bin", data).declaring(5000));
  ASSERT_TRUE(over) << over.error().message();
  EXPECT_EQ(*over, 5001u);
  EXPECT_EQ(cut.size(), 5000u);
}

TEST(OpenZipArchive, NotAnArchiveGivesTheReadersText) {
  test::TestWorld world;
  test::write_file(world.root() / "a.zip", "not a zip at all");
  auto archive = open_zip_archive(world.root() / "a.zip");
  ASSERT_FALSE(archive);
  EXPECT_EQ(archive.error().message(), "Not a zip archive");
  EXPECT_FALSE(open_zip_archive(world.root() / "missing.zip"));
}

}  // namespace
}  // namespace avrel
