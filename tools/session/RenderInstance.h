#pragma once
// One plugin instance driven frame by frame as a host drives it: parameters set, tempo sent
// every frame, each frame drawn into a host framebuffer and read back.

#include "host/HostFramebuffer.h"
#include "tools/base/ImageSize.h"
#include "tools/base/Timing.h"
#include "tools/params/ParamSettings.h"
#include "tools/session/FrameReadback.h"
#include "tools/session/PluginSession.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tools {

class RenderInstance {
public:
	// Instantiates at `size` with `settings` applied. Needs the session's GL started. Null with an
	// error text when the plugin refuses.
	static std::unique_ptr<RenderInstance> create(const PluginSession& session, ImageSize size,
		const std::vector<ParamSetting>& settings, const FrameTiming& timing, std::string* error);
	~RenderInstance();

	RenderInstance(const RenderInstance&) = delete;
	RenderInstance& operator=(const RenderInstance&) = delete;

	// Frames that only move the plugin's clocks on. Drawn at a small size when the plugin
	// accepts a resize, since nothing of them is kept. Ends early, and true, once `stopAsked`
	// (when given) says so.
	bool warmUp(int frames, std::string* error, bool (*stopAsked)() = nullptr);

	// Frames of the clip drawn only to move the plugin's clocks on, small as warm-up frames are,
	// each after `before(frame)` (counted from the first of them) has sent what it needs: a
	// range render reaches its first frame so. False with the error of `before` or the plugin.
	using BeforeFrame = std::function<bool(long frame, std::string* error)>;
	bool skipFrames(long frames, const BeforeFrame& before, std::string* error, bool (*stopAsked)() = nullptr);

	// Draws the next frame and reads it back: GL rows (bottom-up), premultiplied RGBA8.
	bool renderFrame(std::vector<std::uint8_t>* glPixels, std::string* error);

	// Draws the next frame and starts reading it back without waiting for the copy; its pixels
	// come from takeFrame, which a render calls after drawing the frame after it, so the copy of
	// one frame runs while the next draws. At most two frames may wait to be taken.
	bool drawAndStartRead(std::string* error);
	// The oldest frame started and not yet taken: GL rows (bottom-up), premultiplied RGBA8. False
	// when none waits.
	bool takeFrame(std::vector<std::uint8_t>* glPixels);

	// Draws the next frame and leaves it in target() without reading it back: for a host that
	// shows it on the GPU.
	bool drawFrame(std::string* error) { return drawInto(*framebuffer_, error); }
	const host::HostFramebuffer& target() const { return *framebuffer_; }
	// The plugin's own text for a parameter's value; none when it gives none.
	std::optional<std::string> displayText(FFUInt32 index) const
	{
		return session_.plugin().displayText(instance_, index);
	}

	// One value per parameter in the plugin's order; only those that differ from what was last
	// sent go through plugMain (all of them the first time), text parameters never. False with
	// an error naming the parameter the plugin refused.
	bool applyValues(const std::vector<float>& values, std::string* error);
	// What the plugin reports for each parameter through plugMain; 0 for text parameters and
	// for any it does not answer.
	std::vector<float> reportedValues() const;

	// Replaces the timing's steady tempo with the beat for each frame's clip time: frames 1/fps
	// apart, the first written one at 0 and warm-up frames before it, so a track's beat grid
	// runs on through the warm-up into the clip. None sends nothing for that frame.
	using BeatSource = std::function<std::optional<BeatCue>(double clipSeconds)>;
	void followBeats(BeatSource source) { beatAt_ = std::move(source); }

	ImageSize size() const { return size_; }

private:
	RenderInstance(const PluginSession& session, ImageSize size, const FrameTiming& timing)
		: session_(session), size_(size), timing_(timing) {}

	bool drawInto(const host::HostFramebuffer& target, std::string* error);
	bool resizeTo(ImageSize size);
	// Draws `frames` at the warm-up size, `before` (when given) ahead of each.
	bool drawSmall(long frames, const BeforeFrame& before, std::string* error, bool (*stopAsked)());

	const PluginSession& session_;
	ImageSize size_;
	FrameTiming timing_;
	FFInstanceID instance_ = nullptr;
	std::unique_ptr<host::HostFramebuffer> framebuffer_;
	std::unique_ptr<FrameReadback> readback_;  // made by the first drawAndStartRead
	long framesDrawn_ = 0;
	BeatSource beatAt_;
	long firstWritten_ = 0;  // frames drawn before the first written one: the warm-up
	std::vector<float> sent_;  // empty until the first applyValues
};

}  // namespace tools
