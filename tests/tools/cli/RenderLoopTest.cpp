// `emberlich render --loop`: the built tool, as a user runs it, with the real plugin and the real
// ffmpeg. A loop's last frame must flow into its first as any frame flows into the next.

#include "RenderToolRun.h"

#include "tools/output/VideoPipe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 54;
constexpr int kFrames = 48;
// The default crossfade of 48 frames: a quarter of them.
constexpr int kBlend = 12;

// A frame as colour over black, RGB: what a viewer sees, whatever the alpha of the pixels.
using Frame = std::vector<int>;

Frame overBlack(const tools::RgbaImage& image)
{
	Frame frame;
	for (std::size_t at = 0; at < image.pixels.size(); at += 4) {
		for (std::size_t channel = 0; channel < 3; ++channel)
			frame.push_back((image.pixels[at + channel] * image.pixels[at + 3] + 127) / 255);
	}
	return frame;
}

std::vector<Frame> sequenceFrames(const std::string& folder)
{
	std::vector<Frame> frames;
	for (const std::string& name : filesIn(folder))
		frames.push_back(overBlack(loadPng(folder + "/" + name)));
	return frames;
}

// Every frame of a clip as ffmpeg decodes it, RGB.
std::vector<Frame> clipFrames(const std::string& path)
{
	const std::string command = "ffmpeg -v error -i '" + path + "' -f rawvideo -pix_fmt rgb24 -";
	std::FILE* pipe = popen(command.c_str(), "r");
	std::vector<Frame> frames;
	if (!pipe)
		return frames;
	std::vector<unsigned char> bytes(static_cast<std::size_t>(kWidth * kHeight * 3));
	while (std::fread(bytes.data(), 1, bytes.size(), pipe) == bytes.size())
		frames.emplace_back(bytes.begin(), bytes.end());
	pclose(pipe);
	return frames;
}

// Mean absolute difference per channel, 0 to 255.
double difference(const Frame& a, const Frame& b)
{
	double sum = 0.0;
	for (std::size_t at = 0; at < a.size() && at < b.size(); ++at)
		sum += std::abs(a[at] - b[at]);
	return a.empty() ? 0.0 : sum / static_cast<double>(a.size());
}

struct Seam {
	double lastToFirst = 0.0;
	double medianStep = 0.0;  // the median difference between neighbouring frames
};

Seam seamOf(const std::vector<Frame>& frames)
{
	Seam seam;
	if (frames.size() < 2)
		return seam;
	std::vector<double> steps;
	for (std::size_t at = 1; at < frames.size(); ++at)
		steps.push_back(difference(frames[at - 1], frames[at]));
	std::sort(steps.begin(), steps.end());
	seam.medianStep = steps[steps.size() / 2];
	seam.lastToFirst = difference(frames.back(), frames.front());
	return seam;
}

ToolRun render(const std::string& folder, const std::string& output, bool loop)
{
	std::vector<std::string> args = { "render", "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight),
		"--frames", std::to_string(kFrames), "--quiet", "-o", output };
	if (loop)
		args.push_back("--loop");
	return runTool(args, folder);
}

TEST(RenderLoop, SequenceFlowsFromItsLastFrameIntoItsFirst)
{
	const std::string folder = scratchFolder("loop-sequence");
	const ToolRun plainRun = render(folder, "plain/f_%03d.png", false);
	ASSERT_EQ(plainRun.exitCode, 0) << plainRun.err;
	const ToolRun loopRun = render(folder, "loop/f_%03d.png", true);
	ASSERT_EQ(loopRun.exitCode, 0) << loopRun.err;
	const std::vector<Frame> plain = sequenceFrames(folder + "/plain");
	const std::vector<Frame> loop = sequenceFrames(folder + "/loop");
	ASSERT_EQ(plain.size(), static_cast<std::size_t>(kFrames));
	ASSERT_EQ(loop.size(), static_cast<std::size_t>(kFrames)) << "a loop keeps the frame count asked for";

	const Seam plainSeam = seamOf(plain);
	const Seam loopSeam = seamOf(loop);
	std::printf("seam, last to first against the median step: without --loop %.2f / %.2f, with %.2f / %.2f\n",
		plainSeam.lastToFirst, plainSeam.medianStep, loopSeam.lastToFirst, loopSeam.medianStep);
	EXPECT_GT(plainSeam.lastToFirst, 3.0 * plainSeam.medianStep) << "the fire should jump where a plain clip loops";
	EXPECT_LE(loopSeam.lastToFirst, 1.5 * loopSeam.medianStep);

	// Up to where the crossfade starts the frames are those drawn without --loop; after it each
	// is mixed with a held frame.
	for (int at = 0; at < kFrames; ++at) {
		if (at <= kFrames - kBlend)
			EXPECT_EQ(loop[at], plain[at]) << "frame " << at << " should be as drawn";
		else
			EXPECT_NE(loop[at], plain[at]) << "frame " << at << " should be mixed";
	}
}

