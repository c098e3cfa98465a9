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
	// the first frame. With `range`, a clip is written as a chunk that joins others, and a
	// sequence's files keep their numbers in the whole clip.
	static std::unique_ptr<FrameWriter> open(const OutputPath& output, ImageSize size, double fps, std::string* error,
		const ClipAudio* audio = nullptr, const ClipRange* range = nullptr);

	// One frame as read back from GL: rows bottom-up, premultiplied RGBA8.
	bool write(const std::vector<std::uint8_t>& glPixels, std::string* error);
	// Publishes a clip; a no-op for PNGs, which are whole once written.
	bool finish(std::string* error);
	// Drops a clip, leaving nothing of it; PNGs already written stay, each whole.
	void abandon();

	// Frames written so far.
	int written() const { return written_; }

private:
	FrameWriter(const OutputPath& output, ImageSize size, long firstNumber)
		: output_(output), size_(size), firstNumber_(firstNumber) {}

	OutputPath output_;
	ImageSize size_;
	long firstNumber_;  // a sequence's number for the first frame written
	int written_ = 0;
	std::unique_ptr<VideoPipe> video_;
};

}  // namespace tools
