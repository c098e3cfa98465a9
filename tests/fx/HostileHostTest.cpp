// What a careless or hostile host hands the real plugin binary, and what the plugin must do
// with it: draw exactly inside the host's viewport, leave an error the host left pending as
// the host's own, refuse a framebuffer name that is not one, and keep huge viewport records
// away from GL. After every call the host's state is as it was, with no GL error of ours.

#include "HostStateCheck.h"
#include "PluginBinaryFixture.h"

#include "host/HostFramebuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kBlack = 1.0f;  // opaque: every pixel the plugin draws changes

std::string joined(const std::vector<std::string>& lines)
{
	std::string text;
	for (const std::string& line : lines)
		text += "\n  " + line;
	return text;
}

class HostileHost : public PluginBinaryFixture {
protected:
	void TearDown() override { target.reset(); }

	// The host's framebuffer, filled with a colour the plugin never draws, bound with `viewport`.
	void makeTarget(int width, int height, const GLint viewport[4])
	{
		std::string error;
		target = host::HostFramebuffer::create(width, height, &error);
		ASSERT_NE(target, nullptr) << error;
		target->bind();
		glClearColor(kSentinel[0] / 255.0f, kSentinel[1] / 255.0f, kSentinel[2] / 255.0f, kSentinel[3] / 255.0f);
		glClear(GL_COLOR_BUFFER_BIT);
		glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
		glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
		want = HostState{target->framebuffer(), {viewport[0], viewport[1], viewport[2], viewport[3]}};
	}

	bool isSentinel(const std::vector<std::uint8_t>& pixels, int x, int y) const
	{
		const std::size_t at = (static_cast<std::size_t>(y) * target->width() + x) * 4;
		for (int c = 0; c < 4; ++c)
			if (pixels[at + c] != kSentinel[c])
				return false;
		return true;
	}

	const std::uint8_t kSentinel[4] = {51, 102, 153, 255};
	std::unique_ptr<host::HostFramebuffer> target;
	HostState want;
};

TEST_F(HostileHost, CompositeFillsExactlyTheHostViewportAwayFromTheOrigin)
{
	const GLint viewport[4] = {32, 18, 64, 36};
	makeTarget(128, 72, viewport);
	FFInstanceID instance = plug->instantiate(FFGLViewportStruct{32, 18, 64, 36});
	ASSERT_NE(instance, nullptr);
	ASSERT_TRUE(plug->setParameter(instance, paramNumber("Background"), kBlack));
	ASSERT_TRUE(plug->processFrame(instance, target->framebuffer()));
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "");

	const std::vector<std::uint8_t> pixels = target->readPixels();
	int overwrittenOutside = 0;
	int untouchedInside = 0;
	for (int y = 0; y < target->height(); ++y) {
		for (int x = 0; x < target->width(); ++x) {
			const bool inside = x >= 32 && x < 96 && y >= 18 && y < 54;
			const bool sentinel = isSentinel(pixels, x, y);
			if (inside && sentinel)
				++untouchedInside;
			if (!inside && !sentinel)
				++overwrittenOutside;
		}
	}
	EXPECT_EQ(overwrittenOutside, 0);
	EXPECT_EQ(untouchedInside, 0);
	EXPECT_TRUE(plug->deinstantiate(instance));
}

TEST_F(HostileHost, ErrorTheHostLeftPendingStaysItsOwnAndTheFrameStillDraws)
{
	const GLint viewport[4] = {0, 0, 64, 36};
	makeTarget(64, 36, viewport);
	FFInstanceID instance = plug->instantiate(FFGLViewportStruct{0, 0, 64, 36});
	ASSERT_NE(instance, nullptr);
	ASSERT_TRUE(plug->setParameter(instance, paramNumber("Background"), kBlack));

	// The first frame makes the flame buffer, with the host's error still pending.
	glDisable(0xFFFFu);
	context->clearErrors();
	ASSERT_TRUE(plug->processFrame(instance, target->framebuffer()));
	EXPECT_EQ(joined(context->errors()), "") << "errors the plugin raised";
	EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_INVALID_ENUM)) << "the host's own error, unchanged";
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "");

	const std::vector<std::uint8_t> pixels = target->readPixels();
	int drawn = 0;
	int fire = 0;
	for (int y = 0; y < 36; ++y) {
		for (int x = 0; x < 64; ++x) {
			const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 64 + x) * 4];
			drawn += isSentinel(pixels, x, y) ? 0 : 1;
			fire += p[0] > 40 ? 1 : 0;
		}
	}
	EXPECT_EQ(drawn, 64 * 36) << "a blank frame";
	EXPECT_GT(fire, 64 * 36 / 20) << "no fire in the frame";
	EXPECT_TRUE(plug->deinstantiate(instance));
}

