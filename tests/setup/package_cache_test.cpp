// The package cache against the fake content host and the fake characters API: what is asked for,
// what is reported, and what the partial file holds after each outcome.
#include "setup/package_cache.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <algorithm>

#include "core/ascii.h"
#include "core/files.h"
#include "setup/manifest.h"
#include "setup/steam.h"
#include "support/account_world.h"
#include "support/fake_steam.h"
#include "support/packages.h"
#include "support/recording_sink.h"
#include "support/test_ca.h"
#include "support/test_seam.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;
using nlohmann::json;
using test::digest_of;
using test::FakeReply;
using test::noise;

// Typed as 64 bits, so sizes and offsets such as 20 * kMiB = 20971520 are worked out in uint64_t
// and print as the plain byte numbers a Range header carries.
constexpr uint64_t kMiB = 1048576;

// Built on the first call and shared by the tests after it. Packs take their size and digest from
// these bytes and the fake host serves the same ones, so both sides agree unless a test changes
// one of them.
const std::string& package_bytes() {
  static const std::string bytes = noise(20 * kMiB, 1);
  return bytes;
}

// EVP_EncodeBlock writes four characters for every three bytes begun, then a NUL, hence the + 1.
// One byte gives 4 * ((1 + 2) / 3) + 1 = 5 places, of which "QQ==" fills four. The length is
// passed as an int, so the input must fit one.
std::string base64(std::string_view bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()),
                                static_cast<int>(bytes.size()));
  // The returned count leaves the NUL out. Without this cut the string would end in a zero byte,
  // and the decoder would be given a character that is not base64.
  out.resize(static_cast<size_t>(n));
  return out;
}

FakeReply octets(std::string body) {
  return FakeReply::text(200, std::move(body), "application/octet-stream");
}

// Every path is derived from the pack's Sha: the finished package is packages/<Sha>, the partial
// file the same name with ".part". A test that changes Sha therefore moves both files as well as
// the digest that is expected.
class PackageCache : public test::AccountWorld {
 protected:
  // Size and Sha are computed from the bytes given, so the pack describes exactly those. To
  // provoke a mismatch a test serves other bytes or edits the pack afterwards. The default name is
  // the one whose route serve() answers.
  Pack pack_of(const std::string& bytes, std::string file = "test.zip") const {
    return Pack{std::move(file), "Test", bytes.size(), digest_of(bytes), {}};
  }
  fs::path target_of(const Pack& p) const { return world.data_dir() / "packages" / p.Sha; }
  // The suffix is joined as text because the path operator / would make ".part" an entry inside
  // the target instead of a file beside it.
  fs::path part_of(const Pack& p) const { return target_of(p).string() + ".part"; }
  // Stands for what an earlier, interrupted call left. The folder is made here because no fetch
  // has run yet to make it.
  void hold_part(const Pack& p, std::string_view bytes) const {
    fs::create_directories(target_of(p).parent_path());
    test::write_file(part_of(p), bytes);
  }
  std::string part_bytes(const Pack& p) const { return test::read_file(part_of(p)); }

  // A second call replaces the reply for the same route, which lets a test fail one fetch and let
  // the next succeed. Requests already recorded stay, so the second fetch is found at
  // downloads().at(1).
  void serve(FakeReply reply) { backend.content().on("GET", "/release-03/test.zip", reply); }
  std::vector<test::RecordedRequest> downloads() {
    return backend.content().requests_to("/release-03/test.zip");
  }

  // The call succeeded with the package, under its name, and no partial file is left.
  void expect_fetched(const Result<fs::path>& got, const Pack& p) {
    // A failed ASSERT leaves this helper but not the test that called it, which goes on with its
    // own checks.
    ASSERT_TRUE(got) << got.error().chain_text();
    EXPECT_EQ(*got, target_of(p));
    // A file that cannot be read gives "" here, which differs from the digest, so it fails as a
    // mismatch and the error is never dereferenced.
    EXPECT_EQ(sha256_file_hex(*got).value_or(""), p.Sha);
    EXPECT_FALSE(fs::exists(part_of(p)));
  }

