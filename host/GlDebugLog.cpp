/*
 * Routes GL errors from the current debug context into a log: install() gives the driver a
 * callback with this log's address, and the callback appends each error's text. The log must
 * therefore stay at that address until uninstall().
 */
#include "host/GlDebugLog.h"

#include "host/HostGl.h"

namespace host {
namespace {

void APIENTRY onDebugMessage(GLenum, GLenum type, GLuint, GLenum, GLsizei length, const GLchar* message,
	const void* userParam)
{
	// Only errors: performance and other notes are not failures.
	if (type != GL_DEBUG_TYPE_ERROR || !userParam || !message)
		return;
	auto* log = static_cast<GlDebugLog*>(const_cast<void*>(userParam));
	// A negative length is taken to mean null-terminated text.
	log->record(length >= 0 ? std::string(message, static_cast<std::size_t>(length)) : std::string(message));
}

}  // namespace

bool GlDebugLog::install()
{
	GLint flags = 0;
	glGetIntegerv(GL_CONTEXT_FLAGS, &flags);
	if (!(flags & GL_CONTEXT_FLAG_DEBUG_BIT))
		return false;
	glDebugMessageCallback(onDebugMessage, this);
	glDebugMessageControl(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
	glEnable(GL_DEBUG_OUTPUT);
	glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
	return true;
}

void GlDebugLog::uninstall()
{
	glDebugMessageCallback(nullptr, nullptr);
}

}  // namespace host
