// FxPlugin's GL lifecycle and frame driver: turns the host's calls into the effect's hooks,
// runs the clock and the beat, and hands the host back its GL state as it gave it.

#include "fx/FxPlugin.h"

#include "fx/gl/GlHeaders.h"

namespace fx {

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
	if (!viewport || !drawState_.createVertexArray())
		return FF_FAIL;
	if (!initResources()) {
		releaseResources();
		drawState_.deleteVertexArray();
		return FF_FAIL;
	}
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
	info.width = static_cast<std::int32_t>(viewport.width != 0 ? viewport.width : input.Width);
	info.height = static_cast<std::int32_t>(viewport.height != 0 ? viewport.height : input.Height);
	info.time = clock_.totalTime;
	info.deltaTime = static_cast<float>(dt);
	info.bpm = clock_.bpm;
	info.frameIndex = clock_.frameCounter++;

	const BeatPosition beat = advanceBeat(clock_, dt);
	info.beat = beat.beat;
	info.barPhase = beat.barPhase;
	info.newBeat = beat.newBeat;
	info.newBar = beat.newBar;

	// Hosts check their viewport after every plugin call: remember it, put it back.
	GLint savedViewport[4] = {0, 0, info.width, info.height};
	glGetIntegerv(GL_VIEWPORT, savedViewport);

	drawState_.beginFrame(frame->HostFBO);
	render(info);
	drawState_.bindHost(info.width, info.height);
	drawState_.reset();

	glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
	return FF_SUCCESS;
}

}  // namespace fx
