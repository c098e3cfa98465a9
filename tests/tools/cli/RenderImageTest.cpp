// `emberlich render` pictures: the built tool, as a user runs it, rendering the real plugin on
// the real driver.

#include "RenderToolRun.h"

#include "tools/output/VideoPipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// Transparent keeps coverage in alpha; Black lays the same frame over black. The plugin writes
// premultiplied colour, so the straight colour of the first times its alpha is the second.
TEST(RenderCommand, StillIsUprightStraightAlphaAndOpaqueOverBlack)
{
	const std::string folder = scratchFolder("still");
	// Not --quiet, which would leave out the closing line.
	const ToolRun clear = runTool({ "render", "--size", "192x108", "--warmup", "4", "-o", "clear.png" }, folder);
	ASSERT_EQ(clear.exitCode, 0) << clear.err;
	const ToolRun black = runTool(smallRenderArgs({ "--set", "Background=Black", "-o", "black.png" }), folder);
	ASSERT_EQ(black.exitCode, 0) << black.err;
	EXPECT_NE(clear.out.find("wrote clear.png: 192x108, 1 frame"), std::string::npos) << clear.out;

	const tools::RgbaImage straight = loadPng(folder + "/clear.png");
	const tools::RgbaImage opaque = loadPng(folder + "/black.png");
	ASSERT_EQ(straight.width, 192);
	ASSERT_EQ(straight.height, 108);
	ASSERT_EQ(opaque.width, 192);
	ASSERT_EQ(opaque.height, 108);

	// Only the faint outer glow reaches the corner of so small a frame.
	EXPECT_LT(straight.at(0, 0)[3], 32) << "the corner is outside the fire";
	int partlyCovered = 0;
	int brighterThanAlpha = 0;
	for (int y = 0; y < straight.height; ++y) {
		for (int x = 0; x < straight.width; ++x) {
			const std::uint8_t* s = straight.at(x, y);
			const std::uint8_t* o = opaque.at(x, y);
			ASSERT_EQ(o[3], 255) << "Black background gives opaque pixels, at " << x << "," << y;
			if (s[3] > 0 && s[3] < 255)
				++partlyCovered;
			if (s[0] > s[3] || s[1] > s[3] || s[2] > s[3])
				++brighterThanAlpha;
			// Straight colour rounded to 8 bits and multiplied back: within one level.
			for (int channel = 0; channel < 3; ++channel) {
				const double premultiplied = s[channel] * s[3] / 255.0;
				ASSERT_NEAR(premultiplied, o[channel], 1.0) << "channel " << channel << " at " << x << "," << y;
			}
		}
	}
	EXPECT_GT(partlyCovered, 100) << "a fire has soft edges";
	EXPECT_GT(brighterThanAlpha, 100) << "straight colour exceeds alpha where premultiplied colour cannot";
}

// The wind keeps its direction on screen, so where the trail goes shows which way is up and
// which is left in the file; the shape's centre is at Position (0.58, 0.5).
TEST(RenderCommand, TrailStreamsWithTheWindOnScreen)
{
	struct Case {
		const char* name;
		const char* wind;
		double dx;  // expected sign of the coverage centre's offset from the shape's centre
		double dy;  // rows count down from the top of the picture
	};
	const Case cases[] = {
		{ "defaults: the trail streams to the left", nullptr, -1.0, 0.0 },
		{ "wind 0: to the right", "Wind Angle=0", 1.0, 0.0 },
		{ "wind 90: upwards", "Wind Angle=90", 0.0, -1.0 },
		{ "wind -90: downwards", "Wind Angle=-90", 0.0, 1.0 },
	};
	// The trail moves the coverage centre well beyond this many pixels of the 192x108 frame.
	constexpr double kMinShift = 6.0;
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("trail");
		std::vector<std::string> extra = { "-o", "trail.png" };
		if (c.wind)
			extra.insert(extra.end(), { "--set", c.wind });
		const ToolRun run = runTool(smallRenderArgs(extra), folder);
		ASSERT_EQ(run.exitCode, 0) << c.name << "\n" << run.err;
		const Centroid centre = alphaCentroid(loadPng(folder + "/trail.png"));
		ASSERT_GT(centre.weight, 100.0) << c.name << ": no fire";
		const double dx = centre.x - 0.58 * 192.0;
		const double dy = centre.y - 0.5 * 108.0;
		if (c.dx != 0.0) {
			EXPECT_GT(dx * c.dx, kMinShift) << c.name << ": centre offset " << dx << ", " << dy;
		}
		if (c.dy != 0.0) {
			EXPECT_GT(dy * c.dy, kMinShift) << c.name << ": centre offset " << dx << ", " << dy;
		}
	}
}

