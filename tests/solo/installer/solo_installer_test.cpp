// The solo-mods installer against the fake mod.io in a test world: what it installs, where, and
// how each mod fails without touching "Mods" or anything outside its temporary folder.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>

#include "../print_mods.h"
#include "core/files.h"
#include "setup/profile_lock.h"
#include "setup/session_file.h"
#include "solo/installed_mods.h"
#include "solo/solo_installer.h"
#include "solo/subscriptions.h"
#include "support/fake_modio.h"
#include "support/recording_sink.h"
#include "support/test_world.h"
#include "support/zip_maker.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::FakeModio;
using test::FakeReply;
using test::ZipEntry;

using test::kCancelled;
using test::RecordingSink;
using Report = test::ProgressReport;

// Every entry under the root: folders, files with their bytes, links with their targets.
using Tree = std::map<std::string, std::string>;
// Runs the solo-mods installer against a fake mod.io and checks its summary text, progress
// reports, requests and files on disk. A test offers mods, which builds a ZIP, lists it on the
// fake and gives back the matching subscription, then passes those subscriptions to the installer
// together with the fixture's sink. Snapshots of a folder as a map from relative path to kind and
// content let two states be compared with one equality. A mod that fails is counted in the summary
// and the run goes on, whereas a failed precondition, or a cancel noticed when the next mod
// begins, makes the whole result an error.
Tree tree_of(const fs::path& root) {
  Tree tree;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
       ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    // Links are tested first because is_directory follows them: a link to a folder would otherwise
    // be recorded as a plain folder and its target lost.
    if (it->is_symlink())
      tree[name] = "link " + fs::read_symlink(it->path()).string();
    else if (it->is_directory())
      tree[name] = "folder";
    else
      tree[name] = "file " + test::read_file(it->path());
  }
  return tree;
}

std::string pallet(const std::string& barcode) {
  return test::pallet_json(barcode, barcode);
}

class SoloInstaller : public ::testing::Test {
 protected:
  // The profile lock is refused while the data folder is missing, so the folder is made before a
  // test can call the installer.
  SoloInstaller() { world.data_dir(); }

  fs::path mods() const { return game_data_dir() / "Mods"; }

  // Lists the mod on the fake with its archive and gives its subscription.
  SubscribedMod offer(uint64_t id, const std::string& name, const std::vector<ZipEntry>& entries) {
    // The file id is derived from the mod id but differs from it, so mixing the two up shows: mod
    // 7 gets file 71. The subscription must carry the same pair as the listing.
    modio.add_mod(id, id * 10 + 1, name, test::make_zip(entries));
    return {name, id, id * 10 + 1};
  }

  Result<std::string> install(const std::vector<SubscribedMod>& subscriptions) {
    return install_subscribed_mods(test::kModioToken, subscriptions, sink);
  }

  // Nothing named ".avrel-…" is left in the LocalLow folder.
  bool no_temporary_folder() const {
    // Iterating over a missing folder would throw. A run that stopped early may not have created
    // it, and then there is nothing left over.
    if (!fs::exists(game_data_dir())) return true;
    for (const auto& e : fs::directory_iterator(game_data_dir()))
      if (e.path().filename().string().starts_with(".avrel-")) return false;
    return true;
  }

  size_t downloads() const {
    // The API and the archives are served by the same fake server, so the Host header is what
    // tells a download from an API request.
    size_t n = 0;
    for (const auto& r : modio.server().requests())
      n += r.header("Host") == test::kModioDownloadHost ? 1 : 0;
    return n;
  }

  // Declared first, so it is built before the fake and the sink and destroyed after them.
  test::TestWorld world;
  FakeModio modio;
  RecordingSink sink;
};

