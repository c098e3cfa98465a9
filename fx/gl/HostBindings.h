#pragma once
// A frame's host GL state in one block, read once and given back on every way out:
//
//   capture()        what the host has that a frame changes: its framebuffer bindings, its
//                    viewport and whether it blends (four queries; nothing else is asked)
//   setForPasses()   what the passes need that the host may have set otherwise: blending
//                    off, switched only when the host left it on
//   ... the passes bind through DrawState ...
//   restore(draw, cutShort)
//                    what the frame changed, given back: DrawState's bindings undone, the
//                    host's framebuffers and viewport where the passes left them otherwise,
//                    blending on again if setForPasses turned it off
//
// Nothing else in a frame touches this state, so a frame that ends normally has changed nothing
// else. One that an exception cut short (cutShort) may have left anything: then restore puts
// back all it holds, blending off included. Blend equation and factors are never touched:
// while blending is off they do nothing, so the host's stay as it set them.

#include <cstdint>

#include "fx/gl/DrawState.h"

namespace fx::gl {

struct HostBindings {
	std::uint32_t drawFramebuffer = 0;
	std::uint32_t readFramebuffer = 0;
	std::int32_t viewport[4] = {0, 0, 0, 0};
	bool blend = false;

	static HostBindings capture();
	// The passes replace pixels; blending the host left on would pile each frame onto the last.
	void setForPasses() const;
	void restore(DrawState& draw, bool cutShort) const;
};

}  // namespace fx::gl
