#pragma once
// Draws a whole program over an RGBA32F target made with the toolkit's own RenderTarget and
// DrawState, and reads every pixel back, for tests of complete shader programs.

#include "fx/gl/DrawState.h"

#include <functional>

// `draw` gets the draw state with the target bound, its viewport set and blending off; it makes
// its program current, sets inputs and calls drawFullscreen. `rgba` receives width * height * 4
// floats, row 0 at the bottom. Framebuffer, viewport, program and vertex array come back as
// they were; everything made here is deleted again.
void drawToFloatTarget(int width, int height, float* rgba, const std::function<void(fx::gl::DrawState&)>& draw);