TEST_F(SoloInstaller, APalletInASubFolderInstallsOnlyThatFolderWithItsMarker) {
  // The pallet lies in "Lanterne", which makes that folder the mod: "notes.txt" beside it must not
  // be installed, and "Lanterne/" is an entry for the folder itself.
  const std::vector<ZipEntry> entries = {{"notes.txt", "hors du mod"},
                                         {"Lanterne/"},
                                         {"Lanterne/pallet.json", pallet("Avrel.Test.Lanterne")},
                                         {"Lanterne/Textures/lamp.bundle", "bundle"}};
  const SubscribedMod lantern = offer(7, "Lanterne", entries);
  auto summary = install({lantern});
  ASSERT_TRUE(summary) << summary.error().chain_text();
  EXPECT_EQ(*summary, "1 installation(s) · 0 échec(s)  ");

  const fs::path installed = mods() / "Avrel.Test.Lanterne";
  // Paths start below "Lanterne", so the archive's own folder name is replaced by the barcode. The
  // marker's Size is the size of the ZIP, not of the unpacked files.
  EXPECT_EQ(tree_of(installed),
            (Tree{{"pallet.json", "file " + pallet("Avrel.Test.Lanterne")},
                  {"Textures", "folder"},
                  {"Textures/lamp.bundle", "file bundle"},
                  {".harrow.json", "file {\"FileId\":71,\"Id\":7,\"Name\":\"Lanterne\",\"Size\":" +
                                       std::to_string(test::make_zip(entries).size()) + "}"}}));
  // Five entries: the mod's folder, pallet.json, Textures, lamp.bundle and the marker. A stray
  // "notes.txt" would make six.
  EXPECT_EQ(tree_of(mods()).size(), 5u);  // the mod's folder and nothing else
  EXPECT_TRUE(no_temporary_folder());
  EXPECT_EQ(scan_installed_mods().value(), (std::vector<InstalledMod>{{"Lanterne", 7, 0}}));
  EXPECT_EQ(sink.reports, (std::vector<Report>{{"Lanterne", 0.0f}, {"Lanterne", 1.0f}}));

  // The token goes to the API only, with the platform; the download carries neither.
  for (const auto& r : modio.server().requests()) {
    if (r.header("Host") == test::kModioDownloadHost) {
      EXPECT_FALSE(r.header("Authorization"));
      EXPECT_FALSE(r.header("X-Modio-Platform"));
    } else {
      // File 71 of mod 7, as the offer listed it.
      EXPECT_EQ(r.path, "/v1/games/3809/mods/7/files/71");
      EXPECT_EQ(r.header("Authorization"), std::string("Bearer ") + test::kModioToken);
    }
  }
  EXPECT_EQ(downloads(), 1u);

  // Installed now, so a second run has nothing to do.
  EXPECT_EQ(install({lantern}).value(), "0 installation(s) · 0 échec(s)  ");
}

TEST_F(SoloInstaller, APalletAtTheRootInstallsTheWholeArchiveWithWindowsSeparators) {
  const SubscribedMod bench =
      offer(8, "Banc",
            {{"pallet.json", pallet("Avrel.Test.Banc")}, {"Meshes\\Wood\\bench.bundle", "bois"}});
  ASSERT_EQ(install({bench}).value(), "1 installation(s) · 0 échec(s)  ");
  const Tree tree = tree_of(mods() / "Avrel.Test.Banc");
  // The backslashes in the stored name became folder levels rather than part of one file name.
  EXPECT_EQ(tree.at("Meshes/Wood/bench.bundle"), "file bois");
  EXPECT_TRUE(tree.contains("pallet.json"));
  EXPECT_TRUE(tree.contains(".harrow.json"));
  EXPECT_TRUE(no_temporary_folder());
}

TEST_F(SoloInstaller, NothingToInstallGivesTheEmptySummary) {
  test::write_file(mods() / "Have" / "pallet.json", "{}");
  // The marker gives the folder mod id 5, which is what matches it with the subscription below;
  // the folder's name plays no part.
  test::write_file(mods() / "Have" / ".harrow.json", R"({"Id": 5})");
  // No Windows file, and installed already (with an older file): nothing is fetched.
  auto summary = install({{"sans fichier", 4, 0}, {"installé", 5, 99}});
  ASSERT_TRUE(summary) << summary.error().chain_text();
  EXPECT_EQ(*summary, "0 installation(s) · 0 échec(s)  ");
  EXPECT_TRUE(sink.reports.empty());
  EXPECT_TRUE(modio.server().requests().empty());
  EXPECT_EQ(install({}).value(), "0 installation(s) · 0 échec(s)  ");
}