// Without a trail the skull's silhouette shows its profile: the jaw, the lowest part, sits
// forward of the skull's middle. Forward is to the right at the default Turn.
TEST(RenderCommand, SkullFacesRightAtDefaults)
{
	const std::string folder = scratchFolder("face");
	const ToolRun run = runTool(
		smallRenderArgs({ "--set", "Flame Length=0", "--set", "Turbulence=0", "-o", "face.png" }), folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const tools::RgbaImage image = loadPng(folder + "/face.png");

	constexpr int kSolid = 128;
	int top = image.height;
	int bottom = -1;
	double sumX = 0.0;
	int count = 0;
	for (int y = 0; y < image.height; ++y) {
		for (int x = 0; x < image.width; ++x) {
			if (image.at(x, y)[3] < kSolid)
				continue;
			top = std::min(top, y);
			bottom = std::max(bottom, y);
			sumX += x;
			++count;
		}
	}
	ASSERT_GT(count, 200) << "no solid skull";
	const double middleX = sumX / count;
	// The lowest fifth of the silhouette: chin and jaw.
	const int jawTop = bottom - (bottom - top) / 5;
	double jawX = 0.0;
	int jawCount = 0;
	for (int y = jawTop; y <= bottom; ++y) {
		for (int x = 0; x < image.width; ++x) {
			if (image.at(x, y)[3] >= kSolid) {
				jawX += x;
				++jawCount;
			}
		}
	}
	ASSERT_GT(jawCount, 0);
	EXPECT_GT(jawX / jawCount - middleX, 5.0) << "jaw centre " << jawX / jawCount << ", skull centre " << middleX;
}

double totalLight(const tools::RgbaImage& image)
{
	double sum = 0.0;
	for (std::size_t at = 0; at < image.pixels.size(); at += 4)
		sum += image.pixels[at] + image.pixels[at + 1] + image.pixels[at + 2];
	return sum;
}

// At 57 bpm the first beat falls at 1.053 s, between the frames at 1.05 s and 1.10 s of a 20 fps
// render (frames 20 and 21). Beat Pulse alone drives the level, so the fire flares on that frame
// and on no earlier one. Frame-to-frame change without a beat stays near 1%; the flare is near 8%.
TEST(RenderCommand, BpmSetsWhereBeatsLand)
{
	const std::string folder = scratchFolder("tempo");
	const ToolRun run = runTool({ "render", "--size", "96x54", "--fps", "20", "--warmup", "0", "--frames", "22",
									"--bpm", "57", "--set", "Audio Level=0", "--set", "Beat Pulse=1", "--set",
									"Background=Black", "--quiet", "-o", "f_%02d.png" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	std::vector<double> light;
	for (int frame = 0; frame < 22; ++frame) {
		char name[16];
		std::snprintf(name, sizeof name, "/f_%02d.png", frame);
		light.push_back(totalLight(loadPng(folder + name)));
	}
	for (int frame = 1; frame < 21; ++frame)
		EXPECT_LT(light[frame] / light[frame - 1], 1.02) << "no beat yet at frame " << frame;
	EXPECT_GT(light[21] / light[20], 1.04) << "the first beat flares the fire at frame 21";
}

TEST(RenderCommand, SequenceWritesOneNumberedPngPerFrame)
{
	const std::string folder = scratchFolder("sequence");
	// The sequence's own folder is made; the folders above it must exist.
	const ToolRun deeper = runTool({ "render", "--size", "64x36", "--warmup", "0", "--frames", "3", "-o",
									   "missing/frames/fire_%04d.png" },
		folder);
	EXPECT_EQ(deeper.exitCode, 2);
	EXPECT_NE(deeper.err.find("output folder 'missing/frames' does not exist (a sequence's own folder is made"),
		std::string::npos)
		<< deeper.err;
	EXPECT_TRUE(filesIn(folder).empty());

	const ToolRun made = runTool(
		{ "render", "--size", "64x36", "--warmup", "0", "--frames", "3", "-o", "frames/fire_%04d.png" }, folder);
	ASSERT_EQ(made.exitCode, 0) << made.err;
	EXPECT_NE(made.out.find("frames/fire_0000.png to frames/fire_0002.png"), std::string::npos) << made.out;
	const std::vector<std::string> want = { "fire_0000.png", "fire_0001.png", "fire_0002.png" };
	EXPECT_EQ(filesIn(folder + "/frames"), want);
	for (const std::string& name : want) {
		const tools::RgbaImage frame = loadPng(folder + "/frames/" + name);
		EXPECT_EQ(frame.width, 64) << name;
		EXPECT_EQ(frame.height, 36) << name;
		EXPECT_GT(alphaCentroid(frame).weight, 10.0) << name << ": no fire";
	}
}

// Runs only where ffmpeg is installed (scripts/setup.sh --video); the missing-ffmpeg message is
// checked above either way.
// "WIDTH,HEIGHT,FRAMES" of the first video stream, as ffprobe counts them.
std::string probeVideo(const std::string& path)
{
	const std::string command = "ffprobe -v error -select_streams v:0 -count_frames "
		"-show_entries stream=width,height,nb_read_frames -of csv=p=0 '" + path + "'";
	std::FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return "";
	char line[128] = {};
	const bool read = std::fgets(line, sizeof line, pipe) != nullptr;
	pclose(pipe);
	std::string text = read ? line : "";
	while (!text.empty() && (text.back() == '\n' || text.back() == ','))
		text.pop_back();
	return text;
}

TEST(RenderCommand, ClipsAreEncodedByFfmpegAndPublishedWhole)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	for (const char* name : { "clip.mp4", "clip.webm", "clip.mov", "clip.gif" }) {
		const std::string folder = scratchFolder("clip");
		const ToolRun run = runTool(
			{ "render", "--size", "64x36", "--warmup", "0", "--frames", "3", "--quiet", "-o", name }, folder);
		ASSERT_EQ(run.exitCode, 0) << name << "\n" << run.err;
		const std::vector<std::string> files = filesIn(folder);
		ASSERT_EQ(files.size(), 1u) << name << ": partial files left";
		EXPECT_EQ(files.front(), name);
		EXPECT_EQ(probeVideo(folder + "/" + name), "64,36,3") << name << ": width, height, frames";
	}
}

}  // namespace
