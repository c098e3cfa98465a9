#pragma once
// The host's framebuffer bindings, viewport and blending as they were when it called us, read
// once at the start of a frame and put back on every way out of it.

#include <cstdint>

namespace fx::gl {

struct HostBindings {
	std::uint32_t drawFramebuffer = 0;
	std::uint32_t readFramebuffer = 0;
	std::int32_t viewport[4] = {0, 0, 0, 0};
	bool blend = false;
	std::int32_t blendEquation[2] = {0, 0};  // colour, alpha
	std::int32_t blendFunc[4] = {0, 0, 0, 0};  // source colour, destination colour, source alpha, destination alpha

	static HostBindings capture();
	void restore() const;
};

}  // namespace fx::gl
