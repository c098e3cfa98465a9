#pragma once
// The plugin's frame time on the GPU side, from GL_TIME_ELAPSED queries around each frame:
// under a swap tied to the display, frames per second alone says little. Results are read a
// few frames late so the CPU never waits for them.

#include <vector>

namespace tools::view {

class GpuFrameTimer {
public:
	// Needs the context current; so does the destructor.
	GpuFrameTimer();
	~GpuFrameTimer();
	GpuFrameTimer(const GpuFrameTimer&) = delete;
	GpuFrameTimer& operator=(const GpuFrameTimer&) = delete;

	void begin();
	void end();
	// Milliseconds of the frames measured so far, oldest first, at most kKept of them.
	const std::vector<float>& history() const { return history_; }
	float latest() const { return history_.empty() ? 0.0f : history_.back(); }

	static constexpr std::size_t kKept = 120;

private:
	static constexpr int kInFlight = 4;

	void collect();

	unsigned int queries_[kInFlight] = {};
	bool pending_[kInFlight] = {};
	int next_ = 0;
	bool running_ = false;  // a query was begun this frame
	std::vector<float> history_;
};

}  // namespace tools::view
