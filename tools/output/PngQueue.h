#pragma once
// PNG files written on a thread of their own while the render thread draws the next frame: the
// straight-alpha conversion and the compression leave the frame's path. Files are written in the
// order they are handed over, each whole or not at all, and at most `depth` frames wait, so
// memory stays flat however long the render.

#include "tools/base/ImageSize.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tools {

class PngQueue {
public:
	explicit PngQueue(std::size_t depth);
	// Stops as stop() does.
	~PngQueue();

	PngQueue(const PngQueue&) = delete;
	PngQueue& operator=(const PngQueue&) = delete;

	// Hands a frame as read back from GL (rows bottom-up, premultiplied RGBA8) to the writer,
	// waiting while `depth` frames wait. False with the error of a file that failed before.
	bool push(std::string path, std::vector<std::uint8_t> glPixels, ImageSize size, std::string* error);
	// Waits until every frame handed over is written. False with the first error.
	bool drain(std::string* error);
	// Drops the frames not yet begun and waits for the one being written. Returns how many
	// files were written: the first ones handed over, in order.
	long stop();

private:
	struct Frame {
		std::string path;
		std::vector<std::uint8_t> glPixels;
		ImageSize size;
	};

	void writeFrames();

	std::size_t depth_;
	std::mutex mutex_;
	std::condition_variable changed_;
	std::deque<Frame> waiting_;
	bool busy_ = false;      // a frame is being written
	bool stopping_ = false;
	long written_ = 0;
	std::string error_;      // the first failure; nothing more is written after it
	std::thread thread_;
};

}  // namespace tools
