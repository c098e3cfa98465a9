/*
 * Drives one plugin instance through its frames. Warm-up, skipped and written frames all go
 * through drawInto(), which sends the beat, draws and counts the frame, so framesDrawn_ is the one
 * clock both kinds of tempo are worked out from. Warm-up and skipped frames go to a small
 * temporary framebuffer where possible, the others to framebuffer_. From there the pixels are read
 * at once by renderFrame(), or a frame later through readback_.
 */
#include "tools/session/RenderInstance.h"

#include <algorithm>
#include <cmath>

namespace tools {
namespace {

// Warm-up frames are drawn no larger than this on their longest side.
constexpr int kWarmUpSide = 16;

FFGLViewportStruct viewportOf(ImageSize size)
{
	return { 0, 0, static_cast<FFUInt32>(size.width), static_cast<FFUInt32>(size.height) };
}

ImageSize warmUpSize(ImageSize size)
{
	// 1920x1080 gives a scale of 16/1920 and so 16x9. The cap of 1.0 keeps a smaller picture at
	// its own size, and the floor of 1 below keeps a thin one drawable: 1000x10 would otherwise
	// round to 16x0.
	const double scale = std::min(1.0, static_cast<double>(kWarmUpSide) / std::max(size.width, size.height));
	return { std::max(1, static_cast<int>(std::lround(size.width * scale))),
		std::max(1, static_cast<int>(std::lround(size.height * scale))) };
}

}  // namespace

std::unique_ptr<RenderInstance> RenderInstance::create(const PluginSession& session, ImageSize size,
	const std::vector<ParamSetting>& settings, const FrameTiming& timing, std::string* error)
{
	// Owned from the start, so each failing return below also frees what was made so far; the
	// destructor skips an instance that was never made.
	std::unique_ptr<RenderInstance> made(new RenderInstance(session, size, timing));
	made->framebuffer_ = host::HostFramebuffer::create(size.width, size.height, error);
	if (!made->framebuffer_)
		return nullptr;

	const FFGLViewportStruct viewport = viewportOf(size);
	made->instance_ = session.plugin().instantiate(viewport);
	if (!made->instance_) {
		*error = "plugin " + session.path() + " refused to instantiate at " + std::to_string(size.width) + "x"
			+ std::to_string(size.height);
		return nullptr;
	}
	for (const ParamSetting& setting : settings) {
		for (const ParamValue& value : setting.values) {
			if (!session.plugin().setParameter(made->instance_, value.index, value.value)) {
				*error = "plugin refused " + setting.name + "=" + setting.valueText;
				return nullptr;
			}
		}
	}
	return made;
}

RenderInstance::~RenderInstance()
{
	if (instance_)
		session_.plugin().deinstantiate(instance_);
}

bool RenderInstance::resizeTo(ImageSize size)
{
	const FFGLViewportStruct viewport = viewportOf(size);
	return session_.plugin().resize(instance_, viewport);
}

bool RenderInstance::drawInto(const host::HostFramebuffer& target, std::string* error)
{
	if (beatAt_) {
		// Negative during warm-up: after warmUp(30) at 60 fps the first frame drawn is at -0.5 s
		// and the first written one at 0.
		const double clipSeconds = static_cast<double>(framesDrawn_ - firstWritten_) / timing_.fps;
		if (const std::optional<BeatCue> beat = beatAt_(clipSeconds))
			session_.plugin().setBeatInfo(instance_, beat->bpm, beat->barPhase);
	} else if (timing_.bpm) {
		// The bar phase of the effect time this frame reaches, so beats land where the tempo says.
		const double seconds = static_cast<double>(framesDrawn_ + 1) * timing_.step();
		// Only the fraction of a bar is sent. At 120 bpm, 2.5 s is 5 beats; with four beats to a
		// bar that is 1.25 bars, sent as 0.25.
		const double bars = seconds * static_cast<double>(*timing_.bpm) / 60.0 / static_cast<double>(kBeatsPerBar);
		session_.plugin().setBeatInfo(instance_, *timing_.bpm, static_cast<float>(bars - std::floor(bars)));
	}
	target.bind();
	if (!session_.plugin().processFrame(instance_, target.framebuffer())) {
		*error = "plugin refused frame " + std::to_string(framesDrawn_);
		return false;
	}
	// A refused frame is not counted, so the clip time and bar phase do not move past it.
	++framesDrawn_;
	return true;
}

bool RenderInstance::warmUp(int frames, std::string* error, bool (*stopAsked)())
{
	// Clip time 0 falls after the warm-up. A negative count draws nothing, so it must not move
	// that point back.
	firstWritten_ = framesDrawn_ + std::max(frames, 0);
	return drawSmall(frames, {}, error, stopAsked);
}

bool RenderInstance::skipFrames(long frames, const BeforeFrame& before, std::string* error, bool (*stopAsked)())
{
	// firstWritten_ stays as it is: skipped frames belong to the clip, so its beat time runs on
	// through them.
	return drawSmall(frames, before, error, stopAsked);
}

bool RenderInstance::drawSmall(long frames, const BeforeFrame& before, std::string* error, bool (*stopAsked)())
{
	if (frames <= 0)
		return true;
	const ImageSize small = warmUpSize(size_);
	std::unique_ptr<host::HostFramebuffer> smallTarget = host::HostFramebuffer::create(small.width, small.height, error);
	const bool resized = smallTarget && resizeTo(small);
	// Without a small framebuffer, or when the plugin refuses the small size, the frames are drawn
	// at full size into framebuffer_ instead. That is slower but moves the plugin's clocks on just
	// the same.
	const host::HostFramebuffer& target = resized ? *smallTarget : *framebuffer_;
	for (long frame = 0; frame < frames && !(stopAsked && stopAsked()); ++frame) {
		if ((before && !before(frame, error)) || !drawInto(target, error))
			return false;
	}
	// An early stop comes through here too, so the instance is back at full size before
	// framebuffer_ is drawn into again.
	if (resized && !resizeTo(size_)) {
		*error = "plugin refused to resize back to " + std::to_string(size_.width) + "x" + std::to_string(size_.height);
		return false;
	}
	return true;
}

// Settings sent by create() are not recorded in sent_, so the first call sends its own values over
// them.
bool RenderInstance::applyValues(const std::vector<float>& values, std::string* error)
{
	const std::vector<host::ParamDesc>& params = session_.params();
	// Must be read before the resize, which fills sent_ with zeros; otherwise a first value of 0
	// would look already sent and be skipped.
	const bool first = sent_.empty();
	sent_.resize(values.size());
	for (std::size_t at = 0; at < values.size() && at < params.size(); ++at) {
		if (host::isTextType(params[at].type) || (!first && sent_[at] == values[at]))
			continue;
		if (!session_.plugin().setParameter(instance_, params[at].index, values[at])) {
			*error = "plugin refused " + params[at].name + "=" + shortNumber(values[at]);
			return false;
		}
		sent_[at] = values[at];
	}
	return true;
}

std::vector<float> RenderInstance::reportedValues() const
{
	std::vector<float> reported;
	for (const host::ParamDesc& desc : session_.params()) {
		const std::optional<float> value =
			host::isTextType(desc.type) ? std::nullopt : session_.plugin().parameter(instance_, desc.index);
		// The 0 holds the place of a value that is missing, so the result lines up index by index
		// with params().
		reported.push_back(value.value_or(0.0f));
	}
	return reported;
}

bool RenderInstance::drawAndStartRead(std::string* error)
{
	if (!drawInto(*framebuffer_, error))
		return false;
	// Made on first use, so a caller that only uses renderFrame() or drawFrame() never creates the
	// pack buffers.
	if (!readback_)
		readback_ = std::make_unique<FrameReadback>(size_.width, size_.height);
	readback_->start(*framebuffer_);
	return true;
}

bool RenderInstance::takeFrame(std::vector<std::uint8_t>* glPixels)
{
	// Also false before the first drawAndStartRead(), while there is no readback_.
	return readback_ && readback_->take(glPixels);
}

bool RenderInstance::renderFrame(std::vector<std::uint8_t>* glPixels, std::string* error)
{
	if (!drawInto(*framebuffer_, error))
		return false;
	*glPixels = framebuffer_->readPixels();
	return true;
}

}  // namespace tools
