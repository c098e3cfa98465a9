// What OSC asks of the view, read in-process against the real plugin's parameters: the
// requests, a preset's name kept inside the preset folders, what one frame obeys, the tap's
// limits with the taps' times given, and how many complaints are shown.

#include "HeldClock.h"
#include "PluginParams.h"
#include "SendOscTap.h"

#include "tools/live/ComplaintLimit.h"
#include "tools/live/OscServer.h"
#include "tools/live/FrameRequests.h"
#include "tools/live/OscRequests.h"
#include "tools/view/TapTempo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

using tools::live::OscArgument;
using tools::live::OscMessage;
using tools::live::OscRequest;
using Kind = OscRequest::Kind;

// The value stays a double although the type tag says float, so a case can hold 1e300, which four
// bytes on the wire could not carry.
OscArgument number(double value)
{
	OscArgument argument;
	argument.type = 'f';
	argument.number = value;
	return argument;
}

OscArgument text(const std::string& value)
{
	OscArgument argument;
	argument.type = 's';
	argument.text = value;
	return argument;
}

// An argument of a kind the view has no use for, known only by its type tag.
OscArgument blob()
{
	OscArgument argument;
	argument.type = 'b';
	return argument;
}

// Each message goes through readOscRequest with the plugin's own parameters. A case without an
// error has to give a request of its kind; one with an error has to give none, and a complaint
// that contains the text.
TEST(OscRequests, MessagesAreReadOrRefusedWithAShortMessage)
{
	struct Case {
		const char* name;
		OscMessage message;
		const char* error;  // null: read
		// Compared just for the cases that are read; the refused ones leave the default.
		Kind kind = Kind::Tap;
	};
	const std::string longName(1000, 'n');
	// The complaint names the type tags of the arguments it got, here ten thousand times 'f', and
	// still has to keep under the 300 characters checked below.
	OscMessage manyArguments{ "/emberlich/param/Turn", {} };
	for (int at = 0; at < 10000; ++at)
		manyArguments.arguments.push_back(number(1));
	// The address has 1001 characters; the complaint keeps the first 80, the slash and 79 letters,
	// and puts "..." for the rest. The string is a variable of its own because the case holds a
	// pointer into it, which has to stay good until the loop is done.
	const std::string longAddressCut = "/" + std::string(79, 'n') + "...: not an address the view answers";
	// An expected error is a part to be found in the complaint, so some cases give the whole
	// sentence and others just the piece that matters. Preset names may hold dots inside but not
	// lead out of the folders, start with a dot or hold control characters, and what is quoted
	// back is escaped: a newline shows as \n, ESC as \x1b. The name with a NUL is built with its
	// length, 4 + 1 + 11 = 16, since a plain literal would end at "fire".
	const Case cases[] = {
		{ "a number parameter", { "/emberlich/param/Turn", { number(30) } }, nullptr, Kind::Param },
		{ "an option by label", { "/emberlich/param/Palette", { text("Blue Flame") } }, nullptr, Kind::Param },
		{ "a tempo", { "/emberlich/bpm", { number(133) } }, nullptr, Kind::Bpm },
		{ "a tempo too fast", { "/emberlich/bpm", { number(301) } }, "/emberlich/bpm: takes one tempo from 20 to 300" },
		{ "a tap", { "/emberlich/tap", {} }, nullptr, Kind::Tap },
		{ "a preset by name", { "/emberlich/preset", { text("ghost-skull") } }, nullptr, Kind::Preset },
		{ "a preset by file name", { "/emberlich/preset", { text("ghost-skull.json") } }, nullptr, Kind::Preset },
		{ "a preset with dots inside", { "/emberlich/preset", { text("v1.2 look") } }, nullptr, Kind::Preset },
		{ "an absolute path", { "/emberlich/preset", { text("/etc/shadow") } },
			"/emberlich/preset: takes a preset's name from the preset folders, not '/etc/shadow'" },
		{ "up a folder", { "/emberlich/preset", { text("../../etc/shadow") } }, "not '../../etc/shadow'" },
		{ "just ..", { "/emberlich/preset", { text("..") } }, "not '..'" },
		{ "a folder inside", { "/emberlich/preset", { text("looks/fire") } }, "not 'looks/fire'" },
		{ "a hidden file", { "/emberlich/preset", { text(".profile") } }, "not '.profile'" },
		{ "a control character", { "/emberlich/preset", { text("fire\n") } }, "not 'fire\\n'" },
		{ "a name too long for a file", { "/emberlich/preset", { text(std::string(256, 'a')) } }, "not 'aaaa" },
		{ "no name", { "/emberlich/preset", { text("") } }, "/emberlich/preset: takes a preset's name" },
		{ "a number for a name", { "/emberlich/preset", { number(1) } }, "/emberlich/preset: takes a preset's name" },
		{ "a long address", { "/" + longName, {} },
			longAddressCut.c_str() },
		{ "a long parameter name", { "/emberlich/param/" + longName, { number(1) } }, "...'" },
		{ "ten thousand arguments", manyArguments, "'fffff" },
		{ "an escape in the address", { "/emberlich/\x1b[2J", {} }, "/emberlich/\\x1b[2J: not an address" },
		{ "an empty address", { "", {} }, ": not an address the view answers" },
		{ "a parameter without a value", { "/emberlich/param/Turn", {} }, "no arguments does not fit: Turn takes a number" },
		{ "a parameter not a number", { "/emberlich/param/Turn", { number(std::nan("")) } }, "/emberlich/param/Turn: not a number" },
		{ "an endless parameter", { "/emberlich/param/Turn", { number(HUGE_VAL) } }, "/emberlich/param/Turn: not a number" },
		{ "a parameter past a float", { "/emberlich/param/Turn", { number(1e300) } }, "Turn: 1e+300 is outside its range -180 to 180" },
		{ "a blob for a parameter", { "/emberlich/param/Turn", { blob() } }, "'b' does not fit: Turn takes a number" },
		{ "text for a number parameter", { "/emberlich/param/Turn", { text("left") } }, "'s' does not fit: Turn takes a number" },
		{ "a huge label", { "/emberlich/param/Palette", { text(std::string(1 << 20, 'x')) } }, "Palette: no label 'xxxx" },
		{ "a tempo not a number", { "/emberlich/bpm", { number(std::nan("")) } }, "takes one tempo from 20 to 300" },
		{ "an endless tempo", { "/emberlich/bpm", { number(-HUGE_VAL) } }, "takes one tempo from 20 to 300" },
		{ "text for a tempo", { "/emberlich/bpm", { text("133") } }, "takes one tempo from 20 to 300" },
		{ "two tempos", { "/emberlich/bpm", { number(120), number(130) } }, "takes one tempo from 20 to 300" },
		// A controller's button sends its state with the tap.
		{ "a tap with a value", { "/emberlich/tap", { number(1) } }, nullptr, Kind::Tap },
		{ "a preset name cut at a NUL", { "/emberlich/preset", { text(std::string("fire\0/etc/shadow", 16)) } },
			"not 'fire\\x00/etc/shadow'" },
	};
	// These are the real parameters, so the range -180 to 180 of Turn and the label "Blue Flame"
	// of Palette have to match the plugin; changing them there means changing the cases here.
	const std::vector<host::ParamDesc>& params = pluginParams();
	ASSERT_FALSE(params.empty());
	for (const Case& c : cases) {
		std::string error;
		const std::optional<OscRequest> request = tools::live::readOscRequest(c.message, params, &error);
		if (!c.error) {
			// An ASSERT, because the next line reads through the optional; a failure ends the test
			// with the remaining cases not run.
			ASSERT_TRUE(request.has_value()) << c.name << ": " << error;
			EXPECT_EQ(request->kind, c.kind) << c.name;
			continue;
		}
		EXPECT_FALSE(request.has_value()) << c.name;
		EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
		// The bound holds for the label of a mebibyte and the thousand-letter names too, so long
		// input has to be cut before it is quoted.
		EXPECT_LT(error.size(), 300u) << c.name << ": " << error;
	}
}

