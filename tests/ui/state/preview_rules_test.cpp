/*
 * Checks the avatar preview from the catalog entry to the picture on screen. An avatar's barcode
 * is hashed into a key, the key finds a compiled JPEG sheet of twenty frames, and a worker decodes
 * that sheet into a message which the window turns into a texture. Rotation picks the frame to
 * show, and zoom is kept beside it; both go back to their defaults when another avatar is picked.
 * Results are matched by key and by request number, so a late one cannot replace the avatar in
 * view. The last tests read the compiled table itself and look for a colour mark in each frame.
 */
#include "ui/preview_rules.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_world.h"
#include "ui/compiled_assets.h"
#include "ui/embedded_image.h"
#include "ui/workers.h"
#include "worker_link.h"

namespace avrel {
namespace {

using nlohmann::json;
using test::AppWorld;

// The digest of no input, which preview_key gives for an entry without a text barcode. No picture
// is found under it.
constexpr const char* kEmptyDigest =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(PreviewRules, KeyIsTheLowerCaseDigestOfTheBarcodesBytes) {
  EXPECT_EQ(preview_key({{"barcode", "abc"}}),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(preview_key({{"barcode", "Étudiante"}}).size(), 64u);
  // A number, a missing field, a null and a bare text all count as having no barcode; none of them
  // is an error.
  for (const json& no_text : {json{{"barcode", 12}}, json{{"name", "x"}}, json(), json("abc")})
    EXPECT_EQ(preview_key(no_text), kEmptyDigest) << no_text;
}

TEST(PreviewRules, FrameOfTheTurn) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float rotation;
    int frame;
  };
  // The rotation is rounded with halves away from zero, then wrapped into 0 to 19: -2.5 becomes
  // -3, then 17, and 39.6 becomes 40, then 0. Values beyond the int range stop at its ends first:
  // 2147483647 leaves 7, and -2147483648 leaves -8, so 12. NaN gives 0.
  const Case cases[] = {
      {0, 0},     {-1, 19},     {2.5f, 3},   {-2.5f, 17}, {20, 0},
      {0.49f, 0}, {0.5f, 1},    {-0.5f, 19}, {39.6f, 0},  {nan, 0},
      {1e10f, 7}, {-1e10f, 12}, {inf, 7},    {-inf, 12},  {-20.4f, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(preview_frame(c.rotation), c.frame) << c.rotation;
}

TEST(PreviewRules, FrameAreaIsItsColumnAndRowOfTheSheet) {
  struct Case {
    int frame;
    SheetArea area;
  };
  // Five columns by four rows, filled row by row. Frame 7 is column 2 of row 1, so it spans 0.4 to
  // 0.6 across and 0.25 to 0.5 down.
  const Case cases[] = {{0, {0, 0, 0.2f, 0.25f}},
                        {3, {0.6f, 0, 0.8f, 0.25f}},
                        {7, {0.4f, 0.25f, 0.6f, 0.5f}},
                        {19, {0.8f, 0.75f, 1, 1}}};
  for (const Case& c : cases) {
    const SheetArea a = preview_frame_area(c.frame);
    EXPECT_FLOAT_EQ(a.u0, c.area.u0) << c.frame;
    EXPECT_FLOAT_EQ(a.v0, c.area.v0) << c.frame;
    EXPECT_FLOAT_EQ(a.u1, c.area.u1) << c.frame;
    EXPECT_FLOAT_EQ(a.v1, c.area.v1) << c.frame;
  }
}

class PreviewPointerRules : public AppWorld {};

TEST_F(PreviewPointerRules, DragTurnsAndTheWheelZoomsOnlyOverTheZone) {
  struct Case {
    const char* what;
    // Each entry reads: over the zone, dragging, horizontal movement in points, wheel notches.
    std::vector<PreviewPointer> frames;
    float rotation;
    float zoom;
  };
  // Fourteen points of drag turn by one frame, so 60 + 80 points give 10. From zoom 1 a notch adds
  // or takes 0.2, held between 0.7 and 2.4: four notches down would give 0.2 and stop at 0.7. A
  // drag goes on outside the zone, while the wheel needs the pointer over it.
  const Case cases[] = {
      {"a 140-point drag right", {{true, true, 60, 0}, {true, true, 80, 0}}, 10, 1},
      {"a drag left", {{true, true, -28, 0}}, -2, 1},
      {"a drag that left the zone", {{false, true, 14, 0}}, 1, 1},
      {"hovering without a drag", {{true, false, 30, 0}}, 0, 1},
      {"one notch up", {{true, false, 0, 1}}, 0, 1.2f},
      {"one notch down", {{true, false, 0, -1}}, 0, 0.8f},
      {"far up", {{true, false, 0, 5}, {true, false, 0, 5}}, 0, 2.4f},
      {"far down", {{true, false, 0, -4}}, 0, 0.7f},
      {"the wheel outside the zone", {{false, false, 0, 3}, {false, true, 0, -3}}, 0, 1},
  };
  for (const Case& c : cases) {
    app.preview_rotation = 0;
    app.preview_zoom = 1;
    for (const PreviewPointer& p : c.frames) preview_pointer(app, p);
    EXPECT_FLOAT_EQ(app.preview_rotation, c.rotation) << c.what;
    EXPECT_FLOAT_EQ(app.preview_zoom, c.zoom) << c.what;
  }
  EXPECT_EQ(preview_frame(10), 10);

  app.preview_rotation = 0;
  // One step back from 0 wraps to frame 19; the two steps forward then pass 0 and end on 1.
  turn_preview(app, -1);
  EXPECT_EQ(preview_frame(app.preview_rotation), 19);
  turn_preview(app, 1);
  turn_preview(app, 1);
  EXPECT_EQ(preview_frame(app.preview_rotation), 1);
}

// The compiled catalog in use, as the window opens with it.
class PreviewRequest : public AppWorld {
 protected:
  // The compiled sheets are keyed by this catalog's barcodes, so another catalog could leave
  // avatars without a picture.
  PreviewRequest() { app.catalog = json::parse(compiled_catalog()); }

  std::string key_of(uint64_t index) { return preview_key(app.catalog["avatars"][index]); }

  // Frames, each asking for the shown avatar's picture as the page does, until one is shown.
  void await_picture() {
    // The decode runs on a worker, so several frames may pass before its message is applied.
    // Asking again for the same avatar on each frame does not decode it again.
    ASSERT_TRUE(test::eventually([&] {
      request_preview(app, toolkit);
      frame();
      return app.preview_texture.has_value();
    }));
  }

  size_t avatar_uploads() {
    size_t n = 0;
    for (const auto& upload : toolkit.fake_textures().uploads) n += upload.name == "avatar";
    return n;
  }
};

TEST_F(PreviewRequest, PickingAnAvatarShowsItsSheetAndAnotherClearsAndResets) {
  app.avatar_index = 0;
  request_preview(app, toolkit);
  EXPECT_EQ(app.preview_key, key_of(0));
  EXPECT_FALSE(app.preview_texture);
  await_picture();
  // Five columns by four rows of 384-pixel frames.
  EXPECT_EQ(app.preview_texture->width, 1920u);
  EXPECT_EQ(app.preview_texture->height, 1536u);
  EXPECT_EQ(toolkit.fake_textures().uploads.back().name, "avatar");
  const TextureHandle first = *app.preview_texture;

  // Values away from the defaults, so that both keeping the rotation for the same avatar and the
  // reset for another can be seen.
  app.preview_rotation = 7.5f;
  app.preview_zoom = 2;
  request_preview(app, toolkit);  // the same avatar: nothing changes
  EXPECT_EQ(app.preview_texture, first);
  EXPECT_FLOAT_EQ(app.preview_rotation, 7.5f);

  app.avatar_index = 5;
  request_preview(app, toolkit);
  EXPECT_EQ(app.preview_key, key_of(5));
  EXPECT_FALSE(app.preview_texture);
  EXPECT_EQ(toolkit.fake_textures().live.count(first.id), 0u);  // released at once
  EXPECT_FLOAT_EQ(app.preview_rotation, 0);
  EXPECT_FLOAT_EQ(app.preview_zoom, 1);
  await_picture();
  EXPECT_NE(app.preview_texture, first);
}

TEST_F(PreviewRequest, DecodesBesideABusyJobWithoutTouchingIt) {
  app.busy = true;
  app.status_text = "Installation…";
  app.avatar_index = 4;
  // The picture arrives although busy is set: the decode is not held to the one-job rule, and it
  // sends no JobDone, which would have ended the running job.
  await_picture();
  EXPECT_TRUE(app.busy);
  EXPECT_EQ(app.status_text, "Installation…");
  EXPECT_EQ(avatar_uploads(), 1u);
}

TEST_F(PreviewRequest, AnIndexBeyondTheCatalogShowsTheLastAvatar) {
  app.avatar_index = 400;
  request_preview(app, toolkit);
  EXPECT_EQ(app.preview_key, key_of(app.catalog["avatars"].size() - 1));
}

TEST_F(PreviewRequest, ABAShowsAAndDropsBsLateResult) {
  app.avatar_index = 1;
  request_preview(app, toolkit);
  const std::string a = app.preview_key;
  app.avatar_index = 2;
  request_preview(app, toolkit);
  const std::string b = app.preview_key;
  app.avatar_index = 1;
  request_preview(app, toolkit);
  await_picture();
  EXPECT_EQ(app.preview_key, a);
  const TextureHandle shown = *app.preview_texture;

  // B's result is fed in by hand, because its own decode may have been superseded and have sent
  // nothing. Its key is not the one now asked for, so it must neither replace nor release A's
  // texture.
  apply_now(msg::Preview{b, decode_embedded_image(*preview_picture(b))});
  EXPECT_EQ(app.preview_texture, shown);
  EXPECT_EQ(toolkit.fake_textures().live.count(shown.id), 1u);
}

TEST_F(PreviewRequest, AnAvatarWithoutASheetKeepsThePlaceholder) {
  app.catalog = test::FakeBackend::sample_catalog();  // only PolyBlank of it is compiled in
  app.avatar_index = 1;
  request_preview(app, toolkit);
  EXPECT_EQ(app.preview_key, key_of(1));
  EXPECT_FALSE(preview_picture(app.preview_key));
  // The absence of a picture cannot be waited for, so a fixed number of frames gives a wrongly
  // started decode the chance to show up.
  for (int i = 0; i < 20; ++i) {
    request_preview(app, toolkit);
    frame();
  }
  EXPECT_FALSE(app.preview_texture);
  EXPECT_EQ(avatar_uploads(), 0u);

  app.catalog = json::object();  // no avatars: the empty input's digest, no sheet either
  // avatar_index is still 1 here, so the missing list has to be handled before any entry is read.
  request_preview(app, toolkit);
  EXPECT_EQ(app.preview_key, kEmptyDigest);
}

TEST(PreviewDecode, OnlyTheLatestRequestDecodes) {
  const PreviewPicture& sheet = preview_pictures().front();
  // Holds the number of the newest request. Request 2 is behind it and ends without decoding;
  // request 3 equals it and goes through.
  std::atomic<uint64_t> latest{3};
  test::WorkerLink worker;
  job_decode_preview(worker.sender(), worker.redraw(), std::string(sheet.key), sheet.jpeg, latest,
                     2);
  EXPECT_TRUE(worker.messages().empty());

  job_decode_preview(worker.sender(), worker.redraw(), std::string(sheet.key), sheet.jpeg, latest,
                     3);
  auto messages = worker.messages();
  ASSERT_EQ(test::kinds(messages), std::vector<std::string>{"Preview"});
  const auto& preview = std::get<msg::Preview>(messages.front());
  EXPECT_EQ(preview.key, sheet.key);
  EXPECT_EQ(preview.image.width, 1920u);
  // One redraw over both calls, so the outdated request did not ask for one either.
  EXPECT_EQ(worker.redraws, 1);
}

TEST(PreviewPictures, OneEntryPerCompiledAvatarInKeyOrderTwoPairsSharing) {
  std::set<std::string> catalog_keys;
  const json catalog = json::parse(compiled_catalog());
  for (const json& avatar : catalog["avatars"]) catalog_keys.insert(preview_key(avatar));
  const auto table = preview_pictures();
  ASSERT_EQ(table.size(), 52u);
  std::set<std::string> table_keys;
  // Grouped by the address of the bytes, not by their content: two keys fall together when their
  // entries point at the same stored sheet.
  std::map<const char*, std::vector<std::string_view>> by_sheet;
  for (size_t i = 0; i < table.size(); ++i) {
    // Strictly rising, which also rules out a duplicate key.
    if (i > 0) EXPECT_LT(table[i - 1].key, table[i].key);
    table_keys.insert(std::string(table[i].key));
    by_sheet[table[i].jpeg.data()].push_back(table[i].key);
    EXPECT_EQ(preview_picture(table[i].key)->data(), table[i].jpeg.data());
  }
  EXPECT_EQ(table_keys, catalog_keys);
  // 48 sheets with one key and 2 sheets with two keys make up the 52 entries.
  EXPECT_EQ(by_sheet.size(), 50u);
  size_t pairs = 0;
  for (const auto& [bytes, keys] : by_sheet) {
    if (keys.size() == 1) continue;
    ASSERT_EQ(keys.size(), 2u);
    ++pairs;
    EXPECT_EQ(*preview_picture(keys[0]), *preview_picture(keys[1]));
  }
  EXPECT_EQ(pairs, 2u);
  EXPECT_FALSE(preview_picture(kEmptyDigest));
  // A key short of its last character finds nothing, so the lookup does not match by prefix.
  EXPECT_FALSE(preview_picture(std::string(table[0].key).substr(0, 63)));
}

// The patch in each frame's top-left corner: three levels per channel, 9 × red + 3 × green +
// blue level.
int patch_frame(const RgbaImage& sheet, int column, int row) {
  // The levels are 100 apart and the tolerance below is 30, so the accepted ranges cannot overlap
  // and small JPEG colour errors still read correctly. Frame 19 is 2 × 9 + 0 × 3 + 1: red 240,
  // green 40, blue 140.
  constexpr int kLevels[3] = {40, 140, 240};
  const size_t x = size_t(column) * 384 + 56, y = size_t(row) * 384 + 56;
  const uint8_t* p = &sheet.pixels[(y * sheet.width + x) * 4];
  int frame = 0;
  for (int c = 0; c < 3; ++c) {
    int level = -1;
    for (int l = 0; l < 3; ++l)
      if (std::abs(p[c] - kLevels[l]) <= 30) level = l;
    // A colour between the levels gives -1, which equals no frame number and so fails the
    // comparison.
    if (level < 0) return -1;
    frame = frame * 3 + level;
  }
  return frame;
}

TEST(PreviewPictures, EverySheetDecodesWithEachFramesPatchAtItsColumnAndRow) {
  std::set<const char*> seen;
  for (const PreviewPicture& picture : preview_pictures()) {
    // Avatars that share a sheet point at the same bytes, so each sheet is decoded once.
    if (!seen.insert(picture.jpeg.data()).second) continue;
    ASSERT_EQ(picture.jpeg.substr(0, 3), std::string_view("\xFF\xD8\xFF"));
    auto sheet = decode_compiled_picture(picture.jpeg);
    ASSERT_TRUE(sheet) << picture.key;
    ASSERT_EQ(sheet->width, 1920u);
    ASSERT_EQ(sheet->height, 1536u);
    for (int f = 0; f < kPreviewFrames; ++f)
      EXPECT_EQ(patch_frame(*sheet, f % 5, f / 5), f) << picture.key << " frame " << f;
  }
  EXPECT_EQ(seen.size(), 50u);
}

}  // namespace
}  // namespace avrel
