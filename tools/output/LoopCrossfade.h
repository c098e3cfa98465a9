#pragma once
// A clip that loops without a jump. The fire never repeats, so a clip's last frame is far from
// its first; a VJ who loops it sees the cut. Here the frames just before the first written one
// are drawn at full size and held, and the clip's last frames are crossfaded into them, so the
// last frame flows into the first as any frame flows into the next:
//
//   drawn    p[0] .. p[C-1]  f[0] .. f[N-C-1]  f[N-C]              ..  f[N-1]
//   written                  f[0] .. f[N-C-1]  mix(f[N-C], p[0])   ..  mix(f[N-1], p[C-1])
//
// p[C-1] is the frame drawn just before f[0], and the weight of p rises smoothly from 0 to 1
// across the C mixed frames. Everything is drawn and written in order, each frame at its
// own clip time, and only the C frames of p are held.

#include "tools/base/ImageSize.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tools {

// The crossfade when --loop-blend does not say: a quarter of the clip, but no more than this,
// so a long clip keeps most of its frames as drawn and the held frames stay few.
constexpr double kDefaultLoopBlendSeconds = 1.0;
// Held frames beyond this would rather be refused than have the system kill the render.
constexpr double kMaxLoopHeldBytes = 2.0 * 1024.0 * 1024.0 * 1024.0;

// Frames in the crossfade of a loop of `frames` frames: `blendSeconds` at `fps` when given,
// else a quarter of the clip up to kDefaultLoopBlendSeconds; at least 1. None with the reason
// when the clip is too short to loop, the crossfade is longer than half the clip, or the held
// frames at `size` would not fit in memory.
std::optional<long> loopBlendFrames(long frames, double fps, std::optional<double> blendSeconds, ImageSize size,
	std::string* error);

// How much of the held frame is in mixed frame `at` of `blend`: smoothstep from 0 on the first
// to 1 on the last, so the mix leaves the drawn frames and arrives at the held ones without a
// step, and the clip's last frame is exactly the one drawn just before its first.
double loopHeadWeight(long at, long blend);

class LoopCrossfade {
public:
	// A loop of `frames` written frames with `blend` frames of crossfade.
	LoopCrossfade(long frames, long blend) : frames_(frames), blend_(blend) {}

	// Frames to draw and hold before the first written one.
	long blendFrames() const { return blend_; }
	// Keeps one of them, in the order drawn: premultiplied RGBA8 as read back from GL.
	void hold(std::vector<std::uint8_t> glPixels) { held_.push_back(std::move(glPixels)); }

	// Written frame `frame`, as drawn: mixed in place with its held frame when among the last
	// `blend`. Premultiplied colour mixes linearly, so the mix is what the two frames laid over
	// each other at those weights would look like, edges and all.
	void mixInto(long frame, std::vector<std::uint8_t>* glPixels) const;

private:
	long frames_;
	long blend_;
	std::vector<std::vector<std::uint8_t>> held_;
};

}  // namespace tools