  // One report per MiB written at most, each a step further: as many as `mib` when the reads
  // fall on MiB bounds, a few fewer when they straddle them.
  void expect_steps(size_t mib) {
    EXPECT_LE(sink.reports.size(), mib);
    // Whole-number division: 20 MiB allows 16 to 20 reports, 10 allows 8 to 10, and 7 allows 5 to
    // 7.
    EXPECT_GE(sink.reports.size(), mib * 4 / 5);
    for (size_t i = 1; i < sink.reports.size(); ++i)
      EXPECT_GT(sink.reports[i].fraction, sink.reports[i - 1].fraction);
  }

  test::RecordingSink sink;
};

TEST_F(PackageCache, RoutesFollowTheFileName) {
  // The match is on the exact, case-sensitive name: "Runtime6.zip" and "Fusion.zip" miss their
  // special rules and take the common folder, as does "avatar" without its dash. The two names
  // without a path are the modules that come from the characters API.
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"runtime6.zip", "release-032/runtime6.zip"},
      {"melon.zip", "release-03/melon.zip"},
      {"vcredist.exe", "release-03/vcredist.exe"},
      {"Runtime6.zip", "release-03/Runtime6.zip"},
      {"avatar-AB.zip", "avatars/avatar-AB.zip"},
      {"avatar", "release-03/avatar"},
      {"AvrelRP.dll", std::nullopt},
      {"fusion.zip", std::nullopt},
      {"Fusion.zip", "release-03/Fusion.zip"},
  };
  for (const auto& [file, path] : cases)
    EXPECT_EQ(package_download_path(Pack{file, "", 0, "", {}}), path) << file;
}

TEST_F(PackageCache, ResumeAsksForTheRestAndReportsFromTheBytesHeld) {
  const Pack p = pack_of(package_bytes());
  // Ten of the twenty MiB, and the true first half: the rest is appended to them and the digest is
  // taken over the whole.
  hold_part(p, std::string_view(package_bytes()).substr(0, 10 * kMiB));
  serve(octets(package_bytes()));  // answers the range with 206 and the rest

  expect_fetched(fetch_pack(p, sink), p);
  ASSERT_EQ(downloads().size(), 1u);
  EXPECT_EQ(downloads()[0].header("Range"), "bytes=10485760-");
  ASSERT_FALSE(sink.reports.empty());
  // The count starts from the 10 MiB held, so the first bound passed is the eleventh. Counting the
  // received bytes alone would say 1 Mo.
  EXPECT_EQ(sink.reports.front().text, "Téléchargement de Test · 11 Mo");
  // 11 MiB of 20, or a little more: the report comes with the read that passes the MiB.
  EXPECT_GE(sink.reports.front().fraction, 0.55f);
  // The read that passes 11 MiB began below that bound, so it ends less than one read size beyond
  // it.
  EXPECT_LT(sink.reports.front().fraction, (11.0f * kMiB + kPackageReadSize) / (20.0f * kMiB));
  expect_steps(10);
}

TEST_F(PackageCache, WholeAnswerToARangedRequestEmptiesThePartFirst) {
  const Pack p = pack_of(package_bytes());
  hold_part(p, std::string(10 * kMiB, 'x'));  // bytes that would spoil the package if kept
  FakeReply whole = octets(package_bytes());
  // The fake host now ignores the Range header and sends all 20 MiB with a 200. Appending that to
  // the 10 MiB held would give 30 MiB and a wrong digest.
  whole.honour_range = false;
  serve(whole);

  expect_fetched(fetch_pack(p, sink), p);
  EXPECT_EQ(downloads().at(0).header("Range"), "bytes=10485760-");
  // Shows that the progress went back to zero along with the file, although the request had asked
  // for the second half.
  EXPECT_EQ(sink.reports.front().text, "Téléchargement de Test · 1 Mo");
  expect_steps(20);
}

TEST_F(PackageCache, PartAsLongAsThePackageOrLongerStartsOver) {
  // With a part of 20971520 bytes or more there is no rest to ask for. The filler bytes are wrong
  // too, so success proves that none were kept.
  for (const size_t held : {package_bytes().size(), package_bytes().size() + 5}) {
    const Pack p = pack_of(package_bytes());
    hold_part(p, std::string(held, 'x'));
    serve(octets(package_bytes()));
    // Drops the first round's request, so that the count of one below speaks of this round alone.
    backend.content().clear_requests();
    expect_fetched(fetch_pack(p, sink), p);
    ASSERT_EQ(downloads().size(), 1u);
    EXPECT_FALSE(downloads()[0].header("Range")) << held;
    // Without this the second round would find a valid package in the cache and send no request.
    fs::remove(target_of(p));
  }
}