TEST_F(SoloInstaller, PreconditionsComeInOrderAndInstallNothing) {
  // Three obstacles are set up together and then removed one at a time, so each message shows
  // which check comes first: the lock, then the running game, then the session record.
  const SubscribedMod mod = offer(9, "Mod", {{"pallet.json", pallet("Avrel.Test.Mod")}});
  // The record holds only an empty object, and its presence is still enough for a refusal.
  test::write_file(world.data_dir() / kSessionFileName, "{}");
  const fs::path game = world.root() / "Game";
  world.install_fake_game(game);
  world.start_fake_game();
  // The game has to be seen running before the installer is called, or its check could come too
  // early and pass.
  ASSERT_TRUE(world.wait_for_fake_game(true));
  {
    // Held only within this block. The installer takes the same lock itself, so the next call gets
    // past this check once the block ends.
    auto held = acquire_profile_lock();
    ASSERT_TRUE(held);
    EXPECT_EQ(install({mod}).error().message(), "Une autre session Avrel est active");
  }
  EXPECT_EQ(install({mod}).error().message(), "Ferme BONELAB avant cette opération.");
  world.stop_fake_game();
  EXPECT_EQ(install({mod}).error().message(), "Profil Avrel actif");

  EXPECT_TRUE(modio.server().requests().empty());
  EXPECT_TRUE(sink.reports.empty());
  EXPECT_FALSE(fs::exists(mods()));
  // With the last obstacle gone the same mod installs, which shows that the earlier refusals had
  // no other cause.
  fs::remove(world.data_dir() / kSessionFileName);
  EXPECT_EQ(install({mod}).value(), "1 installation(s) · 0 échec(s)  ");
}

// The file record and the download, each spoiled one way; every spoiled mod fails alone.
TEST_F(SoloInstaller, TheRecordTheDownloadAndItsChecks) {
  const auto entries = std::vector<ZipEntry>{{"pallet.json", pallet("Avrel.Test.Check")}};
  // The real archive is the reference for the size and digest cases. A recorded size one above it
  // makes the download end too short, and a size one below makes it too large.
  const std::string archive = test::make_zip(entries);
  const std::string url = FakeModio::download_url(3, 31);
  const std::string elsewhere = "/elsewhere/archive.zip";
  auto redirect_to = [](const std::string& to) {
    FakeReply moved = FakeReply::text(302, "");
    moved.headers = {{"Location", to}};
    return moved;
  };
  const struct Case {
    const char* what;
    // May change the file record, the fake's replies or both, and leaves the rest valid, so the
    // failure has one possible cause.
    std::function<void(json& record, FakeModio& modio)> spoil;
    const char* failure;  // nullptr: installed
  } cases[] = {
      {"plain http",
       [&](json& r, FakeModio&) { r["download"]["binary_url"] = "http" + url.substr(5); },
       "Archive Windows indisponible"},
      {"scheme in capitals",
       [&](json& r, FakeModio&) { r["download"]["binary_url"] = "HTTPS" + url.substr(5); },
       "Archive Windows indisponible"},
      {"no address", [](json& r, FakeModio&) { r.erase("download"); },
       "Archive Windows indisponible"},
      {"another file", [](json& r, FakeModio&) { r["id"] = 32; }, "Archive Windows indisponible"},
      {"another mod", [](json& r, FakeModio&) { r["mod_id"] = 4; }, "Archive Windows indisponible"},
      {"no size", [](json& r, FakeModio&) { r.erase("filesize"); }, "Archive Windows indisponible"},
      {"size 0", [](json& r, FakeModio&) { r["filesize"] = 0; }, "Archive Windows indisponible"},
      {"refused download",
       [](json&, FakeModio& m) {
         // Set after the archive was listed, so this reply is the one given for the download path.
         m.server().on("GET", FakeModio::download_path(3, 31), FakeReply::text(404, ""));
       },
       "Téléchargement impossible"},
      {"redirect to http",
       [&](json&, FakeModio& m) {
         m.server().on("GET", FakeModio::download_path(3, 31),
                       redirect_to("http://" + std::string(test::kModioDownloadHost) + elsewhere));
         // The target does serve the whole archive, so what fails here is the change to plain http
         // and not a missing file.
         m.server().on("GET", elsewhere, FakeReply::text(200, archive));
       },
       "Téléchargement impossible"},
      {"redirect to https",
       [&](json&, FakeModio& m) {
         m.server().on("GET", FakeModio::download_path(3, 31),
                       redirect_to("https://" + std::string(test::kModioDownloadHost) + elsewhere));
         // Same detour as the case above but over https: it is followed and the mod installs.
         m.server().on("GET", elsewhere, FakeReply::text(200, archive));
       },
       nullptr},
      {"one byte short", [&](json& r, FakeModio&) { r["filesize"] = archive.size() + 1; },
       "Téléchargement incomplet"},
      {"one byte long", [&](json& r, FakeModio&) { r["filesize"] = archive.size() - 1; },
       "Archive trop grande"},
      {"other digest", [](json& r, FakeModio&) { r["filehash"]["md5"] = std::string(32, '0'); },
       "MD5 incorrect"},
      {"no digest", [](json& r, FakeModio&) { r.erase("filehash"); }, "MD5 incorrect"},
      {"digest in capitals",
       [&](json& r, FakeModio&) {
         // The digest is right and only its letters are in capitals, so the comparison has to
         // ignore case.
         std::string md5 = test::md5_hex(archive);
         for (char& c : md5) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         r["filehash"]["md5"] = md5;
       },
       nullptr},
  };
  for (const Case& c : cases) {
    // A new world and fake for each case: a mod installed by an earlier case would be found again,
    // and the checks that "Mods" does not exist would fail.
    test::TestWorld case_world;
    case_world.data_dir();
    FakeModio case_modio;
    json record = case_modio.add_mod(3, 31, "Mod", archive);
    // Works on a local copy of the record, which the fake serves only once it is set below.
    c.spoil(record, case_modio);
    case_modio.set_file_record(3, 31, record);
    auto summary = install_subscribed_mods(test::kModioToken, {{"Mod", 3, 31}}, sink);
    // A spoiled mod still gives a summary. An error here would mean that the run itself had
    // stopped.
    ASSERT_TRUE(summary) << c.what << ": " << summary.error().chain_text();
    if (c.failure) {
      EXPECT_EQ(*summary, std::string("0 installation(s) · 1 échec(s)  Mod · ") + c.failure)
          << c.what;
      EXPECT_FALSE(fs::exists(mods())) << c.what;
    } else {
      EXPECT_EQ(*summary, "1 installation(s) · 0 échec(s)  ") << c.what;
      EXPECT_TRUE(fs::exists(mods() / "Avrel.Test.Check" / ".harrow.json")) << c.what;
    }
    EXPECT_TRUE(no_temporary_folder()) << c.what;
    // These faults are visible in the record alone, so the archive must not have been requested.
    // The fallback to "" is needed because a string_view cannot be made from a null pointer.
    if (std::string_view(c.failure ? c.failure : "") == "Archive Windows indisponible") {
      for (const auto& r : case_modio.server().requests())
        EXPECT_NE(r.header("Host"), test::kModioDownloadHost) << c.what;
    }
  }
}

