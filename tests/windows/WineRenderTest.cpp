// The Windows DLL, run under Wine through WGL by the Windows test host, draws what the Linux
// build draws: the same host session (HostSession.cpp) runs here on EGL with the Linux
// plugin, and its frames are compared with the ones the Windows host wrote. Both end on Mesa
// llvmpipe, so they differ only by rounding: the CPU-side maths (sin, cos, exp of two C
// runtimes) feeding the uniforms, and Wine's GL path.

#include "HostSession.h"
#include "PamImage.h"
#include "PluginBinaryFixture.h"


#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

namespace {

// In 8-bit levels of the premultiplied RGBA. The two C runtimes' maths may round a uniform
// differently by an ulp, which can move a channel by a level or two in a few places; anything
// more, or more widespread, is a real divergence between the builds.
constexpr int kMaxChannelDifference = 2;
constexpr double kMaxShareDiffering = 0.01;

const std::string kWineFrames = WINE_FRAMES_DIR;

std::string joined(const std::vector<std::string>& lines)
{
	std::string text;
	for (const std::string& line : lines)
		text += "\n  " + line;
	return text;
}

struct Difference {
	int maxChannel = 0;
	std::size_t channelsOff = 0;  // channels that differ at all
	double meanChannel = 0.0;
};

Difference compare(const session::Pixels& a, const session::Pixels& b)
{
	Difference d;
	double sum = 0.0;
	for (std::size_t i = 0; i < a.size(); ++i) {
		const int diff = std::abs(int(a[i]) - int(b[i]));
		d.maxChannel = std::max(d.maxChannel, diff);
		d.channelsOff += diff > 0;
		sum += diff;
	}
	d.meanChannel = a.empty() ? 0.0 : sum / double(a.size());
	return d;
}

class WineRender : public PluginBinaryFixture {
protected:
	void SetUp() override
	{
		// The plugin reads its fixed step at its first frame; this process has drawn none yet.
		ASSERT_EQ(setenv(ffgl::kFixedStepVariable, session::kFixedStep, 1), 0);
		PluginBinaryFixture::SetUp();
	}

};

TEST_F(WineRender, ParameterTableIsTheLinuxOne)
{
	std::vector<std::string> problems = session::identityProblems(*plug);
	const std::string linux = session::parameterListing(*plug, &problems);
	ASSERT_EQ(joined(problems), "");
	std::ifstream in(kWineFrames + "/parameters.txt", std::ios::binary);
	ASSERT_TRUE(in) << kWineFrames << "/parameters.txt, written by the Windows test host";
	const std::string windows((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
	EXPECT_EQ(windows, linux);
}

TEST_F(WineRender, LastFramesMatchTheLinuxRenderOfTheSameSession)
{
	std::string error;
	auto target = host::HostFramebuffer::create(session::kWidth, session::kHeight, &error);
	ASSERT_NE(target, nullptr) << error;
	const session::StateCheck stateCheck = [&](const HostState& want) {
		return hostStateViolations(want, *context);
	};
	// Every case in the Windows host's order, in one process, as there.
	for (const session::RenderCase& renderCase : session::renderCases()) {
		const session::CaseResult linux = session::renderCase(*plug, *target, renderCase, stateCheck);
		ASSERT_EQ(joined(linux.problems), "") << renderCase.name << " on Linux";

		int width = 0;
		int height = 0;
		session::Pixels windows;
		ASSERT_TRUE(session::readPam(kWineFrames + "/" + renderCase.name + ".pam", &width, &height, &windows, &error))
			<< error;
		ASSERT_EQ(width, session::kWidth) << renderCase.name;
		ASSERT_EQ(height, session::kHeight) << renderCase.name;

		const Difference d = compare(windows, linux.pixels);
		const double shareOff = double(d.channelsOff) / double(windows.size());
		std::printf("%s: Wine vs Linux: max channel difference %d/255, %zu of %zu channels differ (%.4f%%), "
					"mean %.5f\n",
			renderCase.name, d.maxChannel, d.channelsOff, windows.size(), 100.0 * shareOff, d.meanChannel);
		EXPECT_LE(d.maxChannel, kMaxChannelDifference) << renderCase.name;
		EXPECT_LE(shareOff, kMaxShareDiffering) << renderCase.name;
	}
	target.reset();
}

}  // namespace
