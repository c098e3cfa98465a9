// Every shape, palette and background as the real plugin binary draws it through the host,
// against pictures kept under tests/effect/golden/. A change that moves the picture by more than float
// rounding fails here, whatever its intent; when the change is meant, scripts/update-goldens.sh
// draws the pictures again (EMBERLICH_UPDATE_GOLDENS=1 makes this test write instead of compare).

#include "PluginBinaryFixture.h"

#include "ffgl/FixedStep.h"
#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"
#include "tools/image/PngFile.h"
#include "tools/image/RgbaImage.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 192;
constexpr int kHeight = 108;
constexpr int kFrames = 8;
// 1/30 s: the plugin reads it once, at its first frame in this process.
constexpr const char* kFixedStep = "0.0333333333";

// In 8-bit levels of premultiplied RGBA, as in the Wine comparison: float rounding in the
// driver or in CPU maths feeding a uniform may move a channel by a level or two in a few
// places; anything more, or more widespread, is a different picture.
constexpr int kMaxChannelDifference = 2;
constexpr double kMaxShareDiffering = 0.01;

const std::string kGoldenDir = EMBERLICH_GOLDEN_DIR;
const std::string kFailureDir = EMBERLICH_GOLDEN_FAILURE_DIR;

struct GoldenCase {
	const char* name;  // also the PNG's file name
	std::vector<std::pair<const char*, float>> settings;  // by name; the rest at their defaults: Skull, Fire, Transparent
};

const GoldenCase kCases[] = {
	{"skull_fire_transparent", {}},
	{"shape_head", {{"Shape", 1.0f}}},
	{"shape_fire_orb", {{"Shape", 2.0f}}},
	{"palette_hell_red", {{"Palette", 1.0f}}},
	{"palette_blue_flame", {{"Palette", 2.0f}}},
	{"palette_toxic_green", {{"Palette", 3.0f}}},
	{"palette_purple_magic", {{"Palette", 4.0f}}},
	{"palette_ghost_white", {{"Palette", 5.0f}}},
	{"palette_rainbow", {{"Palette", 6.0f}}},
	{"background_black", {{"Background", 1.0f}}},
	{"background_dark_glow", {{"Background", 2.0f}}},
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const GoldenCase& golden, std::ostream* out)
{
	*out << golden.name;
}

bool updating()
{
	const char* update = std::getenv("EMBERLICH_UPDATE_GOLDENS");
	return update != nullptr && std::string(update) == "1";
}

// Straight alpha back to the premultiplied form the plugin draws. Exact for every colour a
// premultiplied frame can hold: straightFromGlFrame rounds c * 255 / a, an error below a / 255
// of a level once multiplied back.
std::vector<std::uint8_t> premultiplied(const tools::RgbaImage& image)
{
	std::vector<std::uint8_t> out(image.pixels.size());
	for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
		const unsigned alpha = image.pixels[i + 3];
		for (std::size_t c = 0; c < 3; ++c)
			out[i + c] = static_cast<std::uint8_t>((image.pixels[i + c] * alpha + 127u) / 255u);
		out[i + 3] = static_cast<std::uint8_t>(alpha);
	}
	return out;
}

struct Difference {
	int maxChannel = 0;
	std::size_t channelsOff = 0;  // channels that differ at all
	double share() const { return double(channelsOff) / double(kWidth * kHeight * 4); }
};

Difference compare(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& got)
{
	Difference d;
	for (std::size_t i = 0; i < want.size(); ++i) {
		const int diff = std::abs(int(want[i]) - int(got[i]));
		d.maxChannel = std::max(d.maxChannel, diff);
		d.channelsOff += diff > 0;
	}
	return d;
}

// The wanted picture dimmed to grey over black, with pixels that differ within the tolerance in
// yellow and beyond it in red: where a change landed, at a glance.
tools::RgbaImage differenceImage(const std::vector<std::uint8_t>& want, const std::vector<std::uint8_t>& got)
{
	tools::RgbaImage image(kWidth, kHeight);
	for (std::size_t i = 0; i < want.size(); i += 4) {
		int worst = 0;
		for (std::size_t c = 0; c < 4; ++c)
			worst = std::max(worst, std::abs(int(want[i + c]) - int(got[i + c])));
		const auto grey = static_cast<std::uint8_t>((want[i] + want[i + 1] + want[i + 2]) / 9);
		const std::uint8_t unchanged[4] = {grey, grey, grey, 255};
		const std::uint8_t slight[4] = {255, 200, 0, 255};
		const std::uint8_t beyond[4] = {255, 0, 0, 255};
		const std::uint8_t* colour = worst == 0 ? unchanged : worst <= kMaxChannelDifference ? slight : beyond;
		std::copy(colour, colour + 4, &image.pixels[i]);
	}
	return image;
}

// The same picture top-down, as PNG rows go; premultiplied stays premultiplied.
std::vector<std::uint8_t> topDown(const std::vector<std::uint8_t>& glPixels)
{
	std::vector<std::uint8_t> rows(glPixels.size());
	const std::size_t rowBytes = std::size_t{kWidth} * 4u;
	for (int y = 0; y < kHeight; ++y)
		std::copy_n(&glPixels[std::size_t(kHeight - 1 - y) * rowBytes], rowBytes, &rows[std::size_t(y) * rowBytes]);
	return rows;
}

