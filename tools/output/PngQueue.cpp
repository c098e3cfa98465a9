/*
 * Writes PNGs on a thread of its own, fed through a bounded queue. One mutex guards the shared
 * state, and one condition variable serves push, drain and the writer, hence notify_all. The first
 * failure stays in error_ and makes later calls to push and drain fail.
 */
#include "tools/output/PngQueue.h"

#include "tools/image/PngFile.h"
#include "tools/image/RgbaImage.h"

#include <algorithm>

namespace tools {

// A depth of 0 is raised to 1, since push would otherwise wait for room that never comes.
PngQueue::PngQueue(std::size_t depth) : depth_(std::max<std::size_t>(depth, 1)), thread_([this] { writeFrames(); })
{
}

PngQueue::~PngQueue()
{
	stop();
}

bool PngQueue::push(std::string path, std::vector<std::uint8_t> glPixels, ImageSize size, std::string* error)
{
	std::unique_lock<std::mutex> lock(mutex_);
	changed_.wait(lock, [this] { return waiting_.size() < depth_ || !error_.empty() || stopping_; });
	if (!error_.empty() || stopping_) {
		*error = error_.empty() ? "the PNG writer was stopped" : error_;
		return false;
	}
	waiting_.push_back({ std::move(path), std::move(glPixels), size });
	changed_.notify_all();
	return true;
}

bool PngQueue::drain(std::string* error)
{
	std::unique_lock<std::mutex> lock(mutex_);
	// The frame being written has already left the queue, so an empty queue alone does not mean
	// that all is done.
	changed_.wait(lock, [this] { return (waiting_.empty() && !busy_) || !error_.empty(); });
	if (!error_.empty()) {
		*error = error_;
		return false;
	}
	return true;
}

long PngQueue::stop()
{
	{
		std::lock_guard<std::mutex> lock(mutex_);
		stopping_ = true;
		waiting_.clear();
		changed_.notify_all();
	}
	// The lock is released before joining because the thread needs it to finish. The test lets the
	// destructor call stop() again after an earlier call.
	if (thread_.joinable())
		thread_.join();
	std::lock_guard<std::mutex> lock(mutex_);
	return written_;
}

void PngQueue::writeFrames()
{
	for (;;) {
		Frame frame;
		{
			std::unique_lock<std::mutex> lock(mutex_);
			changed_.wait(lock, [this] { return !waiting_.empty() || stopping_; });
			if (waiting_.empty())
				return;
			frame = std::move(waiting_.front());
			waiting_.pop_front();
			busy_ = true;
			changed_.notify_all();
		}
		std::string error;
		// Converting and writing happen without the lock, so push can queue frames meanwhile.
		const bool wrote = writePng(
			frame.path, straightFromGlFrame(frame.glPixels, frame.size.width, frame.size.height), &error);
		std::lock_guard<std::mutex> lock(mutex_);
		busy_ = false;
		if (wrote) {
			++written_;
		} else if (error_.empty()) {
			error_ = error;
			waiting_.clear();
		}
		changed_.notify_all();
	}
}

}  // namespace tools
