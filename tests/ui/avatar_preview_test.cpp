/*
 * Checks the avatar preview of the character page: where it lies, what it paints, and how a drag,
 * the wheel and the turn buttons change it. The fixture runs single frames with a made-up pointer,
 * then reads turn, zoom and texture from `app` and the painted result from the toolkit's draw
 * lists. Tests of the picture call show_picture first, which uploads a small texture directly and
 * so waits for no decode. The last test also runs frames until a real decode has come back.
 */
#include "ui/view/pages/avatar_preview.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "panel_driver.h"
#include "ui/character_rules.h"
#include "ui/compiled_assets.h"
#include "ui/preview_rules.h"
#include "ui/view/glyphs.h"
#include "ui/view/palette.h"

namespace avrel {
namespace {

using nlohmann::json;
using test::at;
using test::held;
using test::pressed;
using test::released;
using view::Rect;

constexpr const char* kHint = "Glisser pour tourner   ·   Molette pour zoomer";

// The character page of a signed-out window over the compiled catalog, its first avatar shown.
class AvatarPreview : public test::PanelDriver {
 protected:
  AvatarPreview() {
    app.page = Page::Character;
    app.catalog = json::parse(compiled_catalog());
  }

  // The picture as if its decode had come back: the request is made by the first frame.
  void show_picture() {
    // The point (5, 400) lies left of the left panel, so this frame hovers neither the drag zone
    // nor a button.
    frame(at(5, 400));
    // A failed ASSERT leaves this helper only, not the test that called it: the upload is then
    // skipped and preview_texture stays as it was.
    ASSERT_EQ(app.preview_key, preview_key(shown_avatar(app)));
    app.preview_texture = toolkit.textures().upload("avatar", test::picture(20, 16));
  }

  // The draw command that shows the preview texture, and the corner of its first vertex.
  struct Drawn {
    ImVec4 clip;
    ImDrawVert first;
  };
  // Finds the picture by its texture id, so preview_texture must be set before the call. Nothing
  // is returned when no command with elements uses that texture.
  std::optional<Drawn> drawn_picture() const {
    const auto id = reinterpret_cast<ImTextureID>(uintptr_t(app.preview_texture->id));
    for (const ImDrawList* list : lists()) {
      for (const ImDrawCmd& cmd : list->CmdBuffer) {
        if (cmd.TextureId != id || cmd.ElemCount == 0) continue;
        // Indices count from the command's own VtxOffset, so both are added to reach the vertex;
        // the index alone could name a vertex of another command.
        const ImDrawIdx first = list->IdxBuffer[int(cmd.IdxOffset)];
        return Drawn{cmd.ClipRect, list->VtxBuffer[int(cmd.VtxOffset + first)]};
      }
    }
    return std::nullopt;
  }

