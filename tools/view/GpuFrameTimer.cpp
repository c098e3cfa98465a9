/*
 * Times frames with a ring of queries. begin() collects finished results and then starts the query
 * at next_; end() closes it and moves next_ on. A slot stays pending until its result is read.
 */
#include "tools/view/GpuFrameTimer.h"

#include "host/HostGl.h"

namespace tools::view {

GpuFrameTimer::GpuFrameTimer()
{
	glGenQueries(kInFlight, queries_);
	history_.reserve(kKept);
}

GpuFrameTimer::~GpuFrameTimer()
{
	glDeleteQueries(kInFlight, queries_);
}

void GpuFrameTimer::collect()
{
	for (int at = 0; at < kInFlight; ++at) {
		const int slot = (next_ + at) % kInFlight;  // oldest first
		if (!pending_[slot])
			continue;
		GLuint available = 0;
		glGetQueryObjectuiv(queries_[slot], GL_QUERY_RESULT_AVAILABLE, &available);
		// Later slots were begun after this one, so stopping here keeps the history in frame
		// order.
		if (!available)
			return;
		GLuint64 nanoseconds = 0;
		glGetQueryObjectui64v(queries_[slot], GL_QUERY_RESULT, &nanoseconds);
		pending_[slot] = false;
		if (history_.size() == kKept)
			history_.erase(history_.begin());
		// Nanoseconds to milliseconds: 16,700,000 becomes 16.7.
		history_.push_back(static_cast<float>(static_cast<double>(nanoseconds) * 1e-6));
	}
}

void GpuFrameTimer::begin()
{
	collect();
	// With every query still in flight, this frame goes unmeasured rather than waiting.
	if (pending_[next_])
		return;
	glBeginQuery(GL_TIME_ELAPSED, queries_[next_]);
	pending_[next_] = true;
	running_ = true;
}

void GpuFrameTimer::end()
{
	if (!running_)
		return;
	running_ = false;
	glEndQuery(GL_TIME_ELAPSED);
	next_ = (next_ + 1) % kInFlight;
}

}  // namespace tools::view