// A reply is judged by its status and announced length before its body is used. A 200 empties the
// part even when its length is then refused, while a wrong 206 or a status without a package
// leaves the held bytes for a later resume.
TEST_F(PackageCache, AnswersThatCarryNoPackageAreIncomplete) {
  const Pack p = pack_of(package_bytes());
  const std::string held = package_bytes().substr(0, 10 * kMiB);
  struct Case {
    const char* what;
    FakeReply reply;
    bool resumed;
    std::string left;  // the partial file afterwards
  };
  FakeReply chunked = octets(package_bytes());
  chunked.no_content_length = true;
  FakeReply whole_206 = octets(package_bytes());
  whole_206.status = 206;
  // With the range ignored and the status forced to 206, the reply announces 20971520 bytes where
  // a resume from 10 MiB expects 10485760.
  whole_206.honour_range = false;
  FakeReply short_length = octets(package_bytes());
  short_length.content_length = package_bytes().size() - 1;
  FakeReply chunked_200 = chunked;
  // Copied from the chunked reply, so it has no length either. Ignoring the range makes it a 200,
  // the one resumed case here that loses the held bytes.
  chunked_200.honour_range = false;
  const Case cases[] = {
      {"no Content-Length", chunked, false, ""},
      {"a 200 to a resumed request without Content-Length", chunked_200, true, ""},
      {"a 206 announcing the whole package", whole_206, true, held},
      {"a 206 to a request that asked no range", whole_206, false, ""},
      {"a Content-Length one short", short_length, false, ""},
      {"a redirect that is not followed", FakeReply::text(302, ""), true, held},
      {"no content", FakeReply::text(204, ""), true, held},
      {"not modified", FakeReply::text(304, ""), true, held},
  };
  for (const Case& c : cases) {
    // Each case sets its own starting point, since the one before may have left 10 MiB behind and
    // would turn a fresh request into a resumed one.
    if (c.resumed)
      hold_part(p, held);
    else
      fs::remove(part_of(p));
    serve(c.reply);
    auto got = fetch_pack(p, sink);
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error().chain_text(), "Flux incomplet") << c.what;
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both multi-megabyte strings on a
    // failure.
    EXPECT_TRUE(part_bytes(p) == c.left) << c.what;
    EXPECT_FALSE(fs::exists(target_of(p))) << c.what;
  }
  // Holds over all the cases together: each is refused before a single MiB of body is reported.
  EXPECT_TRUE(sink.reports.empty());
}

TEST_F(PackageCache, RefusedRequestLeavesThePartAsItWas) {
  const Pack p = pack_of(package_bytes());
  const std::string held = package_bytes().substr(0, 3 * kMiB);
  hold_part(p, held);
  serve(FakeReply::text(503, ""));
  auto got = fetch_pack(p, sink);
  ASSERT_FALSE(got);
  // Unlike the 302, 204 and 304 above, which end as "Flux incomplet", a 503 comes back as an HTTP
  // error that keeps its status and names the address in its message.
  EXPECT_EQ(got.error().http_status(), 503);
  EXPECT_NE(got.error().message().find("https://"), std::string::npos);
  EXPECT_TRUE(part_bytes(p) == held);
}

TEST_F(PackageCache, BodyOneByteShortKeepsItsBytesAndTheNextCallAsksForTheRest) {
  const Pack p = pack_of(package_bytes());
  FakeReply cut = octets(package_bytes().substr(0, package_bytes().size() - 1));
  // The announced length is right, so the reply passes the check made before the body, and the
  // shortage shows when the stream ends. That is why the text differs from "Flux incomplet".
  cut.content_length = package_bytes().size();
  serve(cut);
  auto got = fetch_pack(p, sink);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().chain_text(), "Flux tronqué");
  EXPECT_TRUE(part_bytes(p) == package_bytes().substr(0, package_bytes().size() - 1));

  serve(octets(package_bytes()));
  expect_fetched(fetch_pack(p, sink), p);
  // Offsets count from zero: with 20971519 bytes held, the next one wanted is number 20971519, the
  // last of the package.
  EXPECT_EQ(downloads().at(1).header("Range"), "bytes=20971519-");
}