  view::PointerFrame wheel_at(float x, float y, float notches) {
    view::PointerFrame p = at(x, y);
    p.wheel = notches;
    return p;
  }
};

TEST_F(AvatarPreview, GeometryFollowsTheWindow) {
  // Here s = 297.92, so the area runs from x = 340.92 to 755.08, centred on 548. The drag zone is
  // 40 points narrower on each side.
  const float s = 0.28f * (1140 - 76);
  EXPECT_EQ(view::preview_area(1140, 760), (Rect{43 + s, 180, 1140 - 87 - s, 594}));
  EXPECT_EQ(view::preview_drag_zone(1140, 760), (Rect{83 + s, 180, 1140 - 127 - s, 594}));
  // aw = 414.16 against a height of 414: the height decides the square's side, if barely.
  const float aw = 1140 - 130 - 2 * s;
  const Rect square = view::preview_square(1140, 760, 1);
  EXPECT_FLOAT_EQ(square.right - square.left, 414);  // ah = 414 is the smaller side
  EXPECT_FLOAT_EQ((square.left + square.right) / 2, 548);
  EXPECT_FLOAT_EQ((square.top + square.bottom) / 2, 387);
  const Rect wide = view::preview_square(1600, 700, 2.4f);
  // At 1600 × 700 the area is 354 high, so zoom 2.4 gives a side of 849.6, more than the area can
  // show.
  EXPECT_FLOAT_EQ(wide.bottom - wide.top, 354 * 2.4f);
  const Rect right = view::turn_button_rect(1, 1140, 760);
  EXPECT_FLOAT_EQ((right.left + right.right) / 2, 548 + aw / 2 - 21);
  EXPECT_FLOAT_EQ(right.right - right.left, 35);
  const Rect left = view::turn_button_rect(-1, 1140, 760);
  EXPECT_FLOAT_EQ((left.left + left.right) / 2, 548 - aw / 2 + 21);
}

TEST_F(AvatarPreview, PlaceholderUntilThePictureThenTheTurnsFrameClippedToTheArea) {
  frame(at(5, 400));
  EXPECT_TRUE(painted_text("Aperçu du catalogue", 15));
  EXPECT_TRUE(painted_text(kHint, 13));
  EXPECT_TRUE(painted_glyph(view::glyph::kChevronLeft, 14));
  EXPECT_TRUE(painted_glyph(view::glyph::kChevronRight, 14));

  show_picture();
  struct Case {
    float rotation, zoom;
    float u0, v0;
  };
  // The sheet holds 20 frames, five across and four down. Turn -1 wraps to frame 19, column 4 of
  // row 3, hence (0.8, 0.75); 2.5 rounds up to frame 3; 7 is column 2 of row 1.
  const Case cases[] = {
      {0, 1, 0, 0}, {-1, 1, 0.8f, 0.75f}, {2.5f, 2.4f, 0.6f, 0}, {7, 0.7f, 0.4f, 0.25f}};
  const Rect area = view::preview_area(w, h);
  for (const Case& c : cases) {
    app.preview_rotation = c.rotation;
    app.preview_zoom = c.zoom;
    frame(at(5, 400));
    EXPECT_FALSE(painted_text("Aperçu du catalogue", 15));
    EXPECT_TRUE(painted_text(kHint, 13));
    const auto picture = drawn_picture();
    ASSERT_TRUE(picture) << c.rotation;
    const Rect square = view::preview_square(w, h, c.zoom);
    EXPECT_FLOAT_EQ(picture->first.pos.x, square.left) << c.rotation;
    EXPECT_FLOAT_EQ(picture->first.pos.y, square.top) << c.rotation;
    EXPECT_FLOAT_EQ(picture->first.uv.x, c.u0) << c.rotation;
    EXPECT_FLOAT_EQ(picture->first.uv.y, c.v0) << c.rotation;
    EXPECT_EQ(picture->first.col, 0xFFFFFFFF);
    // At zoom 2.4 the square is larger than the area and its corner lies outside, so only the clip
    // rectangle keeps the picture off the panels beside it.
    EXPECT_GE(picture->clip.x, area.left);
    EXPECT_GE(picture->clip.y, area.top);
    EXPECT_LE(picture->clip.z, area.right);
    EXPECT_LE(picture->clip.w, area.bottom);
  }
}

TEST_F(AvatarPreview, DragTurnsTheWheelZoomsOverTheZoneAndTheButtonsStepOneFrame) {
  show_picture();
  hover(548, 450);
  EXPECT_EQ(cursor, view::CursorShape::grab);

  frame(pressed(at(548, 450)));
  // The three moves add up to 140 points, and 14 points turn by one frame: 140 / 14 = 10.
  for (float dx : {30.0f, 50.0f, 60.0f}) {
    view::PointerFrame p = held(at(548, 450), 140);
    p.delta_x = dx;
    frame(p);
  }
  frame(released(at(688, 450)));
  EXPECT_FLOAT_EQ(app.preview_rotation, 10);

  frame(wheel_at(548, 450, 1));
  EXPECT_FLOAT_EQ(app.preview_zoom, 1.2f);
  // A notch is worth 0.2. Ten down from 1.2 would pass below zero, and twenty up from 0.7 would
  // reach 4.7, so both runs end on the limits, 0.7 and 2.4.
  for (int i = 0; i < 10; ++i) frame(wheel_at(548, 450, -1));
  EXPECT_FLOAT_EQ(app.preview_zoom, 0.7f);
  for (int i = 0; i < 10; ++i) frame(wheel_at(548, 450, 2));
  EXPECT_FLOAT_EQ(app.preview_zoom, 2.4f);

  // Outside the zone: over the left panel, and over a turn button.
  const Rect right = view::turn_button_rect(1, w, h);
  const float bx = (right.left + right.right) / 2, by = (right.top + right.bottom) / 2;
  for (auto [x, y] : {std::pair{150.0f, 400.0f}, std::pair{bx, by}}) {
    hover(x, y);
    // Three notches down would bring the zoom to 1.8 if the wheel counted here.
    frame(wheel_at(x, y, -3));
    EXPECT_FLOAT_EQ(app.preview_zoom, 2.4f) << x;
  }

  hover(bx, by);
  EXPECT_EQ(cursor, view::CursorShape::pointing_hand);
  EXPECT_TRUE(painted(view::kCard, right));
  click(bx, by);
  EXPECT_FLOAT_EQ(app.preview_rotation, 11);
  // The frame of the click already shows the new turn: no other frame may come for seconds.
  ASSERT_TRUE(drawn_picture());
  // Frame 11 is column 1 of row 2.
  EXPECT_FLOAT_EQ(drawn_picture()->first.uv.x, preview_frame_area(11).u0);
  EXPECT_FLOAT_EQ(drawn_picture()->first.uv.y, preview_frame_area(11).v0);
  const Rect left = view::turn_button_rect(-1, w, h);
  click((left.left + left.right) / 2, by);
  click((left.left + left.right) / 2, by);
  EXPECT_FLOAT_EQ(app.preview_rotation, 9);
  hover(5, 400);
  EXPECT_FALSE(painted(view::kCard, right));
  EXPECT_TRUE(painted(view::black_alpha(70), right));
}

TEST_F(AvatarPreview, PickingAnotherAvatarShowsThePlaceholderThenItsSheetWithTurnAndZoomReset) {
  show_picture();
  // The handle is copied because the next frame empties preview_texture, and its id is needed to
  // see that the texture was released too.
  const TextureHandle shown = *app.preview_texture;
  app.preview_rotation = 4;
  app.preview_zoom = 2;
  app.avatar_index = 3;
  frame(at(5, 400));
  EXPECT_FALSE(app.preview_texture);
  EXPECT_EQ(toolkit.fake_textures().live.count(shown.id), 0u);
  EXPECT_FLOAT_EQ(app.preview_rotation, 0);
  EXPECT_FLOAT_EQ(app.preview_zoom, 1);
  EXPECT_TRUE(painted_text("Aperçu du catalogue", 15));

  // Then the new avatar's sheet, once its decode is back.
  ASSERT_TRUE(test::eventually([&] {
    // The decode ends in its own time, so frames are run until one of them takes the result in.
    frame();
    frame(at(5, 400));
    return app.preview_texture.has_value();
  }));
  // The width tells the decoded sheet from the 20-pixel picture uploaded by show_picture.
  EXPECT_EQ(app.preview_texture->width, 1920u);
  EXPECT_FALSE(painted_text("Aperçu du catalogue", 15));
  EXPECT_TRUE(drawn_picture());
}

}  // namespace
}  // namespace avrel
