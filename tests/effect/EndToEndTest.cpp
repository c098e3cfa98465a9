// The finished plugin through its binary and the headless host, as a host application drives
// it: small renders with a fixed time step, checked for what a user sees, with the host's GL
// state checked after every frame.

#include "HostStateCheck.h"
#include "PluginBinaryFixture.h"

#include "host/HostFramebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 108;

using Pixels = std::vector<std::uint8_t>;  // RGBA8, rows bottom-up

struct Rgba {
	int r, g, b, a;
};

// There is no bounds check: x must lie in 0..191 and y in 0..107, with y = 0 the bottom row. Pixel
// (111, 54) starts at byte 4 x (54 x 192 + 111) = 41916.
Rgba pixelAt(const Pixels& pixels, int x, int y)
{
	const std::size_t i = 4 * (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x));
	return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

class EndToEnd : public PluginBinaryFixture {
protected:
	void SetUp() override
	{
		PluginBinaryFixture::SetUp();
		// A fatal failure in the base's SetUp leaves just that function, so it is checked here
		// before anything uses what the base should have made.
		if (HasFatalFailure())
			return;
		std::string error;
		target = host::HostFramebuffer::create(kWidth, kHeight, &error);
		ASSERT_NE(target, nullptr) << error;
		target->bind();
	}

	void TearDown() override
	{
		for (FFInstanceID instance : instances)
			EXPECT_TRUE(plug->deinstantiate(instance));
		// Releasing instances must leave the host's GL state alone too. The target is reset after
		// this check, which still reads its framebuffer name.
		EXPECT_EQ(hostStateViolations(hostState(), *context), std::vector<std::string>{}) << "after deinstantiation";
		target.reset();
	}

	HostState hostState() const { return HostState{target->framebuffer(), {0, 0, kWidth, kHeight}}; }

	FFInstanceID instantiate(const std::map<std::string, float>& values = {})
	{
		FFInstanceID instance = plug->instantiate(FFGLViewportStruct{0, 0, kWidth, kHeight});
		EXPECT_NE(instance, nullptr);
		if (!instance)
			return nullptr;
		// Recorded for TearDown, which releases the instances, so tests do not do it themselves
		// and several instances can live side by side.
		instances.push_back(instance);
		for (const auto& [name, value] : values)
			EXPECT_TRUE(plug->setParameter(instance, paramNumber(name), value)) << name;
		return instance;
	}

	// Draws `frames` frames and answers the last; the host's state must survive every one.
	Pixels render(FFInstanceID instance, int frames = 3)
	{
		for (int i = 0; i < frames; ++i) {
			// hostState expects the target to be bound after the plugin returns, so it is bound
			// before each frame. An instance goes on from its last frame when render is called
			// again.
			target->bind();
			EXPECT_TRUE(plug->processFrame(instance, target->framebuffer()));
			EXPECT_EQ(hostStateViolations(hostState(), *context), std::vector<std::string>{}) << "after frame " << i;
		}
		return target->readPixels();
	}

	Pixels renderWith(const std::map<std::string, float>& values, int frames = 3)
	{
		return render(instantiate(values), frames);
	}

	std::unique_ptr<host::HostFramebuffer> target;
	std::vector<FFInstanceID> instances;
};

// The shape's centre at the default position (0.58, 0.5).
constexpr int kShapeX = static_cast<int>(0.58 * kWidth);
// Together the two constants name pixel (111, 54): 0.58 x 192 = 111.36 is cut to a whole number.
constexpr int kShapeY = kHeight / 2;

TEST_F(EndToEnd, TransparentLeavesEverythingBeyondTheFireEmpty)
{
	const Pixels pixels = renderWith({});
	// Upwind of the shape (the wind blows the trail left) no ray meets the flame's bound.
	for (int y = 0; y < kHeight; ++y) {
		for (int x = kWidth - 16; x < kWidth; ++x) {
			const Rgba p = pixelAt(pixels, x, y);
			// Colour counts as well as alpha: in premultiplied output, colour with alpha 0 would
			// still add light to the host's picture.
			ASSERT_EQ(p.r + p.g + p.b + p.a, 0) << "pixel " << x << "," << y;
		}
	}
	EXPECT_GT(pixelAt(pixels, kShapeX, kShapeY).a, 230) << "the skull itself is covered";
}

TEST_F(EndToEnd, BlackAndDarkGlowAreOpaqueEverywhere)
{
	for (float background : {1.0f, 2.0f}) {
		const Pixels pixels = renderWith({{"Background", background}});
		for (std::size_t i = 3; i < pixels.size(); i += 4)
			ASSERT_EQ(pixels[i], 255) << "background " << background << ", pixel " << i / 4;
	}
}

