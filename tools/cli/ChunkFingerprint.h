#pragma once
// What a range render's chunk carries so `emberlich join` can tell the chunks of one render from
// look-alikes: a fingerprint of everything that decides its pixels.

#include "tools/audio/RenderAudio.h"
#include "tools/cli/ClipValues.h"
#include "tools/cli/RenderOptions.h"

#include <string>

namespace tools {

// Of the whole clip, not the range, so every chunk of one render has the same: its size, rate,
// warm-up, tempo and loop, every parameter's value at every frame (settings, ramps, keys, the
// track's maps), the beat at every frame drawn (warm-up included), and the plugin module's bytes.
// `loopBlend` is the loop's crossfade in frames, 0 without --loop.
std::string chunkFingerprint(const RenderOptions& options, const ClipValues& values, const audio::RenderAudio* track,
	long loopBlend, const std::string& pluginFile);

}  // namespace tools