class GoldenImage : public ::testing::TestWithParam<GoldenCase> {
protected:
	void SetUp() override
	{
		ASSERT_EQ(setenv(ffgl::kFixedStepVariable, kFixedStep, 1), 0);
		std::string error;
		context = host::EglContext::create(host::EglContextOptions{}, &error);
		ASSERT_NE(context, nullptr) << error;
		module = host::PluginModule::open(EMBERLICH_PLUGIN_PATH, &error);
		ASSERT_NE(module, nullptr) << error;
		plug = std::make_unique<host::PluginHost>(module->plugMain());
		ASSERT_TRUE(plug->initialise());
		target = host::HostFramebuffer::create(kWidth, kHeight, &error);
		ASSERT_NE(target, nullptr) << error;
	}

	void TearDown() override
	{
		target.reset();
		if (plug) {
			EXPECT_TRUE(plug->deinitialise());
		}
	}

	// The last of kFrames frames, as GL reads it: rows bottom-up, premultiplied RGBA8.
	std::vector<std::uint8_t> render(const GoldenCase& golden)
	{
		const FFInstanceID instance = plug->instantiate(FFGLViewportStruct{0, 0, kWidth, kHeight});
		EXPECT_NE(instance, nullptr);
		if (!instance)
			return {};
		for (const auto& [name, value] : golden.settings) {
			EXPECT_TRUE(plug->setParameter(instance, paramNumberIn(*plug, name), value)) << name;
		}
		for (int frame = 0; frame < kFrames; ++frame) {
			target->bind();
			EXPECT_TRUE(plug->processFrame(instance, target->framebuffer())) << "frame " << frame;
		}
		std::vector<std::uint8_t> pixels = target->readPixels();
		EXPECT_TRUE(plug->deinstantiate(instance));
		return pixels;
	}

	std::unique_ptr<host::EglContext> context;
	std::unique_ptr<host::PluginModule> module;
	std::unique_ptr<host::PluginHost> plug;
	std::unique_ptr<host::HostFramebuffer> target;
};

TEST_P(GoldenImage, MatchesTheStoredPicture)
{
	const GoldenCase& golden = GetParam();
	const std::vector<std::uint8_t> glPixels = render(golden);
	ASSERT_EQ(glPixels.size(), std::size_t{kWidth * kHeight * 4});
	const tools::RgbaImage drawn = tools::straightFromGlFrame(glPixels, kWidth, kHeight);
	const std::vector<std::uint8_t> got = topDown(glPixels);
	const std::string goldenPath = kGoldenDir + "/" + golden.name + ".png";
	std::string error;

	if (updating()) {
		ASSERT_EQ(premultiplied(drawn), got) << golden.name << ": the PNG would not hold this frame exactly";
		ASSERT_TRUE(tools::writePng(goldenPath, drawn, &error)) << error;
		std::printf("wrote %s\n", goldenPath.c_str());
		return;
	}

	const std::optional<tools::RgbaImage> stored = tools::readPng(goldenPath, &error);
	ASSERT_TRUE(stored.has_value()) << error << "\n(scripts/update-goldens.sh draws the golden pictures)";
	ASSERT_EQ(stored->width, kWidth) << goldenPath;
	ASSERT_EQ(stored->height, kHeight) << goldenPath;
	const std::vector<std::uint8_t> want = premultiplied(*stored);
	const Difference d = compare(want, got);
	std::printf("%s: max channel difference %d/255, %zu channels differ (%.4f%%)\n", golden.name, d.maxChannel,
		d.channelsOff, 100.0 * d.share());
	if (d.maxChannel <= kMaxChannelDifference && d.share() <= kMaxShareDiffering)
		return;

	mkdir(kFailureDir.c_str(), 0755);
	const std::string actualPath = kFailureDir + "/" + golden.name + ".actual.png";
	const std::string diffPath = kFailureDir + "/" + golden.name + ".diff.png";
	const bool wrote = tools::writePng(actualPath, drawn, &error) &&
		tools::writePng(diffPath, differenceImage(want, got), &error);
	char figures[160];
	std::snprintf(figures, sizeof figures, "max channel difference %d (allowed %d), %.3f%% of channels differ (allowed %.1f%%)",
		d.maxChannel, kMaxChannelDifference, 100.0 * d.share(), 100.0 * kMaxShareDiffering);
	ADD_FAILURE() << golden.name << " differs from " << goldenPath << ": " << figures << "\n"
				  << (wrote ? "  drawn: " + actualPath + "\n  difference (red beyond the tolerance): " + diffPath
							: "  could not write the drawn picture: " + error);
}

INSTANTIATE_TEST_SUITE_P(EveryShapePaletteAndBackground, GoldenImage, ::testing::ValuesIn(kCases),
	[](const ::testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.name); });

}  // namespace
