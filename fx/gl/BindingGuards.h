#pragma once
// Scoped bindings for work outside a frame (creating textures, targets, programs): each guard
// remembers the host's binding when made and puts it back when its scope ends, however it ends,
// so an early return on a refused allocation leaves the host's state exactly as found.
//
//   TextureUnitZeroGuard    the active unit and unit 0's texture of one target; unit 0 made active
//   UnpackAlignmentGuard    GL_UNPACK_ALIGNMENT; set to the given value
//   FramebufferBindingGuard the draw and the read framebuffers, which a host may bind apart
//   ProgramBindingGuard     the current program
//
// The per-frame path does not use these: HostBindings and DrawState keep a frame's state.

#include <cstdint>

namespace fx::gl {

class TextureUnitZeroGuard {
public:
	explicit TextureUnitZeroGuard(std::uint32_t target);
	~TextureUnitZeroGuard();
	TextureUnitZeroGuard(const TextureUnitZeroGuard&) = delete;
	TextureUnitZeroGuard& operator=(const TextureUnitZeroGuard&) = delete;

private:
	std::uint32_t target_;
	std::int32_t unit_ = 0;
	std::int32_t texture_ = 0;
};

class UnpackAlignmentGuard {
public:
	explicit UnpackAlignmentGuard(std::int32_t alignment);
	~UnpackAlignmentGuard();
	UnpackAlignmentGuard(const UnpackAlignmentGuard&) = delete;
	UnpackAlignmentGuard& operator=(const UnpackAlignmentGuard&) = delete;

private:
	std::int32_t alignment_ = 4;
};

class FramebufferBindingGuard {
public:
	FramebufferBindingGuard();
	~FramebufferBindingGuard();
	FramebufferBindingGuard(const FramebufferBindingGuard&) = delete;
	FramebufferBindingGuard& operator=(const FramebufferBindingGuard&) = delete;

private:
	std::int32_t draw_ = 0;
	std::int32_t read_ = 0;
};

class ProgramBindingGuard {
public:
	ProgramBindingGuard();
	~ProgramBindingGuard();
	ProgramBindingGuard(const ProgramBindingGuard&) = delete;
	ProgramBindingGuard& operator=(const ProgramBindingGuard&) = delete;

private:
	std::int32_t program_ = 0;
};

}  // namespace fx::gl
