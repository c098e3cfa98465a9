#pragma once
// A noise volume made in a test: a repeating, trilinearly filtered, single-level GL_R8 3D
// texture of side^3 texels, like the plugin's own, so shader tests can choose the noise.

#include "fx/gl/GlHeaders.h"

#include <cstdint>
#include <functional>
#include <vector>

class TestNoiseTexture {
public:
	// `texels` holds side^3 bytes, x fastest. Leaves the active unit, its 3D binding and the
	// unpack alignment as they were.
	TestNoiseTexture(int side, const std::vector<std::uint8_t>& texels);
	~TestNoiseTexture();
	TestNoiseTexture(const TestNoiseTexture&) = delete;
	TestNoiseTexture& operator=(const TestNoiseTexture&) = delete;

	GLuint name() const { return name_; }

	// Runs `draw` with the volume bound on unit 0, where the flame program reads uNoise; the
	// previous unit and binding come back afterwards.
	void withBound(const std::function<void()>& draw) const;

private:
	GLuint name_ = 0;
};