TEST_F(PackageCache, StalledTransferTimesOutAndResumesToTheRightDigest) {
  const Pack p = pack_of(package_bytes());
  FakeReply stalls = octets(package_bytes());
  // 7352377 bytes, deliberately off a MiB bound, so the resume has to start from the exact length
  // of the part and not from the last reported step.
  stalls.stall_after = 7 * kMiB + 12345;
  serve(stalls);
  {
    // The short limit lives as long as this block. The second fetch below runs after it has ended,
    // so 300 ms do not have to suffice for the remaining 13 MiB.
    test::TimeLimit quick(std::chrono::milliseconds(300));
    auto got = fetch_pack(p, sink);
    ASSERT_FALSE(got);
    EXPECT_NE(got.error().message().find("https://"), std::string::npos);
  }
  backend.content().release_stalls();
  EXPECT_TRUE(part_bytes(p) == package_bytes().substr(0, 7 * kMiB + 12345));
  expect_steps(7);

  // The first call's reports must go, or front() below would still be its 1 Mo. The second call
  // holds a little over 7 MiB, so its first bound is 8.
  sink.reports.clear();
  serve(octets(package_bytes()));
  expect_fetched(fetch_pack(p, sink), p);
  EXPECT_EQ(downloads().at(1).header("Range"), "bytes=" + std::to_string(7 * kMiB + 12345) + "-");
  EXPECT_EQ(sink.reports.front().text, "Téléchargement de Test · 8 Mo");
}

TEST_F(PackageCache, WrongDigestKeepsTheCompletePartWhichTheNextCallEmpties) {
  const Pack p = pack_of(package_bytes());
  // The same length with other content, so the length checks pass and the digest alone can refuse
  // it.
  const std::string other = noise(package_bytes().size(), 2);
  serve(octets(other));
  auto got = fetch_pack(p, sink);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().chain_text(), "Somme SHA-256 incorrecte");
  EXPECT_TRUE(part_bytes(p) == other);
  EXPECT_FALSE(fs::exists(target_of(p)));

  serve(octets(package_bytes()));
  expect_fetched(fetch_pack(p, sink), p);
  // The part kept is as long as the package, so the next call starts over without a Range instead
  // of asking for a rest of zero bytes.
  EXPECT_FALSE(downloads().at(1).header("Range"));
}

TEST_F(PackageCache, LowerCaseShaNeverMatches) {
  Pack p = pack_of("small package");
  // Changed before any path is derived, so the cached copy below lies where the fetch looks for
  // it. Its bytes are right, yet the comparison is exact: the cache is passed over, one request is
  // made, and the download fails in the same way.
  p.Sha = ascii_lower(p.Sha);
  fs::create_directories(target_of(p).parent_path());
  test::write_file(target_of(p), "small package");
  serve(octets("small package"));
  auto got = fetch_pack(p, sink);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().chain_text(), "Somme SHA-256 incorrecte");
  EXPECT_EQ(downloads().size(), 1u);
}

TEST_F(PackageCache, CachedPackageIsReturnedWithoutRequestOrReport) {
  const Pack p = pack_of("small package");
  fs::create_directories(target_of(p).parent_path());
  test::write_file(target_of(p), "small package");
  auto got = fetch_pack(p, sink);
  ASSERT_TRUE(got);
  EXPECT_EQ(*got, target_of(p));
  EXPECT_TRUE(backend.content().requests().empty());
  EXPECT_TRUE(sink.reports.empty());

  // A cached file that no longer matches is downloaded again and replaced.
  test::write_file(target_of(p), "spoiled package");
  serve(octets("small package"));
  expect_fetched(fetch_pack(p, sink), p);
  EXPECT_EQ(test::read_file(target_of(p)), "small package");
  // One request over both calls: the first was met from the cache, the second found a digest that
  // no longer matched.
  EXPECT_EQ(downloads().size(), 1u);
}

TEST_F(PackageCache, EmptyPackageReadsNoBody) {
  const Pack p = pack_of("");
  serve(octets(""));
  // The digest of zero bytes is still checked and the file still has to appear under its name; the
  // size of zero skips neither step.
  expect_fetched(fetch_pack(p, sink), p);
  EXPECT_EQ(fs::file_size(target_of(p)), 0u);
}

