// The avatar preview in the launcher's own window: the compiled sheet's frames read back from the
// screen by the colour of their patch, following a pick in the new identity form, turned by an
// xdotool drag and the turn buttons and zoomed by the wheel.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "launcher_process.h"
#include "support/account_world.h"
#include "ui/view/main_panel.h"
#include "ui/view/pages/avatar_preview.h"
#include "ui/view/pages/identity_form.h"

namespace avrel {
namespace {

using test::hex_text;

constexpr const char* kPolyBlank = "c3534c5a-94b2-40a4-912a-24a8506f6c79";

// The patch of frame f: red, green and blue at 40, 140 or 240, f = 9 r + 3 g + b.
uint32_t patch_rgb(int f) {
  constexpr uint32_t kLevels[3] = {40, 140, 240};
  return kLevels[f / 9] << 16 | kLevels[f / 3 % 3] << 8 | kLevels[f % 3];
}

class PreviewWindow : public test::LauncherProcess {
 protected:
  // Signed in, with one character wearing the avatar; on the character page. PolyBlank's sheet
  // is compiled in; the sample catalog's others have none.
  void open_on_character_page(const std::string& avatar = kPolyBlank) {
    world.data_dir();  // made, for the stored sign-in
    test::sign_in_at(backend);
    backend.add_profile(test::kFakeSteamId, test::FakeBackend::sample_character(avatar));
    open(false);
    const view::Rect tab = view::tab_rect(1, float(at.width));
    click(int((tab.left + tab.right) / 2), int((tab.top + tab.bottom) / 2));
  }

  // Signed in with no character: the character page shows the new identity form, whose picker
  // lists the sample catalog, PolyBlank first and picked.
  void open_on_identity_form() {
    world.data_dir();
    test::sign_in_at(backend);
    open(false);
    const view::Rect tab = view::tab_rect(1, float(at.width));
    click(int((tab.left + tab.right) / 2), int((tab.top + tab.bottom) / 2));
  }
  // A click on row i of the picker, in its list view.
  void pick(int row) {
    const view::Rect picker = view::avatar_picker_rect(float(at.width), float(at.height));
    const float pitch = view::kAvatarCellHeight + view::kAvatarCellGapY;
    click(int(picker.left) + 30,
          int(picker.top + pitch * float(row) + view::kAvatarCellHeight / 2));
  }

  // Some pixel of the placeholder's text, #AEC2D3, in its line at the area's centre.
  bool placeholder_in_line() {
    const view::Point c = view::preview_centre(float(at.width), float(at.height));
    const RgbaImage line = display.capture(x(int(c.x) - 70), y(int(c.y) - 8), 140, 16);
    for (size_t i = 0; i + 3 < line.pixels.size(); i += 4) {
      const uint32_t rgb =
          uint32_t(line.pixels[i]) << 16 | uint32_t(line.pixels[i + 1]) << 8 | line.pixels[i + 2];
      if (test::close_to(rgb, 0xAEC2D3, 24)) return true;
    }
    return false;
  }
  bool placeholder_shows() {
    return test::eventually([&] { return placeholder_in_line(); });
  }

  // The centre of the frame's patch on the screen at that zoom.
  std::pair<int, int> patch_centre(float zoom) const {
    const view::Rect square = view::preview_square(float(at.width), float(at.height), zoom);
    const float scale = (square.right - square.left) / 384;
    return {int(square.left + 56 * scale), int(square.top + 56 * scale)};
  }

  // The pixel once it shows that frame's patch (within the JPEG's loss), or what it shows when
  // the wait gives up.
  uint32_t wait_patch(std::pair<int, int> where, int frame) {
    return display.wait_for_pixel(x(where.first), y(where.second), patch_rgb(frame), 12);
  }
  bool shows_patch(std::pair<int, int> where, int frame) {
    return test::close_to(wait_patch(where, frame), patch_rgb(frame), 12);
  }

  void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(150)); }
};

