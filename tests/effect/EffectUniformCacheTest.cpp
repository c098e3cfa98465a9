// The effect sends a uniform only when its value changed since its program last received it.
// Its programs made anew (the effect re-initialised on the same object) start from GL's
// defaults, so its first frame after that must send every value again.

#define GL_GLEXT_PROTOTYPES 1
#include "GlTestContext.h"

#include "effect/Emberlich.h"
#include "host/HostFramebuffer.h"

#include <memory>
#include <string>

namespace emberlich {
namespace {

double gNow = 0.0;
double sixtiethClock()
{
	gNow += 1.0 / 60.0;
	return gNow;
}

float floatOf(GLuint program, const char* name)
{
	float value = -1234.0f;
	const GLint location = glGetUniformLocation(program, name);
	EXPECT_GE(location, 0) << name;
	if (location >= 0)
		glGetUniformfv(program, location, &value);
	return value;
}

using EffectUniformCache = GlTestContext;

TEST_F(EffectUniformCache, ReinitialisedEffectSendsEveryUniformToItsNewPrograms)
{
	std::string error;
	auto target = host::HostFramebuffer::create(64, 36, &error);
	ASSERT_NE(target, nullptr) << error;
	target->bind();
	FFGLViewportStruct viewport{0, 0, 64, 36};
	Emberlich effect;
	effect.useClock(&sixtiethClock);
	ProcessOpenGLStruct record{0, nullptr, target->framebuffer()};

	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	ASSERT_EQ(effect.ProcessOpenGL(&record), FF_SUCCESS);
	effect.DeInitGL();
	ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	ASSERT_EQ(effect.ProcessOpenGL(&record), FF_SUCCESS);

	// Values that stay the same from frame to frame, none of them GL's default of 0.
	struct Case {
		const char* name;
		bool composite;
		float want;
	};
	const Case cases[] = {
		{"uAspect", false, 64.0f / 36.0f},
		{"uSize", false, 0.42f},
		{"uIntensity", false, 1.0f},
		{"uLength", false, 0.9f},
		{"uTurb", false, 0.8f},
		{"uSmoke", false, 0.3f},
		{"uGlow", true, 0.6f},
	};
	const ResourceNames names = effect.resourceNames();
	for (const Case& c : cases)
		EXPECT_FLOAT_EQ(floatOf(c.composite ? names.compProgram : names.fireProgram, c.name), c.want) << c.name;
	GLint steps = -1;
	glGetUniformiv(names.fireProgram, glGetUniformLocation(names.fireProgram, "uSteps"), &steps);
	EXPECT_EQ(steps, 48) << "uSteps";

	effect.DeInitGL();
	target.reset();
}

}  // namespace
}  // namespace emberlich
