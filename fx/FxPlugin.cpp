// FxPlugin's GL lifecycle and frame driver: turns the host's calls into the effect's hooks,
// runs the clock and the beat, and hands the host back its GL state as it gave it.

#include "fx/FxPlugin.h"

#include "ffgl/FFGLLog.h"
#include "fx/ScopeExit.h"
#include "fx/gl/GlApi.h"
#include "fx/gl/HostBindings.h"

#include <algorithm>
#include <cstdio>

namespace fx {
namespace {

constexpr GLint kNeededGlMajor = 4;
constexpr GLint kNeededGlMinor = 1;

// Once per process: the verdict is the same for every later instance, and a host that retries
// each frame would otherwise fill its log.
void reportOnce(const char* text)
{
	static bool reported = false;
	if (!reported) {
		reported = true;
		ffgl::logToHost(text);
	}
}

// Whether the host's context is the GL version every program here is written for. Asked only
// once the 4.1 entry points resolved, so the context is at least 3.0 and knows the query.
bool contextHasNeededVersion()
{
	GLint major = 0;
	GLint minor = 0;
	glGetIntegerv(GL_MAJOR_VERSION, &major);
	glGetIntegerv(GL_MINOR_VERSION, &minor);
	if (major > kNeededGlMajor || (major == kNeededGlMajor && minor >= kNeededGlMinor))
		return true;
	char text[160];
	std::snprintf(text, sizeof text,
		"[IxoFX] this plugin needs OpenGL %d.%d (core profile); the host's context is OpenGL %d.%d. "
		"Update the graphics driver or use a host that asks for a 4.1 core context.",
		kNeededGlMajor, kNeededGlMinor, major, minor);
	reportOnce(text);
	return false;
}

bool glApiReady()
{
	if (gl::loadGlApi() == gl::kGlApiComplete)
		return true;
	char text[200];
	const char* missing = gl::firstMissingGlEntry();
	std::snprintf(text, sizeof text,
		"[IxoFX] this plugin needs OpenGL %d.%d (core profile); the graphics driver does not give %s. "
		"Update the graphics driver.",
		kNeededGlMajor, kNeededGlMinor, missing ? missing : "all of its functions");
	reportOnce(text);
	return false;
}

}  // namespace

FxPlugin::FxPlugin(PluginKind kind) : kind_(kind)
{
	const FFUInt32 inputs = kind == Source ? 0 : 1;
	SetMinInputs(inputs);
	SetMaxInputs(inputs);
	SetTimeSupported(true);
	SetTopLeftTextureOrientation(false);
}

FFResult FxPlugin::InitGL(const FFGLViewportStruct* viewport)
{
	// The first instance with a context resolves the GL entry points for the whole process; a
	// context that lacked one fails this and every later instance without looking again.
	if (!viewport || !glApiReady() || !contextHasNeededVersion() || !drawState_.createVertexArray())
		return FF_FAIL;

	// Whatever way initialisation ends short of success, an exception included, the objects
	// made so far go: the host gets no instance, so nobody else would delete them.
	bool ready = false;
	const ScopeExit releaseUnlessReady([&] {
		if (!ready) {
			releaseResources();
			drawState_.deleteVertexArray();
		}
	});
	if (!initResources())
		return FF_FAIL;

	GLint maxViewport[2] = {0, 0};
	glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
	maxViewportWidth_ = static_cast<std::uint32_t>(std::max(maxViewport[0], 1));
	maxViewportHeight_ = static_cast<std::uint32_t>(std::max(maxViewport[1], 1));

	ready = true;
	glReady_ = true;
	resourcesReady_ = true;
	SetViewport(*viewport);
	return FF_SUCCESS;
}

FFResult FxPlugin::DeInitGL()
{
	if (resourcesReady_)
		releaseResources();
	resourcesReady_ = false;
	drawState_.deleteVertexArray();
	glReady_ = false;
	return FF_SUCCESS;
}

FFResult FxPlugin::SetTime(double)
{
	// The plugin keeps its own clock; host time is accepted and not used.
	return FF_SUCCESS;
}

void FxPlugin::SetBeatInfo(float bpm, float barPhase)
{
	setBeatInfo(clock_, bpm, barPhase);
}

bool FxPlugin::frameInput(const ProcessOpenGLStruct& frame, FFGLTextureStruct& input) const
{
	if (kind_ == Source) {
		const FFGLViewportStruct& viewport = GetViewport();
		input.Width = input.HardwareWidth = viewport.width > 0 ? viewport.width : 1;
		input.Height = input.HardwareHeight = viewport.height > 0 ? viewport.height : 1;
		input.Handle = 0;
		return true;
	}
	if (frame.numInputTextures < 1 || !frame.inputTextures || !frame.inputTextures[0])
		return false;
	input = *frame.inputTextures[0];
	return input.Handle != 0 && input.Width != 0 && input.Height != 0;
}

FFResult FxPlugin::ProcessOpenGL(ProcessOpenGLStruct* frame)
{
	FFGLTextureStruct input{};
	if (!glReady_ || !frame || !frameInput(*frame, input))
		return FF_FAIL;
	// Binding a name that is not a framebuffer fails and leaves the previous binding, which
	// could be our own flame buffer: the frame would then draw into the texture it samples.
	if (frame->HostFBO != 0 && !gl::gl.glIsFramebuffer(frame->HostFBO))
		return FF_FAIL;

	// Hosts check their GL state after every plugin call. The frame's host state is one block:
	// capture what the host has, set what the passes need, draw, and give back what the frame
	// changed however it ends, an exception included.
	const gl::HostBindings host = gl::HostBindings::capture();
	bool inRender = false;  // still true on the way out: render was cut short by an exception
	const ScopeExit giveBack([&] { host.restore(drawState_, inRender); });
	host.setForPasses();
	drawState_.beginFrame(frame->HostFBO);
	if (!drawState_.hostFramebufferComplete())
		return FF_FAIL;
	// Only a frame that will be drawn moves the clock.
	const double now = clockReading_();
	const double dt = frameStep(clock_, now, fixedStepSetting());
	clock_.totalTime += dt;

	const FFGLViewportStruct& viewport = GetViewport();
	FrameInfo info;
	info.inputTexture = input.Handle;
	info.inputMaxS = input.HardwareWidth != 0
		? static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth) : 1.0f;
	info.inputMaxT = input.HardwareHeight != 0
		? static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight) : 1.0f;
	info.inputWidth = input.Width;
	info.inputHeight = input.Height;
	// The record's fields are unsigned; as GL's signed ints they must stay in what the
	// driver's viewport accepts, or every glViewport of the frame is an error.
	info.x = static_cast<std::int32_t>(viewport.x);
	info.y = static_cast<std::int32_t>(viewport.y);
	info.width = static_cast<std::int32_t>(
		std::min(viewport.width != 0 ? viewport.width : input.Width, maxViewportWidth_));
	info.height = static_cast<std::int32_t>(
		std::min(viewport.height != 0 ? viewport.height : input.Height, maxViewportHeight_));
	info.time = clock_.totalTime;
	info.deltaTime = static_cast<float>(dt);
	info.bpm = clock_.bpm;
	info.frameIndex = clock_.frameCounter++;

	const BeatPosition beat = advanceBeat(clock_, dt);
	info.beat = beat.beat;
	info.barPhase = beat.barPhase;
	info.newBeat = beat.newBeat;
	info.newBar = beat.newBar;

	inRender = true;
	render(info);
	inRender = false;
	return FF_SUCCESS;
}

}  // namespace fx
