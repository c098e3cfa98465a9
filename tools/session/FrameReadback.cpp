#include "tools/session/FrameReadback.h"

#include "host/HostGl.h"

#include <cstring>

namespace tools {
namespace {

// The bindings and pack state a read changes, given back as they were.
class PackState {
public:
	PackState()
	{
		glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
		glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer_);
		glGetIntegerv(GL_PACK_ALIGNMENT, &alignment_);
		glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength_);
		glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows_);
		glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels_);
		// Tightly packed rows, whatever the plugin left set.
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glPixelStorei(GL_PACK_ROW_LENGTH, 0);
		glPixelStorei(GL_PACK_SKIP_ROWS, 0);
		glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
	}
	~PackState()
	{
		glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels_);
		glPixelStorei(GL_PACK_SKIP_ROWS, skipRows_);
		glPixelStorei(GL_PACK_ROW_LENGTH, rowLength_);
		glPixelStorei(GL_PACK_ALIGNMENT, alignment_);
		glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer_));
		glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
	}

private:
	GLint readFramebuffer_ = 0, packBuffer_ = 0, alignment_ = 4, rowLength_ = 0, skipRows_ = 0, skipPixels_ = 0;
};

}  // namespace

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
	const PackState state;
	glBindFramebuffer(GL_READ_FRAMEBUFFER, target.framebuffer());
	glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[next_]);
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
	const PackState state;
	GLsync fence = static_cast<GLsync>(fences_[oldest]);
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
