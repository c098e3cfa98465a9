// Runs four frames of a probe effect with a scripted clock that advances 0.05 s a frame, and
// checks the steps against the expectation on the command line: a number (every frame has that
// step) or "measured" (1/60 on the first frame, the clock's 0.05 afterwards). "RARUZ_FIXED_DT"
// comes from the environment CTest gives this process.

#include "fx/FxPlugin.h"
#include "fx/gl/GlApi.h"
#include "host/EglContext.h"
#include "host/HostFramebuffer.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double gNow = 0.0;
double steppingClock()
{
	gNow += 0.05;
	return gNow;
}

class ProbeEffect : public fx::FxPlugin {
public:
	ProbeEffect() : fx::FxPlugin(fx::Source) { finishParams(); }
	bool initResources() override { return true; }
	void releaseResources() override {}
	void render(const fx::FrameInfo& frame) override { steps.push_back(frame.deltaTime); }
	std::vector<float> steps;
};

}  // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		std::fprintf(stderr, "usage: FixedStepProbe <step>|measured\n");
		return 2;
	}
	const bool measured = std::strcmp(argv[1], "measured") == 0;
	const float fixedStep = measured ? 0.0f : std::strtof(argv[1], nullptr);

	std::string error;
	auto context = host::EglContext::create({}, &error);
	if (!context || fx::gl::loadGlApi() != 0) {
		std::fprintf(stderr, "no GL context: %s\n", error.c_str());
		return 1;
	}
	auto target = host::HostFramebuffer::create(8, 8, &error);
	if (!target) {
		std::fprintf(stderr, "no host framebuffer: %s\n", error.c_str());
		return 1;
	}
	target->bind();

	ProbeEffect effect;
	effect.useClock(&steppingClock);
	FFGLViewportStruct viewport{0, 0, 8, 8};
	ProcessOpenGLStruct frame{0, nullptr, target->framebuffer()};
	if (effect.InitGL(&viewport) != FF_SUCCESS)
		return 1;
	for (int i = 0; i < 4; ++i)
		effect.ProcessOpenGL(&frame);
	effect.DeInitGL();

	int failures = 0;
	for (std::size_t i = 0; i < effect.steps.size(); ++i) {
		const float want = measured ? (i == 0 ? 1.0f / 60.0f : 0.05f) : fixedStep;
		if (std::fabs(effect.steps[i] - want) > 1e-6f) {
			std::fprintf(stderr, "frame %zu: step %.9g, want %.9g\n", i, effect.steps[i], want);
			++failures;
		}
	}
	if (effect.steps.size() != 4) {
		std::fprintf(stderr, "%zu frames rendered, want 4\n", effect.steps.size());
		++failures;
	}
	return failures == 0 ? 0 : 1;
}