TEST_F(PreviewWindow, DragTurnsTheButtonsStepAndTheWheelZooms) {
  open_on_character_page();
  const auto centre = patch_centre(1);
  ASSERT_TRUE(shows_patch(centre, 0)) << hex_text(pixel(centre.first, centre.second));

  // 140 points to the right, in five moves with the button held: ten frames on.
  move(548, 470);
  pause();
  display.xdotool({"mousedown", "1"});
  pause();
  for (int step = 1; step <= 5; ++step) {
    move(548 + 28 * step, 470);
    pause();
  }
  display.xdotool({"mouseup", "1"});
  EXPECT_TRUE(shows_patch(centre, 10)) << hex_text(pixel(centre.first, centre.second));

  const view::Rect right = view::turn_button_rect(1, float(at.width), float(at.height));
  const view::Rect left = view::turn_button_rect(-1, float(at.width), float(at.height));
  const int by = int((right.top + right.bottom) / 2);
  click(int((right.left + right.right) / 2), by);
  EXPECT_TRUE(shows_patch(centre, 11)) << hex_text(pixel(centre.first, centre.second));
  click(int((left.left + left.right) / 2), by);
  click(int((left.left + left.right) / 2), by);
  EXPECT_TRUE(shows_patch(centre, 9)) << hex_text(pixel(centre.first, centre.second));

  // One notch up over the picture zooms by 0.2: the patch grows over a point it did not cover.
  const std::pair<int, int> corner{350, 190};
  EXPECT_FALSE(test::close_to(pixel(corner.first, corner.second), patch_rgb(9), 12));
  move(548, 470);
  pause();
  display.xdotool({"click", "4"});
  EXPECT_TRUE(shows_patch(patch_centre(1.2f), 9));
  EXPECT_TRUE(shows_patch(corner, 9)) << hex_text(pixel(corner.first, corner.second));
  display.xdotool({"click", "5"});
  EXPECT_TRUE(shows_patch(centre, 9));
  pause();
  EXPECT_FALSE(test::close_to(pixel(corner.first, corner.second), patch_rgb(9), 12));
}

TEST_F(PreviewWindow, APickInTheIdentityFormShowsThePlaceholderThenThePicture) {
  open_on_identity_form();
  const auto centre = patch_centre(1);
  ASSERT_TRUE(shows_patch(centre, 0)) << hex_text(pixel(centre.first, centre.second));
  EXPECT_FALSE(placeholder_in_line());
  const view::Rect right = view::turn_button_rect(1, float(at.width), float(at.height));
  click(int((right.left + right.right) / 2), int((right.top + right.bottom) / 2));
  ASSERT_TRUE(shows_patch(centre, 1)) << hex_text(pixel(centre.first, centre.second));

  // Marchande has no sheet: the placeholder in the picture's place.
  pick(1);
  EXPECT_TRUE(placeholder_shows());
  EXPECT_FALSE(test::close_to(pixel(centre.first, centre.second), patch_rgb(1), 12));
  // PolyBlank again: its picture, turned back to the first frame.
  pick(0);
  EXPECT_TRUE(shows_patch(centre, 0)) << hex_text(pixel(centre.first, centre.second));
  EXPECT_FALSE(placeholder_in_line());
}

TEST_F(PreviewWindow, AnAvatarWithoutASheetShowsThePlaceholderAndTheZoneItsHand) {
  open_on_character_page("Avrel.Sample.Avatar.Docker");
  EXPECT_TRUE(placeholder_shows());
  const auto centre = patch_centre(1);
  EXPECT_FALSE(test::close_to(pixel(centre.first, centre.second), patch_rgb(0), 12));

  // The pointer: the arrow over the page, the grab hand over the zone, the pointing hand over a
  // turn button.
  move(548, 650);
  pause();
  const uint64_t arrow = display.cursor_digest();
  move(548, 470);
  const uint64_t grab = cursor_other_than(arrow);
  EXPECT_NE(grab, 0u);
  const view::Rect right = view::turn_button_rect(1, float(at.width), float(at.height));
  move(int((right.left + right.right) / 2), int((right.top + right.bottom) / 2));
  const uint64_t hand = cursor_other_than(grab);
  EXPECT_NE(hand, 0u);
  EXPECT_NE(hand, arrow);
}

}  // namespace
}  // namespace avrel
