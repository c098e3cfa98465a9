// Every uniform the frame sets, read back from both programs after a frame on the real
// driver, for a few parameter sets; plus the clocks that feed them.

#define GL_GLEXT_PROTOTYPES 1
#include "GlTestContext.h"

#include "effect/Emberlich.h"
#include "ffgl/FixedStep.h"
#include "host/HostFramebuffer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace emberlich {
namespace {

// The number the effect gave the parameter named `name`, so a test says which one it means.
FFUInt32 paramNumber(const Emberlich& effect, const std::string& name)
{
	for (FFUInt32 index = 0; index < effect.GetNumParams(); ++index) {
		if (effect.GetParamRecord(index)->name == name)
			return index;
	}
	ADD_FAILURE() << "no parameter named \"" << name << "\"";
	// ADD_FAILURE does not leave the function, so something must be returned; the largest FFUInt32
	// lies outside the range the loop walks.
	return ~FFUInt32{0};
}

// Frames are 1/60 s apart on this clock.
double gNow = 0.0;
// Each reading moves the time on, and gNow keeps growing from one test to the next, so
// expectations must rest on the number of frames drawn, not on absolute time.
double sixtiethClock()
{
	gNow += 1.0 / 60.0;
	return gNow;
}

class EffectUniforms : public GlTestContext {
protected:
	void SetUp() override
	{
		GlTestContext::SetUp();
		// A fixed step inherited from the environment would stand in for the steps of
		// sixtiethClock, so the variable goes before the first frame.
		unsetenv(ffgl::kFixedStepVariable);
		std::string error;
		target = host::HostFramebuffer::create(64, 36, &error);
		ASSERT_NE(target, nullptr) << error;
		target->bind();
		effect.useClock(&sixtiethClock);
		ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
	}

	void TearDown() override
	{
		effect.DeInitGL();
		target.reset();
		GlTestContext::TearDown();
	}

	// Parameters not named keep their earlier values. A failed ASSERT leaves this helper but not
	// the test that called it.
	void set(const std::map<std::string, float>& values)
	{
		for (const auto& [name, value] : values)
			ASSERT_EQ(effect.SetFloatParameter(paramNumber(effect, name), value), FF_SUCCESS) << name;
	}

	void frame()
	{
		ProcessOpenGLStruct record{0, nullptr, target->framebuffer()};
		ASSERT_EQ(effect.ProcessOpenGL(&record), FF_SUCCESS);
	}

	// `count` must cover the whole uniform: GL writes all of it.
	std::vector<float> floats(GLuint program, const char* name, int count)
	{
		// The filler is a value no test expects, so a uniform that was not found also fails the
		// comparison after it.
		std::vector<float> values(static_cast<std::size_t>(count), -1234.0f);
		const GLint location = glGetUniformLocation(program, name);
		EXPECT_GE(location, 0) << name;
		if (location >= 0)
			glGetUniformfv(program, location, values.data());
		return values;
	}

	GLint integer(GLuint program, const char* name)
	{
		GLint value = -1234;
		const GLint location = glGetUniformLocation(program, name);
		EXPECT_GE(location, 0) << name;
		if (location >= 0)
			glGetUniformiv(program, location, &value);
		return value;
	}

	GLuint fire() { return effect.resourceNames().fireProgram; }
	GLuint comp() { return effect.resourceNames().compProgram; }