// requestsToObey gets what arrived for one frame and gives back what the frame does: of several
// presets just the last one stays, while taps, parameters and tempos keep their number and order.
TEST(FrameRequests, EveryTapAndTheLastPresetAFrameInTheOrderTheyCame)
{
	const auto preset = [](const char* name) {
		OscRequest request;
		request.kind = Kind::Preset;
		request.preset = name;
		return request;
	};
	const auto of = [](Kind kind) {
		OscRequest request;
		request.kind = kind;
		return request;
	};
	struct Case {
		const char* name;
		std::vector<OscRequest> arrived;
		std::vector<Kind> want;
		// A case that wants a preset has to name it here, as the loop compares the name whenever a
		// preset is obeyed.
		const char* presetWanted = nullptr;
	};
	std::vector<OscRequest> flood;
	// Only the request at index 1014, the last of the 1015, is named "last", so keeping any other
	// one shows up in the name.
	for (int at = 0; at < 1015; ++at)
		flood.push_back(preset(at == 1014 ? "last" : "earlier"));
	// In "the last preset, in its place" the list a, Param, b, Bpm becomes Param, b, Bpm: b stays
	// where it arrived and does not move up into the place of a.
	const Case cases[] = {
		{ "nothing", {}, {} },
		{ "two taps in one bundle, each with its time", { of(Kind::Tap), of(Kind::Tap) }, { Kind::Tap, Kind::Tap } },
		{ "a flood of presets", flood, { Kind::Preset }, "last" },
		{ "the last preset, in its place", { preset("a"), of(Kind::Param), preset("b"), of(Kind::Bpm) },
			{ Kind::Param, Kind::Preset, Kind::Bpm }, "b" },
		{ "parameters all kept", { of(Kind::Param), of(Kind::Tap), of(Kind::Param), of(Kind::Tap) },
			{ Kind::Param, Kind::Tap, Kind::Param, Kind::Tap } },
	};
	for (const Case& c : cases) {
		const std::vector<OscRequest> obeyed = tools::live::requestsToObey(c.arrived);
		// The sizes have to agree before the loop uses the same index in both lists.
		ASSERT_EQ(obeyed.size(), c.want.size()) << c.name;
		for (std::size_t at = 0; at < obeyed.size(); ++at) {
			EXPECT_EQ(obeyed[at].kind, c.want[at]) << c.name << ", request " << at;
			if (obeyed[at].kind == Kind::Preset) {
				EXPECT_EQ(obeyed[at].preset, c.presetWanted) << c.name;
			}
		}
	}
}

