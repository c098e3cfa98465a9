#include "ffgl/FFGLPlugin.h"

void CFFGLPlugin::SetHostInfo(const char* name, const char* version)
{
	hostName_ = name ? name : "";
	hostVersion_ = version ? version : "";
}

void CFFGLPlugin::SetSampleRate(FFUInt32 rate)
{
	sampleRate_ = rate;
}

FFResult CFFGLPlugin::GetInputStatus(FFUInt32 index)
{
	return index < GetMaxInputs() ? 1 : FF_FAIL;
}

const char* CFFGLPlugin::GetShortName()
{
	return nullptr;
}

FFResult CFFGLPlugin::Connect()
{
	return FF_SUCCESS;
}

FFResult CFFGLPlugin::Disconnect()
{
	return FF_SUCCESS;
}

FFResult CFFGLPlugin::Resize(const FFGLViewportStruct* viewport)
{
	if (viewport)
		SetViewport(*viewport);
	return FF_SUCCESS;
}
