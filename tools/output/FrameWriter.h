#pragma once
// Where rendered frames go: one PNG, a numbered PNG sequence, or a clip through ffmpeg.

#include "tools/base/ImageSize.h"
#include "tools/output/OutputPath.h"
#include "tools/output/PngQueue.h"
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

	// One frame as read back from GL: rows bottom-up, premultiplied RGBA8. PNGs are written on
	// a thread of their own (PngQueue) while the next frame draws; false here with the error of
	// one that failed before.
	bool write(const std::vector<std::uint8_t>& glPixels, std::string* error);
	// Publishes a clip, or waits for the last PNGs. False with the error.
	bool finish(std::string* error);
	// Drops a clip, leaving nothing of it; of PNGs, the ones not yet written are dropped and
	// written() says how many were, each whole.
	void abandon();

	// Frames handed over so far; after abandon(), frames written.
	int written() const { return written_; }

private:
	FrameWriter(const OutputPath& output, ImageSize size, long firstNumber)
		: output_(output), size_(size), firstNumber_(firstNumber) {}

	OutputPath output_;
	ImageSize size_;
	long firstNumber_;  // a sequence's number for the first frame written
	int written_ = 0;
	std::unique_ptr<VideoPipe> video_;
	std::unique_ptr<PngQueue> pngs_;
};

}  // namespace tools
