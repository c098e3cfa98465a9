// A host session lasts for hours: instances come and go with every clip, two may draw in turn,
// and hosts with several output windows give each its own context. Through the real plugin
// binary, counted rather than timed: a thousand instances made, drawn and freed (a few under the
// sanitizers), then two interleaved, then one in each of two unshared contexts. Every GL object the plugin made must
// be gone afterwards in every context, and memory must stop growing once the first few hundred
// instances have warmed the driver's caches.

#include "PluginBinaryFixture.h"

#include "ffgl/FixedStep.h"
#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/HostGl.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 36;
// AddressSanitizer holds freed memory back in a quarantine of its own, so resident memory grows
// under it whatever the plugin does; there LeakSanitizer answers for leaks instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kUnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kUnderAddressSanitizer = true;
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
#else
constexpr bool kUnderAddressSanitizer = false;
#endif
constexpr bool kResidentMemoryMeansAnything = !kUnderAddressSanitizer;

// A thousand cycles show memory settling; under the sanitizers, where memory says nothing and
// each cycle costs ten times as much, a few suffice: the GL-name count below catches a single
// object left behind by any one cycle.
constexpr int kCycles = kUnderAddressSanitizer ? 6 : 1000;
constexpr int kFramesPerCycle = 2;
// Memory is measured over the second half of the cycles only: the first instances fill the
// driver's shader and allocator caches, which then stay.
constexpr int kSteadyCycles = kCycles / 2;
constexpr long kMaxSteadyGrowthKb = 1024;

// GL names are small integers handed out from 1 upwards; a plugin's few objects per instance
// stay far below this unless they leak, and a leak of one object per cycle passes it.
constexpr GLuint kHighestNameProbed = 4096;
constexpr const char* kFixedStep = "0.0333333333";

// Every name of each kind alive in the current context.
struct LiveGlNames {
	std::vector<GLuint> textures, framebuffers, programs, shaders, vertexArrays, buffers;
};

LiveGlNames liveGlNames()
{
	LiveGlNames live;
	const struct {
		GLboolean (*isName)(GLuint);
		std::vector<GLuint>* into;
	} kinds[] = {
		{glIsTexture, &live.textures},
		{glIsFramebuffer, &live.framebuffers},
		{glIsProgram, &live.programs},
		{glIsShader, &live.shaders},
		{glIsVertexArray, &live.vertexArrays},
		{glIsBuffer, &live.buffers},
	};
	for (const auto& kind : kinds)
		for (GLuint name = 1; name <= kHighestNameProbed; ++name)
			if (kind.isName(name))
				kind.into->push_back(name);
	return live;
}

// Each kind whose live names differ, with both lists; empty when none does.
std::string namesDiffering(const LiveGlNames& before, const LiveGlNames& after)
{
	const struct {
		const char* kind;
		const std::vector<GLuint>& before;
		const std::vector<GLuint>& after;
	} kinds[] = {
		{"textures", before.textures, after.textures},
		{"framebuffers", before.framebuffers, after.framebuffers},
		{"programs", before.programs, after.programs},
		{"shaders", before.shaders, after.shaders},
		{"vertex arrays", before.vertexArrays, after.vertexArrays},
		{"buffers", before.buffers, after.buffers},
	};
	auto listed = [](const std::vector<GLuint>& names) {
		std::string text;
		for (GLuint name : names)
			text += " " + std::to_string(name);
		return text.empty() ? std::string(" none") : text;
	};
	std::string text;
	for (const auto& kind : kinds)
		if (kind.before != kind.after)
			text += std::string("\n  ") + kind.kind + ": before" + listed(kind.before) + "; after" + listed(kind.after);
	return text;
}