TEST_F(SoloInstaller, ThreeModsWhereTheSecondFails) {
  const SubscribedMod a = offer(1, "A", {{"pallet.json", pallet("Avrel.Test.A")}});
  const SubscribedMod b = offer(2, "B", {{"readme.txt", "pas de pallet"}});
  const SubscribedMod c = offer(3, "C", {{"pallet.json", pallet("Avrel.Test.C")}});
  auto summary = install({a, b, c});
  ASSERT_TRUE(summary) << summary.error().chain_text();
  EXPECT_EQ(*summary, "2 installation(s) · 1 échec(s)  B · Pallet absent");
  EXPECT_TRUE(fs::exists(mods() / "Avrel.Test.A"));
  EXPECT_TRUE(fs::exists(mods() / "Avrel.Test.C"));
  // Two mods with three entries each: the folder, pallet.json and the marker. B leaves nothing.
  EXPECT_EQ(tree_of(mods()).size(), 6u);
  EXPECT_TRUE(no_temporary_folder());
  // Mod number i, counted from 0, runs from i/3 to (i+1)/3. B still reaches 2/3 although it fails,
  // because its missing pallet is found only after the download.
  const float third = 1.0f / 3.0f, two_thirds = 2.0f / 3.0f;
  EXPECT_EQ(sink.reports, (std::vector<Report>{{"A", 0.0f},
                                               {"A", third},
                                               {"B", third},
                                               {"B", two_thirds},
                                               {"C", two_thirds},
                                               {"C", 1.0f}}));
}

