#pragma once
// What a read-back changes of the GL state, set for tightly packed rows and given back as it was
// when the guard goes: the read framebuffer, the pixel-pack buffer and the pack settings, which a
// plugin may have left anything in. Needs the context current for its whole life.

#include "host/HostGl.h"

namespace host {

class PixelPackState {
public:
	PixelPackState()
	{
		glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer_);
		glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &packBuffer_);
		glGetIntegerv(GL_PACK_ALIGNMENT, &alignment_);
		glGetIntegerv(GL_PACK_ROW_LENGTH, &rowLength_);
		glGetIntegerv(GL_PACK_SKIP_ROWS, &skipRows_);
		glGetIntegerv(GL_PACK_SKIP_PIXELS, &skipPixels_);
		glPixelStorei(GL_PACK_ALIGNMENT, 1);
		glPixelStorei(GL_PACK_ROW_LENGTH, 0);
		glPixelStorei(GL_PACK_SKIP_ROWS, 0);
		glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
	}
	~PixelPackState()
	{
		glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels_);
		glPixelStorei(GL_PACK_SKIP_ROWS, skipRows_);
		glPixelStorei(GL_PACK_ROW_LENGTH, rowLength_);
		glPixelStorei(GL_PACK_ALIGNMENT, alignment_);
		glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer_));
		glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer_));
	}

	PixelPackState(const PixelPackState&) = delete;
	PixelPackState& operator=(const PixelPackState&) = delete;

private:
	GLint readFramebuffer_ = 0, packBuffer_ = 0, alignment_ = 4, rowLength_ = 0, skipRows_ = 0, skipPixels_ = 0;
};

}  // namespace host
