/*
 * Runs the file helpers against real files in a fresh test world. The atomic write is followed
 * through success, a failure at each stage and the order of its disk flushes, with a look at the
 * folder afterwards to see that no temporary file stays. The rest covers lenient text reading,
 * file hashes, bounded reads from a position or a pipe, and existence checks that do not follow
 * links.
 */
#include "core/files.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "platform/fs.h"
#include "support/durability_trace.h"
#include "support/test_world.h"

namespace avrel {
namespace {
namespace fs = std::filesystem;

TEST(Files, TemporaryNamesReplaceTheExtension) {
  // The id takes the place of the last extension only, so a.b.c becomes a.b. plus the id, and a
  // name with no extension gets the id added after a dot.
  const std::string id(32, 'a');
  EXPECT_EQ(atomic_temp_name("/d/session.json", id), fs::path("/d/session." + id));
  EXPECT_EQ(atomic_temp_name("/d/discord-session.bin", id), fs::path("/d/discord-session." + id));
  EXPECT_EQ(atomic_temp_name("/d/signed-out", id), fs::path("/d/signed-out." + id));
  EXPECT_EQ(atomic_temp_name("/d/join.once", id), fs::path("/d/join." + id));
  EXPECT_EQ(atomic_temp_name("/d/a.b.c", id), fs::path("/d/a.b." + id));
}

TEST(Files, WriteAtomicReplacesAndLeavesNothingBeside) {
  test::TestWorld world;
  const fs::path target = world.data_dir() / "join.once";
  test::write_file(target, "old");
  ASSERT_TRUE(write_atomic(target, std::string_view("new content")));
  EXPECT_EQ(test::read_file(target), "new content");
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(world.data_dir())) ++entries;
  // The one entry is the target itself: the temporary file was renamed over it, not copied and
  // left.
  EXPECT_EQ(entries, 1u);
}

TEST(Files, WriteAtomicIntoMissingFolderFailsAndCreatesNothing) {
  test::TestWorld world;
  const auto r = write_atomic(world.root() / "missing/session.json", std::string_view("x"));
  ASSERT_FALSE(r);
  EXPECT_NE(r.error().os_error(), 0);
  EXPECT_FALSE(fs::exists(world.root() / "missing"));
}

TEST(Files, FailedRenameLeavesNoTemporaryFile) {
  test::TestWorld world;
  // A folder in the target's place makes the final rename fail after the data was written.
  const fs::path target = world.data_dir() / "discord-session.bin";
  fs::create_directories(target / "inner");
  const auto r = write_atomic(target, std::string_view("secret"));
  ASSERT_FALSE(r);
  for (const auto& e : fs::directory_iterator(world.data_dir()))
    EXPECT_EQ(e.path().filename(), "discord-session.bin") << e.path();
}

TEST(Files, FailedWriteLeavesNoTemporaryFile) {
  test::TestWorld world;
  // A file-size limit makes the write itself fail part-way, after the temporary file exists.
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  // Only the soft limit is lowered. The hard limit stays as it was, so the old value can be put
  // back without special rights.
  rlimit small = old;
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const fs::path target = world.data_dir() / "session.json";
  const auto r = write_atomic(target, std::string(1 << 20, 'x'));
  ::setrlimit(RLIMIT_FSIZE, &old);
  // Checked only once the old limit is back, because a failed ASSERT returns at once and would
  // leave the whole process limited.
  ASSERT_FALSE(r);
  // The write can report EFBIG only because SIGXFSZ is ignored; its default action would end the
  // test process.
  EXPECT_EQ(r.error().os_error(), EFBIG);
  EXPECT_TRUE(fs::is_empty(world.data_dir()));
}

// What reaches the disk, seen by tracing the launcher while it writes its check report.
TEST(Files, WriteAtomicFlushesTheFileThenRenamesThenFlushesTheFolder) {
  const auto strace = test::usable_strace();
  if (!strace) GTEST_SKIP() << "strace cannot trace here";
  test::TestWorld world;
  const fs::path log = world.root() / "trace.log";
  auto args = test::disk_call_trace_args(log);
  args.insert(args.end(), {AVREL_LAUNCHER_EXE, "--verify"});
  // strace ends with the exit code of the program it traced, so this 1 is the launcher's own.
  ASSERT_EQ(test::run_program(strace->string(), args).exit_code, 1);

  const auto calls = test::read_disk_calls(log);
  const fs::path report = world.data_dir() / "kiln-check.txt";
  // Finds the first rename onto the report. The count of paths is tested before paths[1] is read,
  // and with no match the index stops at calls.size().
  size_t rename = 0;
  while (rename < calls.size() && !(calls[rename].is_rename() && calls[rename].paths.size() == 2 &&
                                    calls[rename].paths[1] == report.string()))
    ++rename;
  ASSERT_LT(rename, calls.size()) << "no rename to " << report;
  const fs::path temporary = calls[rename].paths[0];
  EXPECT_EQ(temporary.parent_path(), world.data_dir());
  const auto file_flush = test::find_flush(calls, temporary);
  ASSERT_TRUE(file_flush) << "the temporary file was not flushed";
  // Were the rename to reach the disk before the data, a power cut could leave the report's name
  // on an empty or partial file.
  EXPECT_LT(*file_flush, rename);
  // The search starts after the rename, since an earlier flush of the folder would not make the
  // new name durable.
  EXPECT_TRUE(test::find_flush(calls, world.data_dir(), rename + 1))
      << "the folder was not flushed after the rename";
}

TEST(Files, ReadTextFileTrimsMarksAndRejectsBadUtf8) {
  test::TestWorld world;
  struct Case {
    std::string content;
    std::string expected;
  };
  // Repeated byte order marks at the start are dropped before Unicode white space is trimmed,
  // while a mark at the end stays. One bad sequence, such as an overlong form or an encoded
  // surrogate, empties the whole result.
  const Case cases[] = {
      {"\xEF\xBB\xBF\xEF\xBB\xBF  abc\n", "abc"},
      {"\xEF\xBB\xBF", ""},
      {"\t\u00A0\u3000 mot \u2029", "mot"},
      {"a b", "a b"},
      {"\xFF\xFEz", ""},
      {"ok\xC0\xAF", ""},
      {"\xED\xA0\x80", ""},
      {"x\xEF\xBB\xBF", "x\xEF\xBB\xBF"},
  };
  for (const auto& c : cases) {
    const fs::path p = world.root() / "state.txt";
    test::write_file(p, c.content);
    EXPECT_EQ(read_text_file(p), c.expected) << c.content;
  }
  // A missing file reads the same as an empty one, so a caller cannot tell them apart by the
  // result.
  EXPECT_EQ(read_text_file(world.root() / "missing.txt"), "");
}

TEST(Files, Sha256OfFiles) {
  test::TestWorld world;
  test::write_file(world.root() / "empty", "");
  // The digest is expected in upper-case hex, so a comparison with lower-case text has to allow
  // for that.
  EXPECT_EQ(*sha256_file_hex(world.root() / "empty"),
            "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855");
  // Larger than one read buffer.
  test::write_file(world.root() / "abc", std::string(20000, 'a'));
  const auto d = sha256_file_hex(world.root() / "abc");
  ASSERT_TRUE(d);
  EXPECT_EQ(d->size(), 64u);
  EXPECT_EQ(*d, "CC17FAAAD36649C4603DDA4D8FF97CB149722AF0BCAC0746305A2134AD2D0B97");
  const auto missing = sha256_file_hex(world.root() / "missing");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().os_error(), ENOENT);
}