TEST(TapTempo, TapsTooCloseAreIgnoredAndTheTempoKeepsToTheBpmRange)
{
	struct Case {
		const char* name;
		std::vector<double> taps;  // seconds
		float want;
	};
	// The tempo is 60 divided by the seconds between taps: 0.5 s gives 120, and 1.9 s gives
	// 31.578947. Taps 0.07 s apart would give about 857, which is held to 300. Taps 20 ms apart,
	// or at one and the same time, leave the starting 120 as it was, and the bounce 30 ms after a
	// real tap does not shift the half-second beat.
	const Case cases[] = {
		{ "one datagram's two taps", { 10.0, 10.0 }, 120.0f },
		{ "taps 20 ms apart", { 10.0, 10.02, 10.04 }, 120.0f },
		{ "a bounce after a real tap", { 10.0, 10.5, 10.53, 11.0 }, 120.0f },
		{ "half a second apart", { 10.0, 10.5, 11.0 }, 120.0f },
		{ "faster than the range", { 10.0, 10.07, 10.14 }, 300.0f },
		{ "slower than the range, within the gap", { 10.0, 11.9, 13.8, 15.7 }, 31.578947f },
		{ "a time that runs back", { 10.0, 9.0 }, 120.0f },
	};
	for (const Case& c : cases) {
		tools::view::TapTempo tempo(120.0f);
		for (const double seconds : c.taps)
			tempo.tap(seconds, seconds);
		// A gap of zero would make 60 / gap infinite and a time that runs back would make it
		// negative, so the result is checked for being finite and in range besides its value.
		EXPECT_TRUE(std::isfinite(tempo.bpm())) << c.name;
		EXPECT_NEAR(tempo.bpm(), c.want, 1e-3) << c.name;
		EXPECT_GE(tempo.bpm(), tools::kSlowestBpm) << c.name;
		EXPECT_LE(tempo.bpm(), tools::kFastestBpm) << c.name;
	}
}

