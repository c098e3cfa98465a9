// FxPlugin's GL lifecycle and frame entry: turns the host's calls into the effect's hooks.

#include "fx/FxPlugin.h"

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
	if (!viewport)
		return FF_FAIL;
	if (!initResources()) {
		releaseResources();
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
	glReady_ = false;
	return FF_SUCCESS;
}

FFResult FxPlugin::ProcessOpenGL(ProcessOpenGLStruct* frame)
{
	if (!glReady_ || !frame)
		return FF_FAIL;
	const FFGLViewportStruct& viewport = GetViewport();
	FrameInfo info{};
	info.inputMaxS = 1.0f;
	info.inputMaxT = 1.0f;
	info.inputWidth = viewport.width > 0 ? viewport.width : 1;
	info.inputHeight = viewport.height > 0 ? viewport.height : 1;
	info.width = static_cast<std::int32_t>(viewport.width > 0 ? viewport.width : info.inputWidth);
	info.height = static_cast<std::int32_t>(viewport.height > 0 ? viewport.height : info.inputHeight);
	render(info);
	return FF_SUCCESS;
}

FFResult FxPlugin::SetTime(double)
{
	// The plugin keeps its own clock; host time is accepted and not used.
	return FF_SUCCESS;
}

void FxPlugin::SetBeatInfo(float, float)
{
}

}  // namespace fx