TEST_F(SoloInstaller, ACancelDuringAModFailsItAndEndsTheRunAtTheNext) {
  const SubscribedMod a = offer(1, "A", {{"pallet.json", pallet("Avrel.Test.A")}});
  const SubscribedMod b = offer(2, "B", {{"pallet.json", pallet("Avrel.Test.B")}});
  const SubscribedMod c = offer(3, "C", {{"pallet.json", pallet("Avrel.Test.C")}});
  // During the download of mod 2 of 3.
  sink.cancel_at = [](const Report& r) { return r.text == "B" && r.fraction > 0.34f; };
  // B opens at 1/3, about 0.333, which stays under 0.34, so the cancel falls on its next report,
  // made during the download.
  auto ended = install({a, b, c});
  ASSERT_FALSE(ended);
  EXPECT_EQ(ended.error().chain_text(), kCancelled);
  // C was announced at 2/3 and the run ended there, before its download: the two downloads counted
  // below are those of A and B.
  EXPECT_EQ(sink.reports.back(), (Report{"C", 2.0f / 3.0f}));
  EXPECT_TRUE(fs::exists(mods() / "Avrel.Test.A"));
  EXPECT_FALSE(fs::exists(mods() / "Avrel.Test.B"));
  EXPECT_FALSE(fs::exists(mods() / "Avrel.Test.C"));
  EXPECT_EQ(downloads(), 2u);
  EXPECT_TRUE(no_temporary_folder());

  // During the download of the last one: it counts as failed.
  sink = RecordingSink();
  // A is installed by now, so only B and C are left and C runs from 1/2 to 1. Its opening report
  // stays under 0.6 and a later one passes it.
  sink.cancel_at = [](const Report& r) { return r.text == "C" && r.fraction > 0.6f; };
  auto summary = install({a, b, c});
  ASSERT_TRUE(summary) << summary.error().chain_text();
  // No mod follows at which the cancel could end the run, so it appears as C's failure in an
  // ordinary summary.
  EXPECT_EQ(*summary, std::string("1 installation(s) · 1 échec(s)  C · ") + kCancelled);
  EXPECT_TRUE(fs::exists(mods() / "Avrel.Test.B"));
  EXPECT_FALSE(fs::exists(mods() / "Avrel.Test.C"));
  EXPECT_TRUE(no_temporary_folder());
}

TEST_F(SoloInstaller, AFailingModNamesItselfInShortPrintableText) {
  const std::string name = "Mod\x1b[31m" + std::string(100, 'x');
  const SubscribedMod bad = offer(1, name, {{"readme.txt", ""}});
  auto summary = install({bad});
  ASSERT_TRUE(summary);
  // The text before the separator is 80 characters long: "Mod" is 3, the escaped control character
  // 6, "[31m" 4, then 66 of the 100 "x" and the ellipsis. The escape is counted as written out,
  // not as one character.
  EXPECT_EQ(*summary, "0 installation(s) · 1 échec(s)  Mod\\u{1b}[31m" + std::string(66, 'x') +
                          "… · Pallet absent");
}

