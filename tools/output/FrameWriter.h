#pragma once
// Where rendered frames go: one PNG, a numbered PNG sequence, or a clip through ffmpeg.

#include "tools/base/ImageSize.h"
#include "tools/output/OutputPath.h"
#include "tools/output/VideoPipe.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

class FrameWriter {
public:
	// A clip starts ffmpeg here, with the sound of `audio` when given; PNGs write nothing until
	// the first frame.
	static std::unique_ptr<FrameWriter> open(const OutputPath& output, ImageSize size, double fps, std::string* error,
		const ClipAudio* audio = nullptr);

	// One frame as read back from GL: rows bottom-up, premultiplied RGBA8.
	bool write(const std::vector<std::uint8_t>& glPixels, std::string* error);
	// Publishes a clip; a no-op for PNGs, which are whole once written.
	bool finish(std::string* error);
	// Drops a clip, leaving nothing of it; PNGs already written stay, each whole.
	void abandon();

	// Frames written so far.
	int written() const { return written_; }

private:
	FrameWriter(const OutputPath& output, ImageSize size) : output_(output), size_(size) {}

	OutputPath output_;
	ImageSize size_;
	int written_ = 0;
	std::unique_ptr<VideoPipe> video_;
};

}  // namespace tools