	std::unique_ptr<host::HostFramebuffer> target;
	FFGLViewportStruct viewport{0, 0, 64, 36};
	Emberlich effect;
};

// A tolerance of 0 demands exact equality, which suits values a float holds exactly, such as 0.5.
// The sizes are asserted first because the loop indexes both vectors.
void expectNear(const std::vector<float>& got, const std::vector<float>& want, float tolerance, const char* name)
{
	ASSERT_EQ(got.size(), want.size()) << name;
	for (std::size_t i = 0; i < want.size(); ++i)
		EXPECT_NEAR(got[i], want[i], tolerance) << name << "[" << i << "]";
}

TEST_F(EffectUniforms, DefaultsReachBothPrograms)
{
	frame();
	EXPECT_EQ(integer(fire(), "uNoise"), 0);
	expectNear(floats(fire(), "uAspect", 1), {64.0f / 36.0f}, 1e-6f, "uAspect");
	// One frame at the default Speed 0.6: the clock reads 0.01, which the drifts scale.
	expectNear(floats(fire(), "uTrailWander", 1), {0.01f * 0.05f}, 1e-9f, "uTrailWander");
	expectNear(floats(fire(), "uHueShift", 1), {0.01f * 0.05f}, 1e-9f, "uHueShift");
	EXPECT_EQ(integer(fire(), "uShape"), 0);
	expectNear(floats(fire(), "uSize", 1), {0.42f}, 1e-7f, "uSize");
	expectNear(floats(fire(), "uPos", 2), {0.58f, 0.5f}, 1e-7f, "uPos");
	expectNear(floats(fire(), "uIntensity", 1), {1.0f}, 0, "uIntensity");
	expectNear(floats(fire(), "uLength", 1), {0.9f}, 1e-7f, "uLength");
	// The default Turn of -8 degrees: the wind leaves the view plane in head space.
	expectNear(floats(fire(), "uWind", 3), {-0.990f, 0.0f, -0.139f}, 5e-4f, "uWind");
	expectNear(floats(fire(), "uTurb", 1), {0.8f}, 1e-7f, "uTurb");
	expectNear(floats(fire(), "uDetail", 1), {0.5f}, 0, "uDetail");
	expectNear(floats(fire(), "uSmoke", 1), {0.3f}, 1e-7f, "uSmoke");
	expectNear(floats(fire(), "uBone", 1), {0.0f}, 0, "uBone");
	// The level is 0.55 + 0.9 x drive. Without a beat the drive is the Audio Level, 0.5 by
	// default, which gives 1.0.
	expectNear(floats(fire(), "uFireLevel", 1), {0.55f + 0.9f * 0.5f}, 1e-6f, "fire level with no beat yet");
	EXPECT_EQ(integer(fire(), "uSteps"), 48);
	EXPECT_EQ(integer(fire(), "uPalette"), 0);
	// 64 x 36 is below every side limit: the flame buffer is the output size.
	expectNear(floats(fire(), "uPx", 1), {1.0f / (36.0f * 0.42f)}, 1e-6f, "uPx");
	expectNear(floats(fire(), "uNeckHang", 3), {0.0f, -1.0f, 0.0f}, 0, "neck hangs straight down");

	EXPECT_EQ(integer(comp(), "uFire"), 0);
	expectNear(floats(comp(), "uGlow", 1), {0.6f}, 1e-7f, "uGlow");
	EXPECT_EQ(integer(comp(), "uBg"), 0);
	expectNear(floats(comp(), "uBgCol", 3), {0.25f, 0.03f, 0.0f}, 1e-7f, "uBgCol");
	const ResourceNames names = effect.resourceNames();
	EXPECT_NE(names.flameFramebuffer, 0u);
}

TEST_F(EffectUniforms, RotationAndWindFollowTurnTiltAndSpin)
{
	// A parameter missing from values keeps what an earlier case gave it, so each case states both
	// Turn and Tilt. tiltRad is the same tilt in radians.
	struct Case {
		const char* name;
		std::map<std::string, float> values;  // parameter name -> value
		std::vector<float> rotation;  // column by column
		std::vector<float> wind;
		float tiltRad;
	};
	const float s30 = 0.5f, c30 = 0.8660254f;
	// Column 0 is screen-right and column 1 screen-up, both in head space; the wind is cos(angle)
	// x column 0 + sin(angle) x column 1. The default angle of 180 gives minus column 0, at tilt
	// 30 (-0.866, 0.5, 0); an angle of 90 gives column 1.
	const std::vector<Case> cases = {
		{"no turn or tilt", {{"Turn", 0.0f}, {"Tilt", 0.0f}}, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {-1, 0, 0}, 0.0f},
		{"tilt 30", {{"Turn", 0.0f}, {"Tilt", 30.0f}}, {c30, -s30, 0, s30, c30, 0, 0, 0, 1}, {-c30, s30, 0},
			0.5235988f},
		{"turn 90, wind angle 90", {{"Turn", 90.0f}, {"Tilt", 0.0f}, {"Wind Angle", 90.0f}},
			{0, 0, -1, 0, 1, 0, 1, 0, 0}, {0, 1, 0}, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		set(c.values);
		frame();
		expectNear(floats(fire(), "uRot", 9), c.rotation, 1e-6f, "uRot");
		expectNear(floats(fire(), "uWind", 3), c.wind, 1e-6f, "uWind");
		// The neck hangs along screen-down, minus column 1, so the tilt moves it and the turn does
		// not: tilt 30 gives (-0.5, -0.866, 0).
		expectNear(floats(fire(), "uNeckHang", 3), {-std::sin(c.tiltRad), -std::cos(c.tiltRad), 0.0f}, 1e-6f,
			"uNeckHang");
	}
}

TEST_F(EffectUniforms, BeatEnvelopeLiftsTheLevelUpToTheCap)
{
	// Bar phase 0.2 then 0.3: the host's phase moves, the beat goes from 0.x to 1.2, a new beat.
	effect.SetBeatInfo(120.0f, 0.2f);
	frame();
	expectNear(floats(fire(), "uFireLevel", 1), {0.55f + 0.9f * 0.5f}, 1e-6f, "before the beat");
	effect.SetBeatInfo(120.0f, 0.3f);
	frame();
	// The envelope starts at 1 and already decays by the step of the frame in which the beat
	// falls, hence exp(-5 x 1/60) instead of 1. The drive becomes 0.5 + 0.8 x 0.5 x 0.920 = 0.868.
	const float beatEnv = std::exp(-5.0f / 60.0f);  // ~0.920
	expectNear(floats(fire(), "uFireLevel", 1), {0.55f + 0.9f * (0.5f + 0.8f * 0.5f * beatEnv)}, 1e-5f, "on the beat (~0.868)");
	// No new beat falls in this frame, so the envelope decays a second time: 0.920 squared is
	// 0.846, and the drive drops to 0.839.
	frame();
	expectNear(floats(fire(), "uFireLevel", 1), {0.55f + 0.9f * (0.5f + 0.4f * beatEnv * beatEnv)}, 1e-5f, "decaying");

	set({{"Audio Level", 1.0f}, {"Beat Pulse", 1.0f}});
	// Bar phase 0.55 is beat 2.2, past the next whole beat. Audio 1.0 plus 0.8 x pulse 1.0 x 0.920
	// makes 1.736, which is cut to 1.5, so the level ends at 1.9.
	effect.SetBeatInfo(120.0f, 0.55f);
	frame();
	expectNear(floats(fire(), "uFireLevel", 1), {0.55f + 0.9f * 1.5f}, 1e-6f, "capped at 1.5, not 1.74");
}

TEST_F(EffectUniforms, ClocksFollowSpeedAndSpin)
{
	set({{"Speed", 0.0f}, {"Auto Spin", 1.0f}, {"Turn", 0.0f}, {"Tilt", 0.0f}});
	for (int i = 0; i < 30; ++i)
		frame();
	// Exactly 0 is wanted: the effect time has not moved, although the spin went on, since Speed
	// does not scale it.
	expectNear(floats(fire(), "uSurfaceDrift", 3), {0.0f, 0.0f, 0.0f}, 0, "Speed 0 stands still");
	// Half a second of Auto Spin 1 turns 0.6 radians about y: column 0 is (cos, 0, -sin).
	const std::vector<float> spun = floats(fire(), "uRot", 9);
	expectNear({spun[0], spun[1], spun[2]}, {std::cos(0.6f), 0.0f, -std::sin(0.6f)}, 1e-5f, "spin");

	set({{"Speed", 2.0f}, {"Auto Spin", -1.0f}});
	for (int i = 0; i < 30; ++i)
		frame();
	// Speed 2 for half a second: one second of effect time, rising 0.055 and drifting 0.04 downwind.
	const std::vector<float> wind = floats(fire(), "uWind", 3);
	// The drift comes from the total time and the current wind, not from a sum over frames, so the
	// last frame's wind is enough. With the spin undone the wind is (-1, 0, 0) and the drift
	// (0.04, -0.055, 0).
	expectNear(floats(fire(), "uSurfaceDrift", 3),
		{-0.04f * wind[0], -0.055f - 0.04f * wind[1], -0.04f * wind[2]}, 1e-5f, "Speed 2 for half a second");
	const std::vector<float> back = floats(fire(), "uRot", 9);
	expectNear({back[0], back[1], back[2]}, {1.0f, 0.0f, 0.0f}, 1e-5f, "spun back by -1");
}

TEST_F(EffectUniforms, OptionsRoundHalfUp)
{
	set({{"Shape", 1.49f}, {"Palette", 5.5f}, {"Background", 1.5f}, {"Quality", 0.5f}});
	frame();
	EXPECT_EQ(integer(fire(), "uShape"), 1);
	EXPECT_EQ(integer(fire(), "uPalette"), 6);
	EXPECT_EQ(integer(comp(), "uBg"), 2);
	// Quality is the case that tells half-up from half-to-even: the latter also takes 5.5 to 6 and
	// 1.5 to 2, but 0.5 to 0, which is Auto with 48 steps.
	EXPECT_EQ(integer(fire(), "uSteps"), 36) << "Quality 0.5 is Low";
}

}  // namespace
}  // namespace emberlich