TEST_F(PackageCache, RefusedReportEndsTheCallWithTheSinkErrorAndKeepsTheBytes) {
  const Pack p = pack_of(package_bytes());
  serve(octets(package_bytes()));
  // Refuses the very first report, which comes after the read that passes 1 MiB has been written.
  // The part therefore holds at least 1 MiB and less than 2.
  sink.cancel_at = [](const test::ProgressReport&) { return true; };
  auto got = fetch_pack(p, sink);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().chain_text(), "Opération annulée");
  ASSERT_EQ(sink.reports.size(), 1u);
  const std::string kept = part_bytes(p);
  EXPECT_GE(kept.size(), kMiB);
  EXPECT_LT(kept.size(), 2 * kMiB);
  // What is kept must be a true beginning of the package, or a later resume would append to wrong
  // bytes.
  EXPECT_TRUE(kept == package_bytes().substr(0, kept.size()));
}

TEST_F(PackageCache, LinksOnTheWayAreRefusedBeforeAnyRequest) {
  const Pack p = pack_of("small package");
  const fs::path elsewhere = world.root() / "elsewhere";
  fs::create_directories(elsewhere);
  const fs::path packages = world.data_dir() / "packages";
  // The link is in turn the packages folder, the finished file and the partial file.
  for (int step = 0; step < 3; ++step) {
    // remove_all takes away a link itself and does not follow it, so "elsewhere" survives the
    // change of step.
    fs::remove_all(packages);
    if (step == 0) {
      fs::create_directory_symlink(elsewhere, packages);
    } else {
      fs::create_directories(packages);
      // The link points at a file that does not exist. A test that follows links would report
      // nothing there, and a write would then create "x" in the other folder; the last check makes
      // sure that it did not.
      fs::create_symlink(elsewhere / "x", step == 1 ? target_of(p) : part_of(p));
    }
    auto got = fetch_pack(p, sink);
    ASSERT_FALSE(got) << step;
    EXPECT_EQ(got.error().chain_text(), "Lien de dossier refusé") << step;
  }
  EXPECT_TRUE(backend.content().requests().empty());
  EXPECT_TRUE(fs::is_empty(elsewhere));
}

// The private modules come from the characters API, inside its JSON answer.
class PrivateModules : public PackageCache {
 protected:
  void answer(json extra) {
    // The handler runs later, during the fetch, so it holds its own copy of the extra members.
    // They are merged over the account part, and a new call to answer() replaces the handler.
    backend.api().on("POST", "/characters/api", [extra](const test::RecordedRequest&) {
      json answer = {{"Account", {{"Steam", test::kFakeSteamId}}}};
      answer.update(extra);
      return FakeReply::json(answer);
    });
  }
  std::vector<test::RecordedRequest> module_requests() {
    return backend.api().requests_to("/characters/api");
  }
  // Nothing but the packages folder itself was written.
  void expect_nothing_written() {
    const fs::path packages = world.data_dir() / "packages";
    // Creating the folder is allowed, but a package or a partial file left inside it fails the
    // check.
    EXPECT_TRUE(!fs::exists(packages) || fs::is_empty(packages));
  }

  // Must stay declared before the pack below: members are initialised in order of declaration, and
  // the pack takes its size and digest from these bytes.
  const std::string module = noise(300000, 3);
  const Pack dll = pack_of(module, "AvrelRP.dll");
};

TEST_F(PrivateModules, PayloadIsDecodedCheckedAndWritten) {
  sign_in();
  answer({{"Module", "AvrelRP.dll"}, {"Payload", base64(module)}});
  auto got = fetch_pack(dll, sink);
  ASSERT_TRUE(got) << got.error().chain_text();
  EXPECT_EQ(*got, target_of(dll));
  EXPECT_TRUE(test::read_file(*got) == module);
  // The module arrives whole inside one JSON answer, so there are no steps to report, and no
  // partial file either.
  EXPECT_TRUE(sink.reports.empty());
  EXPECT_FALSE(fs::exists(part_of(dll)));
  const auto sent = module_requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].json()["Action"], "module");
  EXPECT_EQ(sent[0].json()["Id"], "AvrelRP.dll");
  EXPECT_EQ(sent[0].json()["Steam"], test::kFakeSteamId);
  EXPECT_TRUE(backend.content().requests().empty());
}