// A frame for a framebuffer the plugin cannot draw into is refused before any GL call that
// would fail, and the host's binding stays as it was.
TEST_F(HostileHost, FramebufferThePluginCannotDrawIntoIsRefusedAndTheHostBindingKept)
{
	struct Case {
		const char* name;
		unsigned int framebuffer;
	};
	const Case cases[] = {
		{"a name that is not a framebuffer", 9999u},
		// The headless context has no window, so framebuffer 0 is incomplete.
		{"the default framebuffer without a window", 0u},
	};
	const GLint viewport[4] = {0, 0, 64, 36};
	makeTarget(64, 36, viewport);
	FFInstanceID instance = plug->instantiate(FFGLViewportStruct{0, 0, 64, 36});
	ASSERT_NE(instance, nullptr);
	ASSERT_TRUE(plug->processFrame(instance, target->framebuffer())) << "a frame that makes the flame buffer";
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "");
	for (const Case& c : cases) {
		EXPECT_FALSE(plug->processFrame(instance, c.framebuffer)) << c.name;
		EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << "after the frame for " << c.name;
		EXPECT_TRUE(plug->processFrame(instance, target->framebuffer())) << "the next good frame after " << c.name;
		EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << c.name;
	}
	EXPECT_TRUE(plug->deinstantiate(instance));
}

TEST_F(HostileHost, BlendingTheHostLeftOnNeitherPilesFramesUpNorIsTurnedOff)
{
	const GLint viewport[4] = {0, 0, 64, 36};
	makeTarget(64, 36, viewport);
	// Two instances with the same settings and clock: one drawn with the host's blending off,
	// the other with additive blending left on, which would add every frame to the last.
	FFInstanceID plain = plug->instantiate(FFGLViewportStruct{0, 0, 64, 36});
	FFInstanceID blended = plug->instantiate(FFGLViewportStruct{0, 0, 64, 36});
	ASSERT_NE(plain, nullptr);
	ASSERT_NE(blended, nullptr);
	std::vector<std::uint8_t> unblended;
	std::vector<std::uint8_t> drawnOverBlending;
	for (int frame = 0; frame < 3; ++frame) {
		glDisable(GL_BLEND);
		ASSERT_TRUE(plug->processFrame(plain, target->framebuffer()));
		unblended = target->readPixels();
		glEnable(GL_BLEND);
		glBlendEquation(GL_FUNC_ADD);
		glBlendFunc(GL_ONE, GL_ONE);
		ASSERT_TRUE(plug->processFrame(blended, target->framebuffer()));
		EXPECT_TRUE(glIsEnabled(GL_BLEND)) << "the host's blending was turned off";
		GLint source = 0;
		GLint destination = 0;
		glGetIntegerv(GL_BLEND_SRC_RGB, &source);
		glGetIntegerv(GL_BLEND_DST_RGB, &destination);
		EXPECT_EQ(source, GL_ONE);
		EXPECT_EQ(destination, GL_ONE) << "the host's blend factors were changed";
		glDisable(GL_BLEND);
		glBlendFunc(GL_ONE, GL_ZERO);
		drawnOverBlending = target->readPixels();
	}
	EXPECT_TRUE(drawnOverBlending == unblended) << "frames drawn with the host's blending on differ from frames drawn without";
	EXPECT_EQ(joined(hostStateViolations(want, *context)), "");
	EXPECT_TRUE(plug->deinstantiate(plain));
	EXPECT_TRUE(plug->deinstantiate(blended));
}

TEST_F(HostileHost, ViewportSizesBeyondWhatGlTakesRaiseNoError)
{
	struct Case {
		const char* name;
		FFGLViewportStruct viewport;
	};
	const Case cases[] = {
		{"width 2^31", {0, 0, 0x80000000u, 36}},
		{"height 2^32 - 1", {0, 0, 64, 0xFFFFFFFFu}},
		{"origin at 2^31", {0x80000000u, 0x80000000u, 64, 36}},
	};
	const GLint viewport[4] = {0, 0, 64, 36};
	makeTarget(64, 36, viewport);
	for (const Case& c : cases) {
		FFInstanceID instance = plug->instantiate(c.viewport);
		ASSERT_NE(instance, nullptr) << c.name;
		EXPECT_TRUE(plug->processFrame(instance, target->framebuffer())) << c.name;
		EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << c.name;
		FFGLViewportStruct resized = c.viewport;
		resized.width = 0xFFFFFFFFu;
		EXPECT_TRUE(plug->resize(instance, resized)) << c.name;
		EXPECT_TRUE(plug->processFrame(instance, target->framebuffer())) << c.name << ", resized";
		EXPECT_EQ(joined(hostStateViolations(want, *context)), "") << c.name << ", resized";
		EXPECT_TRUE(plug->deinstantiate(instance)) << c.name;
	}
}

}  // namespace