TEST(RenderLoop, ClipHasTheFramesAskedAndNoJumpOfTheFire)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("loop-clip");
	const ToolRun plainRun = render(folder, "plain.mp4", false);
	ASSERT_EQ(plainRun.exitCode, 0) << plainRun.err;
	const ToolRun loopRun = render(folder, "loop.mp4", true);
	ASSERT_EQ(loopRun.exitCode, 0) << loopRun.err;
	const std::vector<Frame> plain = clipFrames(folder + "/plain.mp4");
	const std::vector<Frame> loop = clipFrames(folder + "/loop.mp4");
	ASSERT_EQ(plain.size(), static_cast<std::size_t>(kFrames));
	ASSERT_EQ(loop.size(), static_cast<std::size_t>(kFrames)) << "a loop keeps the frame count asked for";

	const Seam plainSeam = seamOf(plain);
	const Seam loopSeam = seamOf(loop);
	std::printf("clip seam, last to first against the median step: without --loop %.2f / %.2f, with %.2f / %.2f\n",
		plainSeam.lastToFirst, plainSeam.medianStep, loopSeam.lastToFirst, loopSeam.medianStep);
	// At this size H.264 itself sets a floor: the same picture coded as the clip's first (intra)
	// frame and as its last (predicted) one differs by about twice a step of the fire. So the
	// clip is held to losing most of the jump; the sequence above is held to the full bound.
	EXPECT_LT(loopSeam.lastToFirst, 0.5 * plainSeam.lastToFirst);
	EXPECT_LT(loopSeam.lastToFirst, 3.0 * loopSeam.medianStep);
}

TEST(RenderLoop, RefusedWhereALoopCannotBeMade)
{
	struct Case {
		const char* name;
		std::vector<std::string> args;
		const char* inMessage;
	};
	const Case cases[] = {
		{ "a still", { "--loop", "-o", "still.png" }, "--loop: a still does not loop" },
		{ "a sequence of one frame", { "--loop", "--frames", "1", "-o", "f/f_%03d.png" }, "at least 2 frames" },
		{ "a crossfade over half the clip", { "--loop", "--loop-blend", "1", "--frames", "48", "-o", "f/f_%03d.png" },
			"--loop-blend: 1 s is 30 frames, more than half of the 48 frames" },
		{ "a crossfade without a loop", { "--loop-blend", "0.5", "--frames", "48", "-o", "f/f_%03d.png" },
			"--loop-blend: needs --loop" },
		{ "a crossfade of no time", { "--loop", "--loop-blend", "0", "--frames", "48", "-o", "f/f_%03d.png" },
			"--loop-blend: '0'" },
		{ "a track's sound", { "--loop", "--audio", "song.wav", "--frames", "48", "-o", "f/f_%03d.png" },
			"--loop: a clip with --audio" },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("loop-refused");
		const ToolRun run = runTool(smallRenderArgs(c.args), folder);
		EXPECT_EQ(run.exitCode, 2) << c.name << "\n" << run.err;
		EXPECT_NE(run.err.find(c.inMessage), std::string::npos) << c.name << ": wanted \"" << c.inMessage << "\" in\n"
																  << run.err;
		EXPECT_TRUE(filesIn(folder).empty()) << c.name << ": left " << filesIn(folder).front();
	}
}

}  // namespace