TEST_F(PrivateModules, WrongAnswersWriteNothing) {
  sign_in();
  const std::string payload = base64(module);
  struct Case {
    const char* what;
    json answer;
    std::string text;
  };
  // The first three carry the right payload under a wrong, absent or non-text name. The last three
  // name the right module with a payload that is absent, different or 299999 bytes long. Name and
  // content are thus each shown to be enough for a refusal.
  const Case cases[] = {
      {"another module",
       {{"Module", "fusion.zip"}, {"Payload", payload}},
       "Module privé incorrect"},
      {"no module", {{"Payload", payload}}, "Module privé incorrect"},
      {"module not a text",
       {{"Module", json::array({"AvrelRP.dll"})}, {"Payload", payload}},
       "Module privé incorrect"},
      {"no payload", {{"Module", "AvrelRP.dll"}}, "Signature de contenu Avrel incorrecte"},
      {"other bytes",
       {{"Module", "AvrelRP.dll"}, {"Payload", base64(noise(300000, 4))}},
       "Signature de contenu Avrel incorrecte"},
      {"one byte less",
       {{"Module", "AvrelRP.dll"}, {"Payload", base64(module.substr(1))}},
       "Signature de contenu Avrel incorrecte"},
  };
  for (const Case& c : cases) {
    answer(c.answer);
    auto got = fetch_pack(dll, sink);
    ASSERT_FALSE(got) << c.what;
    EXPECT_EQ(got.error().chain_text(), c.text) << c.what;
    expect_nothing_written();
  }

  // A digest written in lower case never matches, not even the right bytes.
  Pack lower = dll;
  lower.Sha = ascii_lower(dll.Sha);
  answer({{"Module", "AvrelRP.dll"}, {"Payload", payload}});
  auto got = fetch_pack(lower, sink);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().chain_text(), "Signature de contenu Avrel incorrecte");
  expect_nothing_written();
}

TEST_F(PrivateModules, NonCanonicalBase64IsRefusedByTheDecoder) {
  sign_in();
  const std::string payload = base64(module);  // 300000 bytes: no padding
  const std::string one = base64("A");         // "QQ=="
  // Each text is one change away from valid base64. "A" is 01000001: the first Q takes six bits,
  // the second starts with the last two and leaves four zeros. R ends in 0001 instead, so "QR=="
  // carries a bit that belongs to no byte.
  const std::string cases[] = {
      payload.substr(0, 76) + "\n" + payload.substr(76),  // a line break
      payload + " ",                                      // a trailing blank
      payload.substr(0, payload.size() - 1),              // a length that is no multiple of 4
      "QR==",                                             // stray bits in the last symbol
      "QQ",                                               // no padding
      "QQ=A",                                             // padding in the middle
      payload.substr(0, 4) + "-_" + payload.substr(6),    // the URL alphabet
  };
  ASSERT_EQ(one, "QQ==");
  for (const std::string& text : cases) {
    answer({{"Module", "AvrelRP.dll"}, {"Payload", text}});
    auto got = fetch_pack(dll, sink);
    ASSERT_FALSE(got) << text.substr(0, 20);
    // This text, and not the signature one, shows that the refusal comes from decoding, before any
    // digest is compared.
    EXPECT_TRUE(got.error().message().starts_with("invalid base64")) << got.error().message();
    expect_nothing_written();
  }
}

TEST_F(PrivateModules, NotSignedInFailsBeforeAnyRequestUnlessCached) {
  auto got = fetch_pack(dll, sink);
  ASSERT_FALSE(got);
  EXPECT_EQ(got.error().chain_text(), "Connexion Discord requise");
  expect_untouched();

  // A verified copy in the cache needs nobody signed in.
  test::write_file(target_of(dll), module);
  got = fetch_pack(dll, sink);
  ASSERT_TRUE(got) << got.error().chain_text();
  EXPECT_EQ(*got, target_of(dll));
  expect_untouched();
}