TEST(ComplaintLimit, AFewASecondThenACountOfThoseLeftOut)
{
	tools::live::ComplaintLimit limit;
	int shown = 0;
	// The thousand calls run from 5.0 to 5.0999 s, all inside one second, so no more than one
	// second's allowance may be shown.
	for (int at = 0; at < 1000; ++at)
		shown += limit.admit(5.0 + at * 0.0001) ? 1 : 0;
	EXPECT_EQ(shown, tools::live::ComplaintLimit::kPerSecond);
	EXPECT_FALSE(limit.leftOut(5.5).has_value()) << "the second is not over";
	// At 6.0 a full second has passed since the first complaint at 5.0, so the count of those held
	// back can be told. The calls here depend on their order: telling the count also clears it,
	// which the call at 7.5 checks.
	const std::optional<std::string> told = limit.leftOut(6.0);
	ASSERT_TRUE(told.has_value());
	EXPECT_EQ(*told, std::to_string(1000 - tools::live::ComplaintLimit::kPerSecond) + " more OSC problems left out");
	EXPECT_FALSE(limit.leftOut(7.5).has_value()) << "told once";
	EXPECT_TRUE(limit.admit(8.0)) << "a later problem is shown again";
}

// Taps half a second apart, however the slow frames that take them group them: each is timed
// when the server read it, so the tempo is 120 whether a frame gets one tap, two or all.
TEST(OscTaps, TimedWhenTheyCameHoweverTheFramesGroupThem)
{
	struct Case {
		const char* name;
		std::vector<int> tapsPerFrame;
	};
	// Each case sends four taps in all, so the same three half-second gaps come out of every
	// grouping, and a frame with 0 polls with nothing waiting.
	const Case cases[] = {
		{ "a tap a frame", { 1, 1, 1, 1 } },
		{ "two a frame", { 2, 2 } },
		{ "all in one frame", { 4 } },
		{ "frames with none between", { 1, 0, 0, 2, 0, 1 } },
	};
	for (const Case& c : cases) {
		// The server takes its time from this clock, which moves just when the test sets it, so
		// the taps' times do not depend on how fast the machine is.
		HeldClock clock;
		clock.now = 100.0;
		std::string error;
		const std::unique_ptr<tools::live::OscServer> server =
			tools::live::OscServer::open("127.0.0.1", 0, &error, clock.reader());
		ASSERT_TRUE(server) << error;
		const int port = std::stoi(server->address().substr(server->address().rfind(':') + 1));
		ASSERT_GT(port, 0) << server->address();

		// Starts away from 120, so reaching 120 has to come from the taps. Were they timed when
		// the frame takes them, four in one frame would share a time and the tempo would stay at
		// 90.
		tools::view::TapTempo tempo(90.0f);
		// Counts on across the frames, giving the times 100.0, 100.5, 101.0 and 101.5 whichever
		// frame takes them.
		int sent = 0;
		for (const int taps : c.tapsPerFrame) {
			for (int at = 0; at < taps; ++at, ++sent) {
				clock.now = 100.0 + 0.5 * sent;
				sendOscTap(port);
				// The clock may not move on until the server has read it for this tap, or the tap
				// would get a later time. The count has to be exactly one read a tap, in total
				// since the server opened.
				ASSERT_TRUE(waitFor([&] { return clock.reads.load() == sent + 1; })) << c.name << ": tap " << sent;
			}
			// The frame takes what came long after: a slow frame, on a clock that went on.
			clock.now = clock.now + 0.2;
			std::vector<OscRequest> arrived;
			server->poll(
				[&](const OscMessage& message) {
					std::optional<OscRequest> request = tools::live::readOscRequest(message, pluginParams(), &error);
					// Inside the lambda a failed ASSERT leaves the lambda and not the test, so the
					// poll goes on with its next message.
					ASSERT_TRUE(request) << error;
					arrived.push_back(*request);
				},
				[&](const std::string& problem) { ADD_FAILURE() << c.name << ": " << problem; });
			for (const OscRequest& request : tools::live::requestsToObey(arrived)) {
				ASSERT_EQ(request.kind, Kind::Tap);
				// The time travels with the tap from the server through the message into the
				// request, so it is the time set before sending and not the later one the frame
				// runs at.
				EXPECT_TRUE(tempo.tap(request.tapped, request.tapped)) << c.name;
			}
		}
		EXPECT_NEAR(tempo.bpm(), 120.0f, 120.0f * 0.02f) << c.name;
	}
}

}  // namespace
