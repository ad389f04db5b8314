// The window's theme on the toolkit's dark style.
#pragma once

struct ImGuiStyle;

namespace avrel::view {

// Starts from the dark style and sets the window's colours and sizes. Every colour of the style
// is stored premultiplied, as the renderer blends.
void apply_theme(ImGuiStyle& style);

}  // namespace avrel::view