// Resident memory of this process in kB, as the kernel counts it. Free heap pages the allocator
// keeps for reuse are handed back first: what is counted is memory in use, not how fragmented
// the heap happens to be at that moment (which moves by about a megabyte either way).
long residentKb()
{
	malloc_trim(0);
	std::ifstream status("/proc/self/status");
	std::string line;
	while (std::getline(status, line))
		if (line.compare(0, 6, "VmRSS:") == 0)
			return std::atol(line.c_str() + 6);
	return -1;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
	return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::unique_ptr<host::EglContext> makeContext()
{
	std::string error;
	auto context = host::EglContext::create(host::EglContextOptions{}, &error);
	EXPECT_NE(context, nullptr) << error;
	return context;
}

std::unique_ptr<host::HostFramebuffer> makeTarget()
{
	std::string error;
	auto target = host::HostFramebuffer::create(kWidth, kHeight, &error);
	EXPECT_NE(target, nullptr) << error;
	return target;
}

class PluginLifecycle : public ::testing::Test {
protected:
	void SetUp() override
	{
		// Read by the plugin at its first frame in this process: equal instances draw equal frames.
		ASSERT_EQ(setenv(ffgl::kFixedStepVariable, kFixedStep, 1), 0);
		std::string error;
		module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
		ASSERT_NE(module, nullptr) << error;
		plug = std::make_unique<host::PluginHost>(module->plugMain());
		ASSERT_TRUE(plug->initialise());
		shapeNumber = paramNumberIn(*plug, "Shape");
	}

	void TearDown() override
	{
		if (plug) {
			EXPECT_TRUE(plug->deinitialise());
		}
	}

	FFInstanceID instantiate(float shape)
	{
		const FFInstanceID instance = plug->instantiate(FFGLViewportStruct{0, 0, kWidth, kHeight});
		EXPECT_NE(instance, nullptr);
		if (instance) {
			EXPECT_TRUE(plug->setParameter(instance, shapeNumber, shape));
		}
		return instance;
	}

	// One frame into `target`, read back (GL rows, premultiplied RGBA8).
	std::vector<std::uint8_t> frame(FFInstanceID instance, const host::HostFramebuffer& target)
	{
		target.bind();
		EXPECT_TRUE(plug->processFrame(instance, target.framebuffer()));
		return target.readPixels();
	}

	std::unique_ptr<host::PluginModule> module;
	std::unique_ptr<host::PluginHost> plug;
	FFUInt32 shapeNumber = 0;  // the Shape parameter's number
};

// Covered pixels: a frame that drew the shape at all.
int coveredPixels(const std::vector<std::uint8_t>& pixels)
{
	int covered = 0;
	for (std::size_t i = 3; i < pixels.size(); i += 4)
		covered += pixels[i] > 128;
	return covered;
}

TEST_F(PluginLifecycle, ManyInstancesThenTwoInterleavedThenTwoContextsLeaveNothingBehind)
{
	const auto first = makeContext();
	ASSERT_NE(first, nullptr);
	const auto firstTarget = makeTarget();
	ASSERT_NE(firstTarget, nullptr);
	const LiveGlNames firstBefore = liveGlNames();

	// Made, drawn and freed kCycles times in a row.
	const auto start = std::chrono::steady_clock::now();
	long steadyStartKb = 0;
	double steadyStartSeconds = 0.0;
	const long startKb = residentKb();
	for (int cycle = 0; cycle < kCycles; ++cycle) {
		if (cycle == kCycles - kSteadyCycles) {
			steadyStartKb = residentKb();
			steadyStartSeconds = secondsSince(start);
		}
		const FFInstanceID instance = instantiate(0.0f);
		ASSERT_NE(instance, nullptr) << "cycle " << cycle;
		std::vector<std::uint8_t> pixels;
		for (int f = 0; f < kFramesPerCycle; ++f)
			pixels = frame(instance, *firstTarget);
		ASSERT_TRUE(plug->deinstantiate(instance)) << "cycle " << cycle;
		if (cycle == 0 || cycle == kCycles - 1) {
			EXPECT_GT(coveredPixels(pixels), 50) << "cycle " << cycle << " drew no skull";
		}
	}
	const double cyclesSeconds = secondsSince(start);
	const long endKb = residentKb();
	std::printf("%d cycles of instantiate, %d frames at %dx%d, deinstantiate: %.1f s (%.1f ms a cycle; "
				"last %d: %.1f ms a cycle)\n",
		kCycles, kFramesPerCycle, kWidth, kHeight, cyclesSeconds, 1000.0 * cyclesSeconds / kCycles, kSteadyCycles,
		1000.0 * (cyclesSeconds - steadyStartSeconds) / kSteadyCycles);
	std::printf("resident memory: %ld kB at the start, %ld kB after %d cycles, %ld kB at the end (%+ld kB over the "
				"last %d)\n",
		startKb, steadyStartKb, kCycles - kSteadyCycles, endKb, endKb - steadyStartKb, kSteadyCycles);
	EXPECT_EQ(namesDiffering(firstBefore, liveGlNames()), "") << "after " << kCycles << " cycles";
	if (kResidentMemoryMeansAnything) {
		EXPECT_LT(endKb - steadyStartKb, kMaxSteadyGrowthKb)
			<< "resident memory grew over the last " << kSteadyCycles << " cycles";
	}

	// Two instances drawing in turn each draw what they draw alone.
	{
		const FFInstanceID skull = instantiate(0.0f);
		const FFInstanceID head = instantiate(1.0f);
		ASSERT_NE(skull, nullptr);
		ASSERT_NE(head, nullptr);
		std::vector<std::uint8_t> skullTurns, headTurns;
		for (int turn = 0; turn < 3; ++turn) {
			skullTurns = frame(skull, *firstTarget);
			headTurns = frame(head, *firstTarget);
		}
		EXPECT_NE(skullTurns, headTurns) << "two instances drawing in turn drew the same picture";
		ASSERT_TRUE(plug->deinstantiate(head));
		ASSERT_TRUE(plug->deinstantiate(skull));

		const FFInstanceID alone = instantiate(1.0f);
		ASSERT_NE(alone, nullptr);
		std::vector<std::uint8_t> headAlone;
		for (int f = 0; f < 3; ++f)
			headAlone = frame(alone, *firstTarget);
		ASSERT_TRUE(plug->deinstantiate(alone));
		EXPECT_EQ(headTurns, headAlone) << "the head drawn in turn with a skull differs from the head drawn alone";
		EXPECT_EQ(namesDiffering(firstBefore, liveGlNames()), "") << "after two interleaved instances";
	}

	// One instance in each of two unshared contexts, drawing in turn.
	{
		struct PerContext {
			std::unique_ptr<host::EglContext> context;
			std::unique_ptr<host::HostFramebuffer> target;
			LiveGlNames before;
			FFInstanceID instance = nullptr;
			std::vector<std::uint8_t> pixels;
		} contexts[2];
		for (PerContext& c : contexts) {
			c.context = makeContext();
			ASSERT_NE(c.context, nullptr);
			c.target = makeTarget();
			ASSERT_NE(c.target, nullptr);
			c.before = liveGlNames();
			c.instance = instantiate(2.0f);
			ASSERT_NE(c.instance, nullptr);
		}
		for (int turn = 0; turn < 3; ++turn) {
			for (PerContext& c : contexts) {
				ASSERT_TRUE(c.context->makeCurrent());
				c.pixels = frame(c.instance, *c.target);
			}
		}
		EXPECT_GT(coveredPixels(contexts[0].pixels), 50) << "no orb drawn";
		EXPECT_EQ(contexts[0].pixels, contexts[1].pixels) << "equal instances in two contexts drew different frames";
		for (std::size_t i = 0; i < std::size(contexts); ++i) {
			PerContext& c = contexts[i];
			ASSERT_TRUE(c.context->makeCurrent());
			ASSERT_TRUE(plug->deinstantiate(c.instance));
			EXPECT_EQ(namesDiffering(c.before, liveGlNames()), "") << "in context " << i + 1;
			c.target.reset();
		}
	}
	ASSERT_TRUE(first->makeCurrent());
	EXPECT_EQ(namesDiffering(firstBefore, liveGlNames()), "") << "in the first context at the end";
}

}  // namespace
