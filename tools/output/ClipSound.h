#pragma once
// The sound a clip carries, as the render hands it to the writer.

#include <string>

namespace tools {

// The track that drove the render, cut to the clip's time: `seconds` of it from `start` on.
struct ClipAudio {
	std::string file;
	double seconds = 0.0;
	double start = 0.0;
};

}  // namespace tools