namespace emberlich {
namespace {

class EffectFlameBuffer : public GlTestContext {};

TEST_F(EffectFlameBuffer, SizedByQualityAndMipmappedEveryFrame)
{
	unsetenv(ffgl::kFixedStepVariable);
	struct Case {
		const char* name;
		int width, height;
		float quality;
		int wantWidth, wantHeight;
	};
	// The longer side is cut to the quality's limit and the other follows: 384 / 1280 = 0.3 and
	// 720 x 0.3 = 216. A picture under the limit is not enlarged, except that a side below 16 is
	// raised to 16.
	const Case cases[] = {
		{"1280x720 at Low", 1280, 720, 1.0f, 384, 216},
		{"40x10 at High keeps the 16-pixel floor", 40, 10, 3.0f, 40, 16},
	};
	for (const Case& c : cases) {
		std::string error;
		auto target = host::HostFramebuffer::create(c.width, c.height, &error);
		ASSERT_NE(target, nullptr) << error;
		target->bind();
		Emberlich effect;
		FFGLViewportStruct viewport{0, 0, static_cast<FFUInt32>(c.width), static_cast<FFUInt32>(c.height)};
		ASSERT_EQ(effect.InitGL(&viewport), FF_SUCCESS);
		ASSERT_EQ(effect.SetFloatParameter(paramNumber(effect, "Quality"), c.quality), FF_SUCCESS);
		ProcessOpenGLStruct record{0, nullptr, target->framebuffer()};
		ASSERT_EQ(effect.ProcessOpenGL(&record), FF_SUCCESS);

		glBindTexture(GL_TEXTURE_2D, effect.resourceNames().flameTexture);
		GLint width = 0, height = 0, format = 0, minFilter = 0, lastLevelWidth = 0;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
		glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
		glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
		int levels = 0;
		// Counts the halvings down to 1, which gives the index of the last mipmap level: 384 goes
		// 192, 96, 48, 24, 12, 6, 3, 1, so level 8; 40 ends at level 5.
		for (int w = std::max(c.wantWidth, c.wantHeight); w > 1; w /= 2)
			++levels;
		glGetTexLevelParameteriv(GL_TEXTURE_2D, levels, GL_TEXTURE_WIDTH, &lastLevelWidth);
		glBindTexture(GL_TEXTURE_2D, 0);

		EXPECT_EQ(width, c.wantWidth) << c.name;
		EXPECT_EQ(height, c.wantHeight) << c.name;
		EXPECT_EQ(format, GL_RGBA16F) << c.name;
		EXPECT_EQ(minFilter, GL_LINEAR_MIPMAP_LINEAR) << c.name;
		// GL reports width 0 for a level that was never defined, so 1 shows that the chain reaches
		// its end.
		EXPECT_EQ(lastLevelWidth, 1) << c.name << ": the whole mipmap chain exists";
		effect.DeInitGL();
	}
}

}  // namespace
}  // namespace emberlich