// Each archive tries one trick. It is refused, "Mods" keeps what it held, and nothing outside
// the temporary folder changed: the whole world is as it was, the lock file aside.
TEST_F(SoloInstaller, HostileArchivesAreRefusedWithoutATrace) {
  // A folder and a lone manifest, each occupying a barcode that a case below tries to install.
  test::write_file(mods() / "Taken.Barcode" / "pallet.json", "{}");
  test::write_file(mods() / "Manifested.manifest", "{}");
  // An absolute path, but inside the world's root, so a file written there would also show in the
  // snapshots.
  const std::string escape = (world.root() / "escaped.txt").string();
  const ZipEntry good_pallet{"Mod/pallet.json", pallet("Avrel.Test.Hostile")};
  std::vector<ZipEntry> many;
  // None of these is a pallet, yet the expected failure is the excessive archive: the number of
  // entries is judged before the pallet is looked for.
  for (int i = 0; i < 100000; ++i) many.push_back(ZipEntry("f/" + std::to_string(i)).stored());

  // Most cases include the valid pallet, so the refusal has to come from the other entry.
  // "Pallet.json" beside it counts as a second pallet because case is ignored.
  const struct Case {
    const char* what;
    // Mode 0120777 marks an entry as a symbolic link, whose content is the target. The name with a
    // NUL is given its length, 11, since a string built from the bare literal would stop after
    // "Mod/a". The entry declaring 10737418240 bytes claims exactly 10 GiB, and the pallet's own
    // bytes bring the total above that, although the archive itself is tiny.
    std::vector<ZipEntry> entries;
    const char* failure;
  } cases[] = {
      {"parent", {good_pallet, {"../x", "x"}}, "Chemin non autorisé"},
      {"parent, Windows", {good_pallet, {"..\\x", "x"}}, "Chemin non autorisé"},
      {"deep parent",
       {good_pallet, {"Mod/../../../../../escaped.txt", "x"}},
       "Chemin non autorisé"},
      {"absolute", {good_pallet, {escape, "x"}}, "Chemin non autorisé"},
      {"drive letter", {good_pallet, {"C:/escaped.txt", "x"}}, "Chemin non autorisé"},
      {"link",
       {good_pallet, ZipEntry("Mod/link", escape).with_mode(0120777)},
       "Chemin non autorisé"},
      {"NUL in a name",
       {good_pallet, {std::string("Mod/a\0b.txt", 11), "x"}},
       "Chemin non autorisé"},
      {"longer than declared",
       {good_pallet, ZipEntry("Mod/a.bin", std::string(100, 'a')).declaring(50)},
       "Archive invalide"},
      {"shorter than declared",
       {good_pallet, ZipEntry("Mod/a.bin", std::string(100, 'a')).declaring(150)},
       "Archive invalide"},
      {"two pallets", {good_pallet, {"Other/Pallet.json", "{}"}}, "Plusieurs pallets"},
      {"no pallet", {{"Mod/readme.txt", "x"}}, "Pallet absent"},
      {"too many entries", many, "Archive excessive"},
      {"over 10 GiB declared",
       {good_pallet, ZipEntry("Mod/huge.bin", "x").declaring(10737418240)},
       "Archive excessive"},
      {"barcode with a slash", {{"Mod/pallet.json", pallet("a/b")}}, "Barcode refusé"},
      {"barcode climbing", {{"Mod/pallet.json", pallet("..")}}, "Barcode refusé"},
      {"barcode empty", {{"Mod/pallet.json", pallet("")}}, "Barcode refusé"},
      {"no root",
       {{"Mod/pallet.json", R"({"objects": {"o:1": {"barcode": "x"}}})"}},
       "Barcode refusé"},
      {"barcode taken", {{"Mod/pallet.json", pallet("Taken.Barcode")}}, "Déjà présent"},
      {"manifest taken", {{"Mod/pallet.json", pallet("Manifested")}}, "Déjà présent"},
  };
  // Written relative to the root, like the snapshots' keys. The lock file appears with the first
  // run and stays, so it is removed from both sides of the comparison.
  const std::string lock_file =
      (world.data_dir() / kProfileLockFileName).lexically_relative(world.root()).string();
  uint64_t id = 100;
  for (const Case& c : cases) {
    const SubscribedMod mod = offer(++id, "Hostile", c.entries);
    // Taken after the offer, so that only the installer's own changes can make a difference. Each
    // case leaves the world as it was, which lets the next one share it.
    Tree before = tree_of(world.root());
    before.erase(lock_file);
    auto summary = install({mod});
    ASSERT_TRUE(summary) << c.what << ": " << summary.error().chain_text();
    EXPECT_EQ(*summary, std::string("0 installation(s) · 1 échec(s)  Hostile · ") + c.failure)
        << c.what;
    Tree after = tree_of(world.root());
    after.erase(lock_file);
    EXPECT_EQ(after, before) << c.what;
  }
  EXPECT_FALSE(fs::exists(escape));
}

// Writes the folder's "Mod" into a ZIP archive with Python's zipfile. With `fields`, a name
// holding "#" is stored without it and given whole in a Unicode path field, which readers take
// in place of the stored name.
constexpr const char* kPythonZip = R"(
import os, struct, sys, zipfile, zlib
out, root, fields = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as archive:
    for folder, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            whole = os.path.relpath(path, root)
            info = zipfile.ZipInfo.from_file(path, whole.replace("#", "") if fields else whole)
            info.compress_type = zipfile.ZIP_DEFLATED
            if fields and "#" in whole:
                named = whole.encode()
                info.extra = struct.pack("<HHBI", 0x7075, 5 + len(named), 1,
                                         zlib.crc32(info.filename.encode())) + named
            with open(path, "rb") as data:
                archive.writestr(info, data.read())
)";

