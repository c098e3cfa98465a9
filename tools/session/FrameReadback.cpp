/*
 * Reads frames back through two pixel buffers used in turn, so rendering can go on while a copy is
 * under way. start queues a copy and a fence; take waits for the oldest fence and copies that
 * buffer out, so frames leave in the order they came. At most two may be in flight: take one
 * before starting a third.
 */
#include "tools/session/FrameReadback.h"

#include "host/HostGl.h"
#include "host/PixelPackState.h"

#include <cstring>

namespace tools {

FrameReadback::FrameReadback(int width, int height)
	: bytes_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u), width_(width), height_(height)
{
	GLint previous = 0;
	glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &previous);
	glGenBuffers(2, buffers_);
	for (const GLuint buffer : buffers_) {
		glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
		glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(bytes_), nullptr, GL_STREAM_READ);
	}
	glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(previous));
}

FrameReadback::~FrameReadback()
{
	for (void*& fence : fences_) {
		if (fence)
			glDeleteSync(static_cast<GLsync>(fence));
		fence = nullptr;
	}
	glDeleteBuffers(2, buffers_);
}

void FrameReadback::start(const host::HostFramebuffer& target)
{
	const host::PixelPackState packState;
	glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
	glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[next_]);
	// With a pack buffer bound, the null pointer means offset 0 in that buffer, not client memory.
	glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
	fences_[next_] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
	next_ = 1 - next_;
	++inFlight_;
}

bool FrameReadback::take(std::vector<std::uint8_t>* pixels)
{
	if (inFlight_ == 0)
		return false;
	// The oldest in flight: one before the next to fill when two are, else the last filled.
	const int oldest = inFlight_ == 2 ? next_ : 1 - next_;
	const host::PixelPackState packState;
	GLsync fence = static_cast<GLsync>(fences_[oldest]);
	// Each wait lasts up to one second, given in nanoseconds, and repeats on timeout. The flush
	// bit sends the fence to the GPU; unflushed, it might never signal.
	while (glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000) == GL_TIMEOUT_EXPIRED) {
	}
	glDeleteSync(fence);
	fences_[oldest] = nullptr;
	glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[oldest]);
	pixels->resize(bytes_);
	if (const void* mapped = glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, static_cast<GLsizeiptr>(bytes_), GL_MAP_READ_BIT)) {
		std::memcpy(pixels->data(), mapped, bytes_);
		glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
	}
	--inFlight_;
	return true;
}

}  // namespace tools
