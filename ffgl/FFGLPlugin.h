#pragma once
// The base class of every plugin instance: the host operations as virtual functions,
// in the order the dispatch reaches them, with the kit's defaults where it has one.

#include "ffgl/FFGLPluginInfo.h"
#include "ffgl/FFGLPluginManager.h"

#include <string>

class CFFGLPlugin : public CFFGLPluginManager {
public:
	CFFGLPlugin() = default;
	~CFFGLPlugin() override = default;

	// With the host's context current; the instance resolves whatever GL it calls here, since
	// the dispatch knows nothing of GL beyond the records it passes on.
	virtual FFResult InitGL(const FFGLViewportStruct* viewport) = 0;
	virtual FFResult DeInitGL() = 0;
	virtual char* GetParameterDisplay(FFUInt32 index) = 0;
	virtual FFResult SetFloatParameter(FFUInt32 index, float value) = 0;
	virtual FFResult SetTextParameter(FFUInt32 index, const char* value) = 0;
	virtual float GetFloatParameter(FFUInt32 index) = 0;
	virtual char* GetTextParameter(FFUInt32 index) = 0;
	virtual FFResult ProcessOpenGL(ProcessOpenGLStruct* frame) = 0;
	virtual FFResult SetTime(double seconds) = 0;
	virtual void SetBeatInfo(float bpm, float barPhase) = 0;

	virtual void SetHostInfo(const char* name, const char* version);
	virtual void SetSampleRate(FFUInt32 rate);
	virtual FFResult GetInputStatus(FFUInt32 index);
	// Code 33; no short name is offered by default.
	virtual const char* GetShortName();
	virtual FFResult Connect();
	virtual FFResult Disconnect();
	virtual FFResult Resize(const FFGLViewportStruct* viewport);

	bool IsConnected() const { return connected_; }
	void SetConnected(bool connected) { connected_ = connected; }
	const FFGLViewportStruct& GetViewport() const { return viewport_; }

protected:
	void SetViewport(const FFGLViewportStruct& viewport) { viewport_ = viewport; }

private:
	bool connected_ = false;
	FFGLViewportStruct viewport_{};
	std::string hostName_;
	std::string hostVersion_;
	FFUInt32 sampleRate_ = 0;
};
