#pragma once
// The host's render target: a framebuffer with one RGBA8 colour texture, the thing a host
// hands the plugin as its framebuffer name. Needs the GL context current for every call.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace host {

class HostFramebuffer {
public:
	// Null with an error text when GL refuses or the framebuffer is incomplete.
	// Leaves the GL bindings as they were.
	static std::unique_ptr<HostFramebuffer> create(int width, int height, std::string* error);
	// Releases the GL objects; the context must still be current.
	~HostFramebuffer();

	HostFramebuffer(const HostFramebuffer&) = delete;
	HostFramebuffer& operator=(const HostFramebuffer&) = delete;

	// Deletes the GL objects now; safe to call more than once.
	void release();

	// Leaves this framebuffer bound to GL_FRAMEBUFFER and the viewport covering it,
	// as a host has it before asking for a frame.
	void bind() const;

	// width * height * 4 bytes, RGBA, rows bottom-up as GL gives them (the first row is
	// the bottom of the picture). Leaves the GL bindings and pack state as they were.
	std::vector<std::uint8_t> readPixels() const;

	unsigned int framebuffer() const { return framebuffer_; }
	unsigned int texture() const { return texture_; }
	int width() const { return width_; }
	int height() const { return height_; }

private:
	HostFramebuffer() = default;

	unsigned int framebuffer_ = 0;
	unsigned int texture_ = 0;
	int width_ = 0;
	int height_ = 0;
};

}  // namespace host