TEST(PlatformFile, ReadToEndFromThePositionWithinTheLimit) {
  test::TestWorld world;
  struct Case {
    std::string content;
    uint64_t from;
    size_t max;
    bool fits;
  };
  const std::string big(100'000, 'b');
  // The limit counts bytes from the position, not from the start: "abcd" from 1 with a limit of 2
  // has three bytes left and fails, while from 2 it fits. Starting past the end, as with "x" from
  // 5, is a read of nothing and succeeds.
  const Case cases[] = {
      {"", 0, 0, true},        {"abc", 0, 3, true},        {"abcd", 0, 3, false},
      {"abcd", 2, 2, true},    {"abcd", 1, 2, false},      {big, 0, big.size(), true},
      {big, 0, 99'999, false}, {big, 99'000, 1'000, true}, {"x", 5, 0, true},
  };
  for (const auto& c : cases) {
    const fs::path p = world.root() / "read.bin";
    test::write_file(p, c.content);
    auto file = platform::open_read(p);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->seek(c.from));
    // The text already there shows that the read appends and does not clear the string.
    std::string out = "kept:";
    const Status read = file->read_to_end(out, c.max);
    // substr throws when the start lies beyond the end, hence the test for "x" from 5.
    const std::string rest = c.from < c.content.size() ? c.content.substr(c.from) : "";
    SCOPED_TRACE(c.content.substr(0, 8) + " from " + std::to_string(c.from));
    if (c.fits) {
      ASSERT_TRUE(read);
      EXPECT_EQ(out, "kept:" + rest);
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().os_error(), EFBIG);
      EXPECT_EQ(out.size(), 5 + c.max + 1);  // read no further than one byte past the limit
    }
  }
}

TEST(PlatformFile, ReadToEndOfAStreamThatOutgrowsItsSize) {
  // A pipe has no size, so the read grows its buffer as the bytes come.
  test::TestWorld world;
  const fs::path pipe = world.root() / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string sent(70'000, 'p');
  // Opening a FIFO blocks until the other end is opened too, so the writer needs its own thread.
  std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << sent; });
  auto file = platform::open_read(pipe);
  ASSERT_TRUE(file);
  std::string out;
  EXPECT_TRUE(file->read_to_end(out, sent.size()));
  // Joined after the read, since 70,000 bytes are more than a Linux pipe holds by default and the
  // writer can finish only while someone reads.
  writer.join();
  EXPECT_EQ(out, sent);
}

TEST(PlatformFile, ExistsNoFollow) {
  test::TestWorld world;
  const fs::path root = world.root();
  test::write_file(root / "file", "x");
  fs::create_symlink(root / "nowhere", root / "dangling");
  // A dangling link counts as existing because the link itself is looked at. A path that runs
  // through a plain file, as in file/x, is a plain no and not an error.
  const std::pair<fs::path, bool> cases[] = {
      {root / "file", true},     {root / "dangling", true},   {root, true},
      {root / "missing", false}, {root / "missing/x", false}, {root / "file/x", false},
  };
  for (const auto& [path, exists] : cases) {
    const auto got = platform::exists_no_follow(path);
    ASSERT_TRUE(got) << path;
    EXPECT_EQ(*got, exists) << path;
  }
}

}  // namespace
}  // namespace avrel
