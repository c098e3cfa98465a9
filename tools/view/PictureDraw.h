#pragma once
// Showing the plugin's frame in the window.

#include "tools/base/ImageSize.h"
#include "tools/session/RenderInstance.h"

namespace tools::view {

// Queues the instance's frame, scaled into the window's picture area (over a checkerboard when
// `checker`), on ImGui's background list.
void drawPicture(const RenderInstance& instance, ImageSize window, bool checker);

}  // namespace tools::view
