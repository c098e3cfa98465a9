#pragma once

#include <cstdint>

namespace fx {

// The plugin type number handed to the host; a source has no video input.
enum PluginKind : std::uint32_t { Effect = 0, Source = 1 };

// What the effect learns about the frame it renders; built on the stack by the frame driver.
struct FrameInfo {
	std::uint32_t inputTexture;  // GL name of input 0; 0 for a source
	float inputMaxS;             // input width / hardware width
	float inputMaxT;             // input height / hardware height
	std::uint32_t inputWidth;    // pixels
	std::uint32_t inputHeight;   // pixels
	std::int32_t x;              // left of the output in the host's framebuffer, pixels
	std::int32_t y;              // bottom of the output, pixels
	std::int32_t width;          // output pixels, at most what the driver's viewport accepts
	std::int32_t height;         // output pixels
	double time;                 // seconds of effect time, this frame's step included
	float deltaTime;             // seconds
	float bpm;                   // beats per minute
	float barPhase;              // 0..1 within a bar of four beats
	double beat;                 // beats
	bool newBeat;
	bool newBar;
	std::uint32_t frameIndex;    // frames processed before this one
};

}  // namespace fx