// Archives written by common tools, then one name given a NUL in place of its "#": the NUL must
// reach the disk neither as a space nor as a name cut short at it.
TEST_F(SoloInstaller, ANameHoldingANulIsRefusedWhicheverToolWroteTheArchive) {
  const fs::path source = world.root() / "source";
  test::write_file(source / "Mod" / "pallet.json", pallet("Avrel.Test.Nul"));
  // The "#" holds the place of the NUL: both are one byte, so swapping them later shifts no length
  // or offset in the archive.
  test::write_file(source / "Mod" / "a#b.txt", "a");
  test::write_file(source / "Mod" / "Été.txt", "é");
  const std::string archive = (world.root() / "made.zip").string();
  // For "sh -c", the argument after the script is $0, so the source folder is $1 and the archive
  // $2. Both that script and bsdtar work from inside the source folder, so the stored names begin
  // with "Mod/".
  const struct Tool {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  } tools[] = {
      {"Python's zipfile", "python3", {"-c", kPythonZip, archive, source.string(), "0"}},
      {"Python's zipfile, Unicode path field",
       "python3",
       {"-c", kPythonZip, archive, source.string(), "1"}},
      {"Info-ZIP", "sh", {"-c", "cd \"$1\" && zip -qr \"$2\" Mod", "sh", source.string(), archive}},
      {"bsdtar", "bsdtar", {"--format", "zip", "-cf", archive, "-C", source.string(), "Mod"}},
  };
  uint64_t id = 0;
  // Lists the archive on the fake under a new mod id and installs it.
  auto install_archive = [&](const std::string& bytes) {
    // A new id per archive gives each its own listing: the first is mod 1 with file 11.
    ++id;
    modio.add_mod(id, id * 10 + 1, "Outil", bytes);
    return install({{"Outil", id, id * 10 + 1}});
  };
  for (const Tool& t : tools) {
    // Info-ZIP adds to an archive that already exists, so the previous tool's output has to go
    // first. Removing a file that is not there is no error.
    fs::remove(archive);
    const test::RunResult made = test::run_program(t.program, t.args);
    ASSERT_EQ(made.exit_code, 0) << t.what << ": " << made.output;
    const std::string sound = test::read_file(archive);

    // As the tool wrote it, the archive installs whole.
    EXPECT_EQ(install_archive(sound).value(), "1 installation(s) · 0 échec(s)  ") << t.what;
    const fs::path installed = mods() / "Avrel.Test.Nul";
    // For the archive with the Unicode path field this also shows that the field was read, since
    // the name stored beside it is only "ab.txt".
    EXPECT_EQ(test::read_file(installed / "a#b.txt"), "a") << t.what;
    EXPECT_EQ(test::read_file(installed / "Été.txt"), "é") << t.what;
    // The barcode must be free again for the spoiled archive, and the check below expects no
    // "Mods" folder at all.
    fs::remove_all(mods());

    std::string spoiled = sound;
    size_t replaced = 0;
    for (size_t at = spoiled.find("a#b.txt"); at != std::string::npos;
         at = spoiled.find("a#b.txt", at)) {
      // In the Unicode path variant the name is found only in the extra field. The checksum kept
      // there covers the stored name "Mod/ab.txt", which does not change, so the field remains
      // valid.
      spoiled[at + 1] = '\0';
      ++replaced;
    }
    EXPECT_GE(replaced, 2u) << t.what;  // the local header and the central directory
    // The spoiled bytes are listed as an archive of their own, so size and digest agree and the
    // name is what gets refused.
    EXPECT_EQ(install_archive(spoiled).value(),
              "0 installation(s) · 1 échec(s)  Outil · Chemin non autorisé")
        << t.what;
    EXPECT_FALSE(fs::exists(mods())) << t.what;
    EXPECT_TRUE(no_temporary_folder()) << t.what;
  }
}

// The installer reads "Mods" before it downloads; one that cannot be looked at stops it there.
TEST_F(SoloInstaller, AModsFolderThatCannotBeReadStopsTheRun) {
  fs::create_directories(mods().parent_path());
  // A link to itself can never be resolved, so looking at "Mods" gives ELOOP instead of "not
  // found", which would count as having no mods.
  fs::create_directory_symlink(mods(), mods());
  const SubscribedMod mod = offer(5, "Mod", {{"pallet.json", pallet("Avrel.Test.Mod")}});
  auto summary = install({mod});
  // The whole run fails here, unlike a bad archive, which would only be counted in the summary.
  ASSERT_FALSE(summary);
  EXPECT_EQ(summary.error().message(), Error::system(ELOOP).message());
  EXPECT_TRUE(modio.server().requests().empty());
}

}  // namespace
}  // namespace avrel
