#pragma once
// The sound a clip carries, as the render hands it to the writer.

#include <string>

namespace tools {

// The track that drove the render, cut to the clip's length.
struct ClipAudio {
	std::string file;
	double seconds = 0.0;
};

}  // namespace tools
