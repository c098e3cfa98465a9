// What a track's decoding and its stated length make of what ffmpeg and ffprobe said: one line
// naming the track for any failure, and a length only from an answer that holds one, however
// hostile the answer.

#include "tools/output/TrackDecoder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

TEST(TrackDecoder, DecodeFailureIsOneLineNamingTheTrack)
{
	struct Case {
		const char* name;
		std::string said;
		std::string want;
	};
	const Case cases[] = {
		{ "nothing said", "", "ffmpeg cannot decode song.wav" },
		{ "the last line", "first complaint\nfile:./song.wav: Invalid data found when processing input\n",
			"ffmpeg cannot decode song.wav: file:./song.wav: Invalid data found when processing input" },
		{ "no sound, -vn", "Output file #0 does not contain any stream\n", "song.wav holds no audio stream" },
		{ "no sound, a map", "Stream map '0:a' matches no streams.\n", "song.wav holds no audio stream" },
		{ "a long line", std::string(5000, 'x') + "\n", "ffmpeg cannot decode song.wav: " + std::string(400, 'x') },
		{ "only line ends", "\n\r\n", "ffmpeg cannot decode song.wav" },
	};
	for (const Case& c : cases)
		EXPECT_EQ(tools::trackDecodeFailure("song.wav", c.said), c.want) << c.name;
}

TEST(TrackDecoder, StatedSecondsComeOnlyFromAnAnswerThatHoldsThem)
{
	struct Case {
		const char* name;
		std::string answer;      // ffprobe's: the stream's length, then the file's, a line each
		std::optional<double> seconds;
		std::string error;       // when none
	};
	const std::string noStream = "song.wav holds no audio stream";
	const std::string noLength = "ffprobe cannot tell the length of song.wav";
	const Case cases[] = {
		{ "stream and file", "12.5\n13.0\n", 12.5, "" },
		{ "the stream does not say", "N/A\n13.0\n", 13.0, "" },
		{ "line ends of another system", "12.5\r\n13.0\r\n", 12.5, "" },
		{ "zero", "0.000000\n0.000000\n", 0.0, "" },
		{ "empty", "", std::nullopt, noStream },
		{ "only the file's line", "13.0\n", std::nullopt, noStream },
		{ "no line end", "12.5", std::nullopt, noStream },
		{ "neither says", "N/A\nN/A\n", std::nullopt, noLength },
		{ "not a number", "nan\ninf\n", std::nullopt, noLength },
		{ "negative", "-1\n-2\n", std::nullopt, noLength },
		{ "past a double", "1e400\n1e400\n", std::nullopt, noLength },
		{ "trailing text", "12.5s\n13x\n", std::nullopt, noLength },
		{ "empty lines", "\n\n\n", std::nullopt, noLength },
		{ "a control character", "\x1b[31m\n\x07\n", std::nullopt, noLength },
	};
	for (const Case& c : cases) {
		std::string error;
		const std::optional<double> seconds = tools::trackSecondsInAnswer("song.wav", c.answer, &error);
		EXPECT_EQ(seconds, c.seconds) << c.name;
		if (!c.seconds) {
			EXPECT_EQ(error, c.error) << c.name;
		}
	}
}

}  // namespace