TEST_F(EndToEnd, DarkGlowShowsItsColourAtTheCentreAndDarkensTowardsTheCorners)
{
	// The fire moved out to the top-right corner, without trail or glow, leaves the centre clear.
	const Pixels pixels =
		renderWith({{"Background", 2.0f}, {"Position X", 1.0f}, {"Position Y", 1.0f}, {"Flame Length", 0.0f}, {"Glow", 0.0f}});
	const Rgba centre = pixelAt(pixels, kWidth / 2, static_cast<int>(0.45 * kHeight));
	// The default Glow Color (0.25, 0.03, 0) in 8 bits.
	EXPECT_NEAR(centre.r, 64, 2);
	EXPECT_NEAR(centre.g, 8, 2);
	EXPECT_EQ(centre.b, 0);
	// The top-right corner is left out because the fire now sits there; rows run bottom-up, so
	// kHeight - 1 is the top.
	for (auto [x, y] : {std::pair{0, 0}, std::pair{0, kHeight - 1}, std::pair{kWidth - 1, 0}}) {
		const Rgba corner = pixelAt(pixels, x, y);
		EXPECT_LT(corner.r, centre.r / 3) << "corner " << x << "," << y;
	}
}

TEST_F(EndToEnd, EveryShapeIsSolidFireAtItsCentre)
{
	const struct {
		const char* name;
		float value;
	} shapes[] = {{"Skull", 0}, {"Head", 1}, {"Fire Orb", 2}};
	for (const auto& shape : shapes) {
		const Pixels pixels = renderWith({{"Shape", shape.value}});
		int covered = 0;
		for (int y = kShapeY - 8; y <= kShapeY + 8; ++y)
			for (int x = kShapeX - 8; x <= kShapeX + 8; ++x)
				covered += pixelAt(pixels, x, y).a > 230;
		// The square has 17 x 17 = 289 pixels and integer division makes the bound 260, so at
		// least 261 must be covered.
		EXPECT_GT(covered, 17 * 17 * 9 / 10) << shape.name;
	}
}

TEST_F(EndToEnd, ColourNeverExceedsCoverage)
{
	const std::map<std::string, float> settings[] = {
		{},
		{{"Intensity", 3.0f}, {"Glow", 2.0f}},
		{{"Palette", 6.0f}, {"Shape", 2.0f}},
		{{"Palette", 5.0f}, {"Intensity", 2.0f}, {"Glow", 0.0f}},
	};
	for (std::size_t s = 0; s < std::size(settings); ++s) {
		const Pixels pixels = renderWith(settings[s]);
		for (std::size_t i = 0; i < pixels.size(); i += 4) {
			const int alpha = pixels[i + 3];
			// In premultiplied RGBA no colour channel may exceed its alpha; high Intensity and
			// Glow push the colour towards that limit.
			ASSERT_LE(std::max({pixels[i], pixels[i + 1], pixels[i + 2]}), alpha)
				<< "setting " << s << ", pixel " << i / 4;
		}
	}
}

TEST_F(EndToEnd, IntensityZeroDarkensColourButKeepsCoverage)
{
	// Glow off, so coverage is the flame's own and not raised by bright colour.
	const Pixels dark = renderWith({{"Intensity", 0.0f}, {"Glow", 0.0f}});
	// This nearly dark picture is the reference: coverage must agree within one 8-bit level, so
	// dropping the flame at exactly 0 would show.
	const Pixels faint = renderWith({{"Intensity", 0.01f}, {"Glow", 0.0f}});
	int covered = 0;
	for (std::size_t i = 0; i < dark.size(); i += 4) {
		ASSERT_EQ(dark[i] + dark[i + 1] + dark[i + 2], 0) << "pixel " << i / 4;
		ASSERT_NEAR(dark[i + 3], faint[i + 3], 1) << "pixel " << i / 4;
		covered += dark[i + 3] > 128;
	}
	// Two empty pictures would agree as well, so a minimum of covered pixels is required.
	EXPECT_GT(covered, 500) << "the shape still covers its pixels";
}

TEST_F(EndToEnd, EqualParametersRenderEqualImages)
{
	FFInstanceID first = instantiate({{"Shape", 1.0f}});
	FFInstanceID second = instantiate({{"Shape", 1.0f}});
	Pixels a, b;
	// Frames alternate between the two instances, so state shared between them, such as a common
	// clock, could make the last pictures differ.
	for (int frame = 0; frame < 3; ++frame) {
		a = render(first, 1);
		b = render(second, 1);
	}
	EXPECT_TRUE(a == b);
}

TEST_F(EndToEnd, StillWithoutSpeedAndSpinAnimatedByDefault)
{
	FFInstanceID still = instantiate({{"Speed", 0.0f}, {"Auto Spin", 0.0f}});
	// Frame 2 is compared with frame 3 of the same instance, since the second call draws on from
	// where the first stopped.
	const Pixels stillFirst = render(still, 2);
	const Pixels stillNext = render(still, 1);
	EXPECT_TRUE(stillFirst == stillNext) << "nothing moves at Speed 0 and Auto Spin 0";

	FFInstanceID moving = instantiate();
	const Pixels movingFirst = render(moving, 2);
	const Pixels movingNext = render(moving, 1);
	std::size_t changed = 0;
	// Counts differing bytes, not pixels: 1000 of 192 x 108 x 4 = 82944 is a little over 1%.
	for (std::size_t i = 0; i < movingFirst.size(); ++i)
		changed += movingFirst[i] != movingNext[i];
	EXPECT_GT(changed, 1000u) << "the default fire moves from frame to frame";
}

}  // namespace
