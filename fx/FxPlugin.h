#pragma once
// The effect framework: host operations, parameter registry and frame driver. An effect
// derives from it, declares its parameters in its constructor and supplies three hooks.

#include "ffgl/FFGLPlugin.h"
#include "fx/Clock.h"
#include "fx/FrameClock.h"
#include "fx/FrameInfo.h"
#include "fx/ParamDef.h"
#include "fx/gl/DrawState.h"

#include <cstdint>
#include <string>
#include <vector>

namespace fx {

class FxPlugin : public CFFGLPlugin {
public:
	explicit FxPlugin(PluginKind kind);
	~FxPlugin() override = default;

	FFResult InitGL(const FFGLViewportStruct* viewport) override;
	FFResult DeInitGL() override;
	char* GetParameterDisplay(FFUInt32 index) override;
	FFResult SetFloatParameter(FFUInt32 index, float value) override;
	FFResult SetTextParameter(FFUInt32 index, const char* value) override;
	float GetFloatParameter(FFUInt32 index) override;
	char* GetTextParameter(FFUInt32 index) override;
	FFResult ProcessOpenGL(ProcessOpenGLStruct* frame) override;
	FFResult SetTime(double seconds) override;
	void SetBeatInfo(float bpm, float barPhase) override;

	// The effect's hooks: create its GL objects, delete them (also a partly created set), draw a
	// frame. render binds textures, framebuffers and the viewport through drawState() and leaves
	// blending off, as it finds it: the frame gives back what DrawState knows was changed.
	virtual bool initResources() = 0;
	virtual void releaseResources() = 0;
	virtual void render(const FrameInfo& frame) = 0;

	// The current value in the parameter's own units; an option may hold a fraction.
	float paramValue(ParamId id) const { return values_[static_cast<std::size_t>(id)]; }

	// Frames read this clock instead of the steady one; for tests of stalls, jumps and reversals.
	void useClock(ClockReading reading) { clockReading_ = reading; }

protected:
	gl::DrawState& drawState() { return drawState_; }

	// Declaring, from the effect's constructor only, in the order the host lists them.
	ParamId addFloatParam(const char* name, float defaultValue, float min, float max, const char* group);
	ParamId addOptionParam(const char* name, const std::vector<std::string>& labels, int defaultIndex,
		const char* group);
	// Three consecutive parameters: red under the name, then name + "_green" and name + "_blue".
	ParamId addColorParam(const char* name, float red, float green, float blue, const char* group);
	void finishParams();

private:
	ParamId appendDef(ParamDef def, float value);
	// The texture record a frame renders from: the first input, or the viewport for a source.
	bool frameInput(const ProcessOpenGLStruct& frame, FFGLTextureStruct& input) const;

	PluginKind kind_;
	bool glReady_ = false;
	bool resourcesReady_ = false;
	std::uint32_t maxViewportWidth_ = 1;  // pixels, GL_MAX_VIEWPORT_DIMS
	std::uint32_t maxViewportHeight_ = 1;
	gl::DrawState drawState_;
	FrameClock clock_;
	ClockReading clockReading_ = &secondsNow;

	std::vector<ParamDef> defs_;
	std::vector<float> values_;
	std::vector<std::string> texts_;
	std::vector<std::string> displayTexts_;
};

}  // namespace fx
