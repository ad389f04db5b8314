// Install and repair against a fake Steam, the fake content host, the fake PowerShell and the
// registry stand-in; the files left on disk and the requests made are the evidence.
#include "setup/install.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "core/files.h"
#include "setup/package_cache.h"
#include "setup/steam.h"
#include "support/fake_backend.h"
#include "support/fake_powershell.h"
#include "support/fake_steam.h"
#include "support/open_gate.h"
#include "support/pack_world.h"
#include "support/packages.h"
#include "support/recording_sink.h"
#include "support/test_world.h"
#include "support/zip_maker.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using test::digest_of;

// A package the content host serves, with what each of its items holds.
struct Served {
  // The tests may alter pack.Items after the package is built, to make the manifest disagree with
  // the archive. The contents map keeps the bytes that were really packed.
  Pack pack;
  std::map<std::string, std::string> contents;
};

// Comparing the number before and after an install shows whether a file was swapped for a new one
// under the same name, which equal content alone would not show. A path that cannot be read gives
// 0.
uint64_t inode_of(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Looks at the folder's direct entries only, and a folder that does not exist counts as empty, so
// "no backup was made" needs no special case. Directory order is unspecified, so callers must not
// rely on the order of the names.
std::vector<std::string> names_in(const fs::path& folder, std::string_view prefix) {
  std::vector<std::string> names;
  if (!fs::exists(folder)) return names;
  for (const auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    if (name.starts_with(prefix)) names.push_back(name);
  }
  return names;
}

// The shared installed-pack world, with packages of the tests' own on the content host.
class Install : public ::testing::Test {
 protected:
  // A ZIP package of these entries whose items are the entries, with their real digests.
  Served zip_pack(const std::string& file, const std::vector<test::ZipEntry>& entries) {
    // The archive is built first because the pack records the size and digest of the whole ZIP,
    // while each item gets the digest of its own unpacked data. An entry that declares a false
    // size therefore still has the right item digest, and the size alone is at fault.
    const std::string bytes = test::make_zip(entries);
    Served s{{file, "Paquet " + file, bytes.size(), digest_of(bytes), {}}, {}};
    for (const auto& e : entries) {
      s.pack.Items[e.name] = digest_of(e.data);
      s.contents[e.name] = e.data;
    }
    // Packing the same file name again overwrites the served package, so a test can offer several
    // versions of it in turn.
    test::write_file(served / file, bytes);
    return s;
  }
  // A package that is itself its one item (or, for an installer, none).
  Served file_pack(const std::string& file, const std::string& bytes,
                   std::optional<std::string> item) {
    Served s{{file, "Paquet " + file, bytes.size(), digest_of(bytes), {}}, {}};
    // Without an item the pack lists no file to check on disk. That is the form of the Visual C++
    // installer, whose presence is judged from the registry instead.
    if (item) {
      // The package is the item, so both share one digest.
      s.pack.Items[*item] = s.pack.Sha;
      s.contents[*item] = bytes;
    }
    test::write_file(served / file, bytes);
    return s;
  }
  // Writes every item where the pack installs it.
  void put_in_place(const Served& s) const {
    // Writes from contents and not from pack.Items, so a digest changed in the manifest does not
    // change what lands on disk.
    for (const auto& [item, content] : s.contents) test::write_file(at(s.pack, item), content);
  }
  // Asks the same pack_destination as the program, so the tests hold no folder rule of their own.
  fs::path at(const Pack& pack, const std::string& item) const {
    return pack_destination(layout, pack) / item;
  }
  const MoveEntry& code_mods() const { return pack_world.move(test::Folder::mods); }

  // The list grows over the whole test until clear_requests, so the counts expected after a second
  // or third install are running totals.
  std::vector<test::RecordedRequest> downloads() { return backend.content().requests(); }
  std::vector<std::string> save_folders() const { return names_in(world.data_dir(), "save-"); }
  // A package is cached under its digest and not its file name, so two versions of tools.zip do
  // not collide.
  fs::path cached(const Pack& pack) const { return packages_dir() / pack.Sha; }

  // The sink is shared by all installs of a test, so its reports add up as well.
  Result<uint64_t> install(const std::vector<Pack>& packs) {
    return install_packs(packs, layout, sink);
  }

  // A ZIP of a library, its documentation and a text, installed into the code pack folder.
  Served tools() {
    return zip_pack("tools.zip", {{"Mods/Tools/Tools.dll", "tools library"},
                                  {"Mods/Tools/Tools.xml", "<doc/>"},
                                  {"Mods/Tools/Notes/readme.txt", "notes"}});
  }

  // The order of these members matters, since they are initialised from top to bottom: world and
  // layout refer into pack_world, served needs world, and the backend reads served while it is
  // being built. On the way down the backend goes before the world whose folder it serves.
  test::PackWorld pack_world;
  test::TestWorld& world = pack_world.world();
  const Layout& layout = pack_world.layout();
  const fs::path served = world.root() / "served";
  test::FakeBackend backend{[&] {
    test::FakeBackend::Options options;
    options.packages_dir = served;
    return options;
  }()};
  test::RecordingSink sink;
};

TEST_F(Install, EverythingInPlaceDownloadsNothingAndBacksUpNothing) {
  const Served vc = file_pack("vcredist.exe", "installer", std::nullopt);
  test::set_registry_value(true, kVcRuntimeKey, "Installed", "REG_DWORD", "1");
  // Both values are set up front so that the installer pack counts as present; otherwise this run
  // would have to download it.
  test::set_registry_value(true, kVcRuntimeKey, "Version", "REG_SZ", "14.44.35211.0");
  std::vector<Pack> packs = pack_world.packs();
  packs.insert(packs.begin(), vc.pack);
  // The snapshot must come after the registry and pack setup and before the install, so that any
  // difference is the install's own work.
  const test::Tree before = pack_world.tree();

  auto count = install(packs);
  ASSERT_TRUE(count) << count.error().chain_text();
  EXPECT_EQ(*count, 0u);
  EXPECT_TRUE(downloads().empty());
  EXPECT_TRUE(save_folders().empty());
  ASSERT_EQ(sink.reports.size(), packs.size());
  for (size_t i = 0; i < packs.size(); ++i) {
    EXPECT_EQ(sink.reports[i].text, "Vérification de " + packs[i].Name);
    // Each pack owns an equal share of the bar and its check is reported at the start of that
    // share, so index 3 gives 3/7, about 0.43. The literal 7 is the number of packs including the
    // installer put in front, and must follow if the shared world gains a pack.
    EXPECT_FLOAT_EQ(sink.reports[i].fraction, static_cast<float>(i) / 7.0f);
  }
  // Only the mod loader's preferences were written.
  test::Tree after = pack_world.tree();
  // The tree is keyed by paths relative to the world's root, so the key has to be made relative
  // too. The comparison below also needs the file to be absent from the first snapshot.
  after.erase((layout.code_pack_dir / kMelonPreferencesFile).lexically_relative(world.root()));
  EXPECT_EQ(after, before);
  // An error becomes 99, a count that no test here expects, so a failed install cannot pass for
  // one that wrote nothing.
  EXPECT_EQ(install({}).value_or(99), 0u);
}

TEST_F(Install, OneWrongFileIsTheOnlyOneWrittenAndItsOldCopyIsKept) {
  const Served lib = tools();
  put_in_place(lib);
  const fs::path wrong = at(lib.pack, "Mods/Tools/Tools.xml");
  test::write_file(wrong, "the player's edit");
  // Taken before the install: if the correct library were also replaced from the archive, it would
  // have the right content but another inode.
  const uint64_t untouched = inode_of(at(lib.pack, "Mods/Tools/Tools.dll"));

  auto count = install({lib.pack});
  ASSERT_TRUE(count) << count.error().chain_text();
  EXPECT_EQ(*count, 1u);
  EXPECT_EQ(test::read_file(wrong), "<doc/>");
  EXPECT_EQ(inode_of(at(lib.pack, "Mods/Tools/Tools.dll")), untouched);
  ASSERT_EQ(downloads().size(), 1u);
  EXPECT_EQ(downloads()[0].path, "/release-03/tools.zip");
  const auto saves = save_folders();
  ASSERT_EQ(saves.size(), 1u);
  // A backup lies under the save folder, then the package's file name, then the item's path, so
  // equal item paths from two packages stay apart.
  const fs::path backup = world.data_dir() / saves[0] / "tools.zip" / "Mods/Tools/Tools.xml";
  EXPECT_EQ(test::read_file(backup), "the player's edit");
  // "save-" is 5 characters and the part that makes the name unique is 32.
  EXPECT_EQ(saves[0].size(), 5u + 32u);
  // The package goes once its pack is in place; a download of it fills the progress of its share.
  EXPECT_FALSE(fs::exists(cached(lib.pack)));
  EXPECT_TRUE(fs::is_empty(packages_dir()));

  // A second run is a repair that finds nothing.
  backend.content().clear_requests();
  EXPECT_EQ(install({lib.pack}).value_or(99), 0u);
  EXPECT_TRUE(downloads().empty());
  // Still the one folder from the first run: a repair that replaces nothing does not create an
  // empty save folder.
  EXPECT_EQ(save_folders().size(), 1u);
}

TEST_F(Install, MissingItemsAreWrittenAndCountedWithoutBackup) {
  const Served lib = tools();
  const Served tool = file_pack("tool.dll", "a tool", "Mods/Tool.dll");
  auto count = install({lib.pack, tool.pack});
  ASSERT_TRUE(count) << count.error().chain_text();
  // Three entries of the ZIP plus the one library that is its own package.
  EXPECT_EQ(*count, 4u);
  for (const Served* s : {&lib, &tool})
    for (const auto& [item, content] : s->contents)
      EXPECT_EQ(test::read_file(at(s->pack, item)), content) << item;
  EXPECT_TRUE(save_folders().empty());
  // Requests go by package and not by item: four files written, two downloads.
  EXPECT_EQ(downloads().size(), 2u);
}

TEST_F(Install, CorrectLiveCopyIsTakenUnlessThePackPathExists) {
  const Served lib = tools();
  put_in_place(lib);
  // The session's folders are swapped: the pack's copy lies in the live folder.
  const fs::path item = at(lib.pack, "Mods/Tools/Tools.dll");
  // The live folder stands for Mods itself, so the item's path loses its leading "Mods/" here.
  const fs::path live = code_mods().live_path / "Tools/Tools.dll";
  test::write_file(live, "tools library");
  fs::remove(item);

  auto count = install({lib.pack});
  ASSERT_TRUE(count) << count.error().chain_text();
  // Only files written from a package are counted, so an item filled from the live copy leaves the
  // count at 0.
  EXPECT_EQ(*count, 0u);
  EXPECT_EQ(test::read_file(item), "tools library");
  // The live file is copied, not moved, because the session still uses that folder.
  EXPECT_EQ(test::read_file(live), "tools library");
  EXPECT_TRUE(downloads().empty());

  // A pack path that exists but is wrong is replaced from the package, not from the live copy.
  test::write_file(item, "wrong");
  // The live copy is still correct at this point, so the download shows that it is considered only
  // when the pack path is missing.
  EXPECT_EQ(install({lib.pack}).value_or(99), 1u);
  EXPECT_EQ(downloads().size(), 1u);

  // A live copy that is a link only makes the item missing.
  fs::remove(item);
  fs::remove(live);
  const fs::path elsewhere = world.root() / "elsewhere" / "Tools.dll";
  test::write_file(elsewhere, "tools library");
  fs::create_symlink(elsewhere, live);
  EXPECT_EQ(install({lib.pack}).value_or(99), 1u);
  // A successful install removes its cached package, so every further repair has to fetch it again
  // and the total rises by one.
  EXPECT_EQ(downloads().size(), 2u);

  // A live copy with another digest only makes the item missing, and stays as it is.
  fs::remove(item);
  fs::remove(live);
  test::write_file(live, "tools library, changed");
  EXPECT_EQ(install({lib.pack}).value_or(99), 1u);
  EXPECT_EQ(downloads().size(), 3u);
  EXPECT_EQ(test::read_file(item), "tools library");
  EXPECT_EQ(test::read_file(live), "tools library, changed");
}

// Each check after a copy, with the copied file changed by someone else between the install's
// two reads of it.
TEST_F(Install, LiveCopyChangedWhileItIsCopiedIsIncomplete) {
  const Served lib = tools();
  put_in_place(lib);
  const fs::path item = at(lib.pack, "Mods/Tools/Tools.dll");
  const fs::path live = code_mods().live_path / "Tools/Tools.dll";
  test::write_file(live, "tools library");
  fs::remove(item);
  // Read once for its digest, then for the copy, which takes as many bytes as the file had.
  test::OpenGate gate(live, 2, "tools librarY");
  // The replacement is as long as the original, 13 bytes, and differs only in its last letter. A
  // size check would let it through, so the refusal must come from the digest of the copy.
  if (!gate.available()) GTEST_SKIP() << "no permission events here";
  auto count = install({lib.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Copie incomplète");
  // A copy that went wrong ends the call; it does not fall back to the package.
  EXPECT_TRUE(downloads().empty());
}

TEST_F(Install, FileChangedWhileItIsBackedUpStopsTheReplacement) {
  const Served lib = tools();
  put_in_place(lib);
  const fs::path wrong = at(lib.pack, "Mods/Tools/Tools.xml");
  test::write_file(wrong, "the player's edit");
  // Read for the check, for the backup copy, then for the digest the backup must have.
  test::OpenGate gate(wrong, 3, "the player's second edit");
  // Without permission events the gate cannot swap the file between two reads, so the race cannot
  // be staged and the test has nothing to show.
  if (!gate.available()) GTEST_SKIP() << "no permission events here";
  auto count = install({lib.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Sauvegarde incomplète");
  // The target is replaced only after its backup has been verified, so whatever the player wrote
  // last is still there.
  EXPECT_EQ(test::read_file(wrong), "the player's second edit");
}

TEST_F(Install, UnsafeItemPathEndsTheCallBeforeAnyDownload) {
  Served lib = tools();
  // "Mods" goes down one level and the two ".." go up two, so the path ends one folder above the
  // pack's destination. The other items are valid but missing, and would cause a download if paths
  // were not all checked first.
  lib.pack.Items["Mods/../../escape.dll"] = std::string(64, 'A');
  auto count = install({lib.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Chemin non valide");
  EXPECT_TRUE(downloads().empty());
}

TEST_F(Install, WrongExtractedFileLeavesTheTargetUntouched) {
  Served lib = tools();
  put_in_place(lib);
  const fs::path item = at(lib.pack, "Mods/Tools/Tools.dll");
  test::write_file(item, "old and wrong");
  // The manifest expects other bytes than the archive holds.
  lib.pack.Items["Mods/Tools/Tools.dll"] = digest_of("what the manifest expects");
  auto count = install({lib.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Fichier incorrect Mods/Tools/Tools.dll");
  EXPECT_EQ(test::read_file(item), "old and wrong");
  // The extracted file is checked before the old one is backed up, so a bad package leaves no save
  // folder behind either.
  EXPECT_TRUE(save_folders().empty());
  // The package stays for the next try.
  EXPECT_TRUE(fs::exists(cached(lib.pack)));
}

TEST_F(Install, EntriesAreFoundByTheirExactNameOnly) {
  for (const char* stored :
       {"mods/Tools/Tools.dll", "Mods\\Tools\\Tools.dll", "./Mods/Tools/Tools.dll"}) {
    Served lib = zip_pack("tools.zip", {{stored, "tools library"}});
    // zip_pack listed the item under the stored spelling; the manifest is reset to the usual one
    // so that the two names differ while the digest fits.
    lib.pack.Items = {{"Mods/Tools/Tools.dll", digest_of("tools library")}};
    auto count = install({lib.pack});
    ASSERT_FALSE(count) << stored;
    EXPECT_EQ(count.error().chain_text(), "Mods/Tools/Tools.dll: No such file") << stored;
    EXPECT_FALSE(fs::exists(at(lib.pack, "Mods/Tools/Tools.dll"))) << stored;
    // is_empty throws for a path that does not exist, so this also relies on the install having
    // created the folder before it looked for the entry.
    EXPECT_TRUE(fs::is_empty(at(lib.pack, "Mods/Tools"))) << "no temporary file stays";
  }
}

TEST_F(Install, EntryThatOutrunsItsDeclaredSizeIsRefused) {
  const std::string data(200000, 'x');
  // The manifest digest matches the full 200000 bytes, so only the declared size of 1000 can cause
  // the refusal.
  Served lib =
      zip_pack("tools.zip", {test::ZipEntry("Mods/Tools/Tools.dll", data).declaring(1000)});
  auto count = install({lib.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(
      count.error().chain_text(),
      "Fichier incorrect Mods/Tools/Tools.dll: the archive entry holds more than its declared "
      "1000 bytes");
  EXPECT_FALSE(fs::exists(at(lib.pack, "Mods/Tools/Tools.dll")));
  // Extraction had already begun when the limit was passed, so the partial temporary file must
  // have been removed.
  EXPECT_TRUE(fs::is_empty(at(lib.pack, "Mods/Tools")));
}

TEST_F(Install, EntryDeclaredAbove4GiBIsRefused) {
  // 4294967297 is 4 GiB plus one byte. Cut down to 32 bits it would read as 1, so the size has to
  // be compared at full width. The entry really holds five bytes, which keeps the test cheap.
  Served lib =
      zip_pack("tools.zip",
               {test::ZipEntry("Mods/Tools/Tools.dll", "small").stored().declaring(4294967297)});
  auto count = install({lib.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Archive trop grande");
}

TEST_F(Install, RunningGameStopsTheWriteButNotTheCheck) {
  const Served lib = tools();
  put_in_place(lib);
  world.start_fake_game();
  ASSERT_TRUE(world.wait_for_fake_game(true));
  // Nothing to write: the game may run.
  EXPECT_EQ(install({lib.pack}).value_or(99), 0u);

  test::write_file(at(lib.pack, "Mods/Tools/Tools.xml"), "wrong");
  auto count = install({lib.pack});
  // The game is stopped before the assertions, because a failing ASSERT returns at once and would
  // skip the stop.
  world.stop_fake_game();
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Ferme BONELAB avant cette opération.");
  EXPECT_EQ(test::read_file(at(lib.pack, "Mods/Tools/Tools.xml")), "wrong");
}

TEST_F(Install, DownloadProgressFillsThePacksShare) {
  // Three MiB of noise, stored uncompressed, keep the package large enough for its download to be
  // reported on the way.
  const std::string big = test::noise(3 * 1048576, 7);
  const Served lib = zip_pack("tools.zip", {test::ZipEntry("Mods/Tools/Tools.dll", big).stored()});
  const Served map = zip_pack("river.zip", {{"Riverside/level.bundle", "level"}});
  put_in_place(map);
  ASSERT_TRUE(install({map.pack, lib.pack}));
  ASSERT_GE(sink.reports.size(), 3u);
  EXPECT_EQ(sink.reports[1].text, "Vérification de Paquet tools.zip");
  // The second of two packs owns the range from 0.5 to 1.0: its check reports the start, and the
  // download moves strictly beyond it.
  EXPECT_FLOAT_EQ(sink.reports[1].fraction, 0.5f);
  for (size_t i = 2; i < sink.reports.size(); ++i) {
    EXPECT_TRUE(sink.reports[i].text.starts_with("Téléchargement de Paquet tools.zip · "));
    EXPECT_GT(sink.reports[i].fraction, 0.5f);
    EXPECT_LE(sink.reports[i].fraction, 1.0f);
  }
  // From here the sink refuses each report, so the next install ends at its very first one. The
  // map is removed so that a download would otherwise be due.
  sink.cancel_at = [](const test::ProgressReport&) { return true; };
  fs::remove(at(map.pack, "Riverside/level.bundle"));
  EXPECT_EQ(install({map.pack}).error().chain_text(), test::kCancelled);
  EXPECT_TRUE(downloads().size() == 1u) << "the refusal came before the download";
}

TEST(ScaledProgress, FillsItsShareOfTheBar) {
  test::RecordingSink inner;
  inner.cancel_at = [](const test::ProgressReport& r) { return r.text == "b"; };
  // Share 2 of 4, counted from 0, covers 0.5 to 0.75. Half way through it is (2 + 0.5) / 4 =
  // 0.625, and its end is 3 / 4 = 0.75.
  ScaledProgress scaled(inner, 2, 4);
  EXPECT_TRUE(scaled.report("a", 0.5f));
  // A refusal from the inner sink has to come back through the scaled one, or a cancelled download
  // would carry on. The refused report is still recorded.
  EXPECT_EQ(scaled.report("b", 1.0f).error().message(), test::kCancelled);
  const std::vector<test::ProgressReport> expected = {{"a", 0.625f}, {"b", 0.75f}};
  EXPECT_EQ(inner.reports, expected);
}

// prepare_pack_dirs keeps only what the packs list, and the mod loader's settings.
class PreparePackDirs : public Install {};

TEST_F(PreparePackDirs, DroppedFilesMoveToExtrasAndListedOnesStay) {
  const Served lib = tools();
  put_in_place(lib);
  const fs::path loader = layout.code_pack_dir / "UserData/Loader.cfg";
  const fs::path prefs = layout.code_pack_dir / "UserData/MelonPreferences.cfg";
  test::write_file(loader, "loader settings");
  test::write_file(prefs, "[\"BONELAB Fusion\"]\n\"Download Levels\" = true\n");
  test::write_file(code_mods().pack_path / "dropped.txt", "the player's note");
  test::write_file(code_mods().pack_path / "Notes/deep/other.dll", "another mod");
  const fs::path content_extra =
      pack_world.move(test::Folder::content_mods).pack_path / "stray.bundle";
  test::write_file(content_extra, "stray");

  // The shared world's own packs must be in the list, since their files lie in the same folders
  // and would otherwise be moved out as extras.
  std::vector<Pack> packs = pack_world.packs();
  packs.push_back(lib.pack);
  ASSERT_TRUE(prepare_pack_dirs(layout, packs));
  EXPECT_EQ(test::read_file(loader), "loader settings");
  EXPECT_EQ(test::read_file(prefs), kMelonPreferences);
  // The line above compares the file with the constant itself; the fixed length also catches a
  // change to that constant.
  EXPECT_EQ(fs::file_size(prefs), 102u);
  for (const auto& [item, content] : lib.contents)
    EXPECT_EQ(test::read_file(at(lib.pack, item)), content);
  EXPECT_FALSE(fs::exists(code_mods().pack_path / "dropped.txt"));
  EXPECT_FALSE(fs::exists(code_mods().pack_path / "Notes/deep/other.dll"));
  EXPECT_TRUE(fs::is_directory(code_mods().pack_path / "Notes/deep")) << "folders stay";
  EXPECT_FALSE(fs::exists(content_extra));

  // One new extras folder per moved file, each holding it under its path in the pack folder.
  const fs::path code_staging = code_mods().staging_root;
  // Collects the files of all extras folders under their relative paths, so the result does not
  // depend on the order in which the folders are found.
  std::map<std::string, std::string> moved;
  for (const std::string& name : names_in(code_staging, "extras-")) {
    EXPECT_EQ(name.size(), 7u + 32u);
    for (const auto& e : fs::recursive_directory_iterator(code_staging / name))
      if (e.is_regular_file())
        moved[e.path().lexically_relative(code_staging / name).string()] =
            test::read_file(e.path());
  }
  const std::map<std::string, std::string> expected = {{"dropped.txt", "the player's note"},
                                                       {"Notes/deep/other.dll", "another mod"}};
  EXPECT_EQ(moved, expected);
  // The map cannot tell whether both files shared a folder, so the folders are counted separately.
  EXPECT_EQ(names_in(code_staging, "extras-").size(), 2u);
  const auto content_extras =
      names_in(pack_world.move(test::Folder::content_mods).staging_root, "extras-");
  ASSERT_EQ(content_extras.size(), 1u);
  EXPECT_EQ(test::read_file(pack_world.move(test::Folder::content_mods).staging_root /
                            content_extras[0] / "stray.bundle"),
            "stray");
  // Every pack folder now exists.
  for (const MoveEntry& m : layout.moves) EXPECT_TRUE(fs::is_directory(m.pack_path));
}

TEST_F(PreparePackDirs, LinksInsideOrAboveAPackFolderAreRefused) {
  const fs::path elsewhere = world.root() / "elsewhere";
  test::write_file(elsewhere / "file.txt", "outside");
  struct Case {
    const char* what;
    fs::path link;
  };
  const Case cases[] = {
      {"a link inside a pack folder", code_mods().pack_path / "Sub/linked"},
      {"a pack folder that is a link", pack_world.move(test::Folder::user_libs).pack_path},
      {"a live folder that is a link", pack_world.move(test::Folder::mods_staging).live_path},
  };
  for (const Case& c : cases) {
    // Each case starts from cleared folders, so its own link is the only reason for a refusal. A
    // symlink also cannot be created where a folder already stands.
    fs::remove_all(layout.code_pack_dir);
    fs::remove_all(layout.content_pack_dir);
    fs::remove_all(pack_world.move(test::Folder::mods_staging).live_path);
    fs::create_directories(c.link.parent_path());
    fs::create_directory_symlink(elsewhere, c.link);
    // With no packs every file counts as an extra, so following the link would move file.txt out
    // of the outside folder.
    auto done = prepare_pack_dirs(layout, {});
    ASSERT_FALSE(done) << c.what;
    EXPECT_EQ(done.error().chain_text(), "Lien de dossier refusé") << c.what;
    EXPECT_EQ(test::read_file(elsewhere / "file.txt"), "outside") << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere), fs::directory_iterator()), 1)
        << c.what;
    // Removes the link and not the folder it points to, which the next case needs intact.
    fs::remove(c.link);
  }
}

// The Visual C++ runtime: installed through PowerShell when the registry lacks it.
class VisualCpp : public Install {
 protected:
  // The pack is built in the constructor body because file_pack writes into the base fixture's
  // served folder, which exists by then.
  VisualCpp() {
    vc = file_pack("vcredist.exe", "the Visual C++ installer", std::nullopt);
    vc.pack.Name = "Visual C++ x64";
  }
  // The cached package has no extension, so ".exe" is appended to its name rather than added as a
  // path component. Worked out anew on each call, the path follows a test that changes
  // LOCALAPPDATA.
  fs::path installer_copy() const { return cached(vc.pack).string() + ".exe"; }

  test::FakePowerShell powershell{world};
  Served vc;
};

TEST_F(VisualCpp, RegisteredRuntimeIsLeftAlone) {
  test::set_registry_value(true, kVcRuntimeKey, "Installed", "REG_DWORD", "1");
  // A leading "v" and a last part of "00" must be read as the same version as the plain form.
  test::set_registry_value(true, kVcRuntimeKey, "Version", "REG_SZ", "v14.44.35211.00");
  ASSERT_TRUE(install({vc.pack}));
  ASSERT_EQ(sink.reports.size(), 1u);
  EXPECT_EQ(sink.reports[0].text, "Vérification de Visual C++ x64");
  EXPECT_TRUE(downloads().empty());
  EXPECT_TRUE(powershell.runs().empty());
}

TEST_F(VisualCpp, MissingRuntimeIsInstalledElevatedAndCountsNoFile) {
  const Served lib = tools();
  put_in_place(lib);
  auto count = install({lib.pack, vc.pack});
  ASSERT_TRUE(count) << count.error().chain_text();
  // The installer ran, but the count covers pack files only, and those were already in place.
  EXPECT_EQ(*count, 0u);
  EXPECT_TRUE(vc_runtime_installed());
  const auto runs = powershell.runs();
  ASSERT_EQ(runs.size(), 1u);
  ASSERT_EQ(runs[0].args.size(), 4u);
  EXPECT_EQ(runs[0].args[0], "-NoProfile");
  EXPECT_EQ(runs[0].args[1], "-NonInteractive");
  EXPECT_EQ(runs[0].args[2], "-Command");
  EXPECT_EQ(runs[0].args[3], "Start-Process -FilePath '" + installer_copy().string() +
                                 "' -Verb RunAs -ArgumentList '/install','/passive','/norestart' "
                                 "-Wait");
  EXPECT_TRUE(runs[0].well_formed);
  EXPECT_EQ(runs[0].installer, installer_copy().string());
  EXPECT_TRUE(runs[0].installer_found);
  ASSERT_FALSE(sink.reports.empty());
  EXPECT_EQ(sink.reports.back().text, "Valide l’installation de Visual C++");
  EXPECT_FLOAT_EQ(sink.reports.back().fraction, 0.95f);
  // The installer and its copy stay in the cache.
  EXPECT_EQ(test::read_file(cached(vc.pack)), "the Visual C++ installer");
  EXPECT_EQ(test::read_file(installer_copy()), "the Visual C++ installer");
}

TEST_F(VisualCpp, RefusedElevationInterruptsTheInstallation) {
  powershell.set_player_accepts(false);
  auto count = install({vc.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Installation Visual C++ interrompue");
  // The refusal happens inside PowerShell's elevation prompt, so one run is recorded even though
  // nothing was installed.
  EXPECT_EQ(powershell.runs().size(), 1u);
  EXPECT_TRUE(fs::exists(cached(vc.pack)));
  EXPECT_TRUE(fs::exists(installer_copy()));
}

TEST_F(VisualCpp, InstallerCopyThatDiffersIsNeverRun) {
  fs::create_directories(packages_dir());
  // Placed in the cache by hand under its digest, so the install finds a valid package and goes
  // straight to copying it.
  test::write_file(cached(vc.pack), "the Visual C++ installer");
  // Read for the cache's digest, then for the copy, which takes as many bytes as the file had.
  test::OpenGate gate(cached(vc.pack), 2, "the Visual C++ installeR");
  // Again only the last letter differs and the length stays the same, so the copy's digest is what
  // keeps it from running.
  if (!gate.available()) GTEST_SKIP() << "no permission events here";
  auto count = install({vc.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "Installateur invalide");
  EXPECT_TRUE(powershell.runs().empty());
  EXPECT_FALSE(vc_runtime_installed());
}

TEST_F(VisualCpp, MissingSystemRootRunsNothing) {
  ::unsetenv("SystemRoot");
  auto count = install({vc.pack});
  ASSERT_FALSE(count);
  EXPECT_EQ(count.error().chain_text(), "SystemRoot: environment variable not found");
  EXPECT_TRUE(powershell.runs().empty());
  EXPECT_FALSE(vc_runtime_installed());
}

// The folder name puts "; calc" behind a quote: if that quote closed the string, the rest would be
// read as a second command. A well-formed command that names the exact installer path shows that
// the whole name stayed inside one string.
TEST_F(VisualCpp, QuotesInTheUserFolderCannotEndThePath) {
  // Each of the five characters that end a single-quoted PowerShell string.
  const fs::path home = world.root() / "Users" / "O'Ne\u2019il \u2018x\u201A\u201B'; calc '";
  const fs::path local = home / "AppData/Local";
  // The data folder is created under the new location before LOCALAPPDATA points there, so the
  // install works in it from its first access.
  fs::create_directories(local / kDataFolderName);
  ::setenv("LOCALAPPDATA", local.c_str(), 1);
  ASSERT_TRUE(install({vc.pack}));
  const auto runs = powershell.runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_TRUE(runs[0].well_formed) << runs[0].args.at(3);
  EXPECT_EQ(runs[0].installer, installer_copy().string());
  EXPECT_TRUE(installer_copy().string().starts_with(home.string()));
  EXPECT_TRUE(runs[0].installer_found);
  EXPECT_TRUE(vc_runtime_installed());
}

}  // namespace
}  // namespace avrel
