// When a render announces how long it will take, and what the line says; in-process, with the
// clock's readings given, so nothing here depends on how fast the machine is.

#include "tools/base/TimeEstimate.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(TimeEstimate, SaidOnceWhenThePaceIsKnownAndTheRenderIsLong)
{
	struct Case {
		const char* name;
		long frames;
		long extra;
		bool enabled;
		std::vector<std::pair<long, double>> readings;  // frames drawn, seconds since the first began
		int sayingAt;                                   // the reading that gives the line; -1: none
		const char* line;
	};
	const Case cases[] = {
		{ "after three frames once two seconds have passed", 150, 0, true,
			{ { 1, 0.9 }, { 2, 1.6 }, { 3, 2.4 }, { 4, 3.2 }, { 5, 4.0 } }, 2,
			"emberlich render: 150 frames, about 2 min 0 s (0.80 s a frame)" },
		{ "after two seconds once three frames are drawn", 150, 0, true,
			{ { 1, 2.5 }, { 2, 5.0 }, { 3, 7.5 }, { 4, 10.0 } }, 2,
			"emberlich render: 150 frames, about 6 min 15 s (2.50 s a frame)" },
		{ "fast frames in milliseconds", 100000, 0, true, { { 50, 1.0 }, { 100, 2.0 }, { 101, 2.02 } }, 1,
			"emberlich render: 100000 frames, about 33 min 20 s (20 ms a frame)" },
		{ "hours", 10000, 0, true, { { 3, 3.0 } }, 0,
			"emberlich render: 10000 frames, about 2 h 46 min (1.00 s a frame)" },
		{ "a loop counts its crossfade", 150, 30, true, { { 3, 2.4 } }, 0,
			"emberlich render: 150 frames and 30 for the loop's crossfade, about 2 min 24 s (0.80 s a frame)" },
		{ "a render due within a few seconds says nothing, then or later", 10, 0, true,
			{ { 4, 2.0 }, { 5, 2.5 }, { 9, 30.0 } }, -1, "" },
		{ "just over the bar is said", 12, 0, true, { { 5, 2.1 } }, 0,
			"emberlich render: 12 frames, about 5 s (0.42 s a frame)" },
		{ "a render already done says nothing", 3, 0, true, { { 1, 1.0 }, { 2, 2.0 }, { 3, 3.0 } }, -1, "" },
		{ "quiet says nothing", 150, 0, false, { { 3, 2.4 }, { 4, 3.2 } }, -1, "" },
	};
	for (const Case& c : cases) {
		tools::TimeEstimate estimate(c.frames, c.extra, c.enabled);
		for (std::size_t at = 0; at < c.readings.size(); ++at) {
			const std::optional<std::string> line = estimate.after(c.readings[at].first, c.readings[at].second);
			if (static_cast<int>(at) == c.sayingAt)
				EXPECT_EQ(line, std::optional<std::string>(c.line)) << c.name;
			else
				EXPECT_FALSE(line) << c.name << ", reading " << at << ": " << line.value_or("");
		}
	}
}

}  // namespace
