/*
 * Hashes a render's settings, then its parameter values frame by frame, then the track's beats and
 * the plugin file, into one hex string. The order of these steps is part of the result, so
 * changing it changes every fingerprint.
 */
#include "tools/cli/ChunkFingerprint.h"

#include "tools/base/Fingerprint.h"

#include <vector>

namespace tools {

std::string chunkFingerprint(const RenderOptions& options, const ClipValues& values, const audio::RenderAudio* track,
	long loopBlend, const std::string& pluginFile)
{
	Fingerprint print;
	print.addValue(options.size.width);
	print.addValue(options.size.height);
	print.addValue(options.frame.fps);
	print.addValue(options.frames);
	const long warmUp = options.frame.warmUpFrames();
	print.addValue(warmUp);
	// Presence is added apart from the value, so no tempo differs from a tempo of 0.
	print.addValue(options.frame.bpm.has_value());
	print.addValue(options.frame.bpm.value_or(0.0f));
	print.addValue(options.loop);
	print.addValue(loopBlend);
	std::vector<float> frameValues;
	for (long frame = 0; frame < options.frames; ++frame) {
		values.at(frame, &frameValues);
		print.add(frameValues.data(), frameValues.size() * sizeof(float));
	}
	// Starts before the clip: 30 warm-up frames at 60 fps begin at -0.5 seconds. Without a track
	// the loop adds nothing.
	for (long frame = -warmUp; track && frame < options.frames; ++frame) {
		const std::optional<BeatCue> beat = track->beatAt(values.seconds(frame));
		print.addValue(beat.has_value());
		print.addValue(beat ? beat->bpm : 0.0f);
		print.addValue(beat ? beat->barPhase : 0.0f);
	}
	// A module that cannot be read again still rendered; its name stands in for its bytes.
	if (!print.addFile(pluginFile))
		print.addText(pluginFile);
	return print.hex();
}

}  // namespace tools