TEST_F(PrivateModules, UpdateFetchesBothAndNeedsBoth) {
  sign_in();
  const std::string fusion_bytes = noise(1000, 5);
  const Pack fusion = pack_of(fusion_bytes, "fusion.zip");
  backend.api().on("POST", "/characters/api", [&](const test::RecordedRequest& r) {
    const std::string id = r.json().value("Id", "");
    return FakeReply::json({{"Account", {{"Steam", test::kFakeSteamId}}},
                            {"Module", id},
                            {"Payload", base64(id == "fusion.zip" ? fusion_bytes : module)}});
  });
  const Pack other = pack_of("other", "bonelib.zip");

  // Neither module is in the list, so the call fails without a request.
  EXPECT_EQ(update_private_modules(std::vector<Pack>{other}).error().message(),
            "Module Avrel absent");
  EXPECT_TRUE(module_requests().empty());

  EXPECT_EQ(update_private_modules(std::vector<Pack>{other, dll}).error().message(),
            "Module Avrel absent");
  // AvrelRP.dll is handled first and is already cached when the absence of fusion.zip ends the
  // call: a failure does not undo the first fetch.
  EXPECT_EQ(module_requests().size(), 1u);
  EXPECT_TRUE(fs::exists(target_of(dll)));

  // A copy left in the cache would be accepted without a request, and the count of two below would
  // come out as one.
  fs::remove(target_of(dll));
  backend.api().clear_requests();
  ASSERT_TRUE(update_private_modules(std::vector<Pack>{fusion, other, dll}));
  const auto sent = module_requests();
  ASSERT_EQ(sent.size(), 2u);
  // The order is that of the call, not of the list, which has fusion.zip first.
  EXPECT_EQ(sent[0].json()["Id"], "AvrelRP.dll");
  EXPECT_EQ(sent[1].json()["Id"], "fusion.zip");
  EXPECT_TRUE(test::read_file(target_of(fusion)) == fusion_bytes);
  EXPECT_TRUE(backend.content().requests().empty());
}

// The check mode's "--modules" step fetches both modules for real, as the test build run as a
// child process against the fake backend.
TEST(CheckWithModules, FetchesBothPrivateModulesIntoTheCache) {
  test::TestWorld world;
  world.install_fake_xdg_open();
  test::FakeSteam steam(world);
  const fs::path game = steam.install_app(steam.steam_dir(), kBonelabAppId);
  test::FakeBackend::Options options;
  options.modules_dir = fs::path(AVREL_GENERATED_DIR) / "modules";
  test::FakeBackend backend(options);
  backend.set_auto_approve(true);
  const fs::path ca = world.root() / "ca.pem";
  test::write_file(ca, test::test_ca().pem());
  // Hands the child process the fake backend's routes and the certificate that it must accept, so
  // it has to outlive both runs of the check below.
  test::TestBuildVariables variables{backend.routes(), ca};
  const auto check = [] {
    return test::run_program(AVREL_TEST_LAUNCHER_EXE, {"--verify", "--modules"});
  };
  const fs::path report = world.data_dir() / "kiln-check.txt";

  const auto run = check();
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(test::read_file(report).starts_with("Ok(")) << test::read_file(report);
  const auto packs = visit_pack_seq_text(compiled_manifest()).value();
  for (const char* file : {"AvrelRP.dll", "fusion.zip"}) {
    const auto pack = std::ranges::find(packs, std::string(file), &Pack::File);
    ASSERT_NE(pack, packs.end());
    const fs::path cached = world.data_dir() / "packages" / pack->Sha;
    EXPECT_EQ(sha256_file_hex(cached).value_or(""), pack->Sha) << file;
    // Also needed by the second run: with the files still cached it would ask for no module and
    // never meet the refusal.
    fs::remove(cached);
  }
  const auto sent = backend.api().requests_to("/characters/api");
  // The first of the three is another action on the same address; the modules follow it, in the
  // order that update_private_modules keeps.
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[1].json()["Id"], "AvrelRP.dll");
  EXPECT_EQ(sent[2].json()["Id"], "fusion.zip");

  // A refused module ends the check with the backend's text, before the later steps.
  backend.refuse("module", 404, "Module inconnu");
  EXPECT_EQ(check().exit_code, 1);
  // The whole text is compared, so nothing of the first run's "Ok(" report may remain.
  EXPECT_EQ(test::read_file(report), "Err(Module inconnu)");
}

}  // namespace
}  // namespace avrel
