/*
 * Works out how long a loop's crossfade is and blends the held frames into the clip's last ones.
 * loopBlendFrames picks the length, the caller draws and holds that many frames in order, and
 * mixInto then changes the written frames that fall within the crossfade.
 */
#include "tools/output/LoopCrossfade.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tools {
namespace {

std::string secondsText(double seconds)
{
	char text[32];
	std::snprintf(text, sizeof text, "%g s", seconds);
	return text;
}

}  // namespace

std::optional<long> loopBlendFrames(long frames, double fps, std::optional<double> blendSeconds, ImageSize size,
	std::string* error)
{
	if (frames < 2) {
		*error = "--loop: a loop needs at least 2 frames (--frames)";
		return std::nullopt;
	}
	const long defaultCap = std::max(1L, std::lround(kDefaultLoopBlendSeconds * fps));
	// At 30 fps, 90 frames give 22 and 300 frames give the cap of 30. Both bounds are at least 1,
	// so even a clip of 2 frames blends one.
	const long blend = blendSeconds ? std::max(1L, std::lround(*blendSeconds * fps))
									: std::clamp(frames / 4, 1L, defaultCap);
	if (blendSeconds && blend > frames / 2) {
		*error = "--loop-blend: " + secondsText(*blendSeconds) + " is " + std::to_string(blend) + " frames, more than half of the "
			+ std::to_string(frames) + " frames of the clip";
		return std::nullopt;
	}
	// Counted in double so that large sizes cannot overflow. Thirty frames of 1920x1080 take about
	// 0.25 GB.
	const double heldBytes = static_cast<double>(blend) * size.width * size.height * 4.0;
	if (heldBytes > kMaxLoopHeldBytes) {
		char gigabytes[32];
		std::snprintf(gigabytes, sizeof gigabytes, "%.1f", heldBytes / 1e9);
		*error = "--loop: the " + std::to_string(blend) + " frames of the crossfade at " + std::to_string(size.width)
			+ "x" + std::to_string(size.height) + " would take " + gigabytes
			+ " GB of memory; ask for a shorter --loop-blend or a smaller --size";
		return std::nullopt;
	}
	return blend;
}

double loopHeadWeight(long at, long blend)
{
	// A single blended frame is wholly the held one, and the division by zero below is avoided.
	if (blend <= 1)
		return 1.0;
	const double x = static_cast<double>(at) / static_cast<double>(blend - 1);
	return x * x * (3.0 - 2.0 * x);
}

void LoopCrossfade::mixInto(long frame, std::vector<std::uint8_t>* glPixels) const
{
	// With 100 frames and a blend of 20, frame 80 takes held frame 0 and frame 99 takes held frame
	// 19; frame 79 gives -1 and stays as drawn.
	const long at = frame - (frames_ - blend_);
	if (at < 0 || at >= static_cast<long>(held_.size()))
		return;
	const std::vector<std::uint8_t>& head = held_[static_cast<std::size_t>(at)];
	const double weight = loopHeadWeight(at, blend_);
	const std::size_t count = std::min(head.size(), glPixels->size());
	for (std::size_t byte = 0; byte < count; ++byte) {
		// The mix lies between the two bytes, so adding 0.5 and truncating rounds it without
		// passing 255: 10 and 13 at weight 0.5 give 12.
		const double tail = (*glPixels)[byte];
		(*glPixels)[byte] = static_cast<std::uint8_t>(tail + (head[byte] - tail) * weight + 0.5);
	}
}

}  // namespace tools
