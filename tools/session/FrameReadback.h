#pragma once
// Frames read back through a pair of pixel-pack buffers. start() queues the copy of the frame
// just drawn into one buffer and returns at once; take() hands over the oldest frame started,
// mapping its buffer once the copy is done. On a GPU the copy of one frame then runs while the
// next one draws; on a software driver it costs what a plain read does. Needs the context
// current for every call, and leaves the GL bindings and pack state as they were.

#include "host/HostFramebuffer.h"

#include <cstdint>
#include <vector>

namespace tools {

class FrameReadback {
public:
	FrameReadback(int width, int height);
	~FrameReadback();

	FrameReadback(const FrameReadback&) = delete;
	FrameReadback& operator=(const FrameReadback&) = delete;

	// Starts reading `target` back. At most two frames are in flight: take one before a third.
	void start(const host::HostFramebuffer& target);
	// The oldest frame started and not yet taken: rows bottom-up, RGBA8. False when none is.
	bool take(std::vector<std::uint8_t>* pixels);

private:
	std::size_t bytes_;
	int width_;
	int height_;
	unsigned int buffers_[2] = { 0, 0 };
	void* fences_[2] = { nullptr, nullptr };
	int next_ = 0;      // the buffer the next start() fills
	int inFlight_ = 0;  // started and not yet taken
};

}  // namespace tools
