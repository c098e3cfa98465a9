#pragma once
// The sound a clip carries: the track that drove the render, cut to the clip's length and
// encoded as its container expects.

#include "tools/OutputPath.h"

#include <string>
#include <vector>

namespace tools::audio {

struct ClipAudio {
	std::string file;
	double seconds = 0.0;  // the clip's length: the track is cut there
};

// False for GIF, which has no sound.
bool clipTakesAudio(const OutputPath& output);

// ffmpeg's arguments for the track as its second input, after the frames on standard input.
std::vector<std::string> clipAudioInput(const ClipAudio& audio);
// ffmpeg's output arguments that put the track in the clip beside the frames.
std::vector<std::string> clipAudioEncoding(const OutputPath& output);

}  // namespace tools::audio
