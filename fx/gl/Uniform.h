#pragma once
// One uniform of one program: its location, looked up once after linking, and the value that
// program last received through it, so a frame sends only what changed. Most values hold still
// from frame to frame, and every glUniform is a call the driver queues and runs.
//
// The record belongs to one program object. A program made anew starts from GL's defaults, so
// its records are made anew with it (locateUniforms), and remember nothing. The program's
// uniforms must be set through its records only, or a remembered value goes stale.

#include <cstdint>

namespace fx::gl {

class Uniform {
public:
	std::int32_t location = -1;  // -1: the program has no such active uniform; nothing is ever sent

	Uniform() = default;
	explicit Uniform(std::int32_t location) : location(location) {}

	// Each sends only a value that differs, bit for bit, from the one last sent; the program
	// must be the current one. Samplers take their texture unit through setInt.
	void setInt(std::int32_t v);
	void setFloat(float x);
	void setVec2(float x, float y);
	void setVec3(float x, float y, float z);
	// Nine floats, column by column.
	void setMat3(const float* m);

private:
	static constexpr std::uint32_t kMaxWords = 9;  // a mat3

	// True, remembering `words`, when they differ from what was last sent (or nothing was).
	bool changed(const void* words, std::uint32_t count);

	std::uint32_t sent_[kMaxWords] = {};
	std::uint32_t sentCount_ = 0;  // words in sent_; 0 until the first send
};

}  // namespace fx::gl
