// `emberlich view` hearing and obeying the world, with no sound card: SDL's disk driver reads a
// generated groove from a file as if it were a capture device and writes what is played to
// another, and real OSC messages (oscsend, liblo) arrive over loopback UDP during a screenshot
// run. What the plugin was sent is read from the preset written beside the screenshot.

#include "AudioFixture.h"
#include "RenderToolRun.h"
#include "XvfbServer.h"

#include "tools/audio/AudioDecode.h"
#include "tools/base/ChildProcess.h"

#include <gtest/gtest.h>
#include <lo/lo.h>
#include <nlohmann/json.hpp>

#include <arpa/inet.h>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <netinet/in.h>
#include <memory>
#include <optional>
#include <signal.h>
#include <sys/wait.h>
#include <sys/socket.h>

namespace {

const testing::Environment* const gServer = useXvfbServer();

// SDL's audio for the runs of one test: the disk driver, reading `input` as the capture device
// and writing what plays to `output`.
class DiskAudio {
public:
	DiskAudio(const std::string& input, const std::string& output)
	{
		setenv("SDL_AUDIODRIVER", "disk", 1);
		setenv("SDL_DISKAUDIOFILEIN", input.c_str(), 1);
		setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
	}
	~DiskAudio()
	{
		for (const char* name : { "SDL_AUDIODRIVER", "SDL_DISKAUDIOFILEIN", "SDL_DISKAUDIOFILE" })
			unsetenv(name);
	}
};

nlohmann::json readJson(const std::string& path)
{
	std::ifstream file(path);
	EXPECT_TRUE(file) << path;
	return nlohmann::json::parse(file, nullptr, false);
}

void writeRaw(const std::string& path, const std::vector<float>& samples)
{
	std::ofstream file(path, std::ios::binary);
	file.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
	ASSERT_TRUE(file) << path;
}

std::vector<float> readRaw(const std::string& path)
{
	std::ifstream file(path, std::ios::binary | std::ios::ate);
	std::vector<float> samples(static_cast<std::size_t>(file.tellg()) / sizeof(float));
	file.seekg(0);
	file.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
	return samples;
}

int freeUdpPort()
{
	const int probe = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
	socklen_t length = sizeof address;
	getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
	close(probe);
	return ntohs(address.sin_port);
}

// True once the view says its OSC port is open, which it does after opening its sound too;
// false if it ended first or kept quiet for a minute.
bool waitForOscPort(const StartedTool& view)
{
	return waitWhileRunning(view.process, 60,
		[&view] { return outputSoFar(view).find("listening for OSC on UDP") != std::string::npos; });
}

// The view taking OSC on `port`, with `folder` as its folder and its presets' folder, drawing
// `frames` frames at 30 fps before its screenshot.
StartedTool startOscView(const std::string& folder, int port, const std::string& frames)
{
	return startTool({ "view", "--osc", std::to_string(port), "--preset-dir", folder, "--size", "64x36", "--fps",
						 "30", "--screenshot", "shot.png", "--after", frames },
		folder);
}

// The view stopped (SIGSTOP) while the test sends it messages, however long the sending takes:
// they wait in its socket, and the first frame after it goes on reads them all together, so
// none can come after the frames it was asked to draw.
class ViewHeldStill {
public:
	explicit ViewHeldStill(pid_t view) : group_(view) { kill(-group_, SIGSTOP); }
	~ViewHeldStill() { kill(-group_, SIGCONT); }
	ViewHeldStill(const ViewHeldStill&) = delete;
	ViewHeldStill& operator=(const ViewHeldStill&) = delete;

private:
	pid_t group_;
};

// The groove with a steady kick, after a silence long enough to outlast the tool's start.
TEST(ViewListen, AudioLevelAndBeatFollowTheCapturedSound)
{
	const std::string folder = scratchFolder("view-listen");
	audiofixture::HouseTrack groove;
	groove.bpm = 120.0;
	groove.leadIn = 4.0;
	groove.drumSeconds = 60.0;  // outlasts a slow run: past the end, the disk driver hears silence
	groove.voice = false;
	writeRaw(folder + "/room.raw", audiofixture::houseTrack(groove));
	const DiskAudio audio(folder + "/room.raw", "/dev/null");

	// 450 frames at 30 fps: at least 15 s of listening.
	const ToolRun run = runTool({ "view", "--listen", "--size", "64x36", "--fps", "30", "--screenshot", "shot.png",
								  "--after", "450" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	double heard = 0.0, bpm = 0.0, confidence = 0.0, level = 0.0;
	long beats = 0;
	const std::size_t line = run.out.find("heard ");
	ASSERT_NE(line, std::string::npos) << run.out;
	ASSERT_EQ(std::sscanf(run.out.c_str() + line, "heard %lf s: %lf bpm (confidence %lf, %ld beats), Audio Level %lf",
				  &heard, &bpm, &confidence, &beats, &level),
		5)
		<< run.out;
	EXPECT_GT(heard, groove.leadIn + 10.0);
	EXPECT_NEAR(bpm, groove.bpm, groove.bpm * 0.02) << "the tempo heard";
	EXPECT_GE(beats, 8);
	EXPECT_NE(run.out.find("the last frame's beat: " + std::to_string(bpm).substr(0, 6)), std::string::npos)
		<< "the plugin is sent the tempo heard\n"
		<< run.out;
	const nlohmann::json sent = readJson(folder + "/shot.json");
	EXPECT_NEAR(sent.value("Audio Level", -1.0), level, 1e-3) << "the level heard is the level sent";
	EXPECT_GT(level, 0.1) << "loud drums, not the silence before them";
}

// Sound no analysis should believe, captured: samples that are not numbers and a constant offset
// are silence (no level, no tempo), and the samples that were not numbers are counted once.
TEST(ViewListen, HostileCapturedSoundIsSilence)
{
	struct Case {
		const char* name;
		float sample;    // the whole capture
		bool warns;
	};
	const Case cases[] = {
		{ "NaN", std::numeric_limits<float>::quiet_NaN(), true },
		{ "+Inf", std::numeric_limits<float>::infinity(), true },
		{ "DC", 0.5f, false },
	};
	for (const Case& c : cases) {
		const std::string folder = scratchFolder("view-listen-hostile");
		writeRaw(folder + "/room.raw", std::vector<float>(20 * audiofixture::kRate, c.sample));
		const DiskAudio audio(folder + "/room.raw", "/dev/null");
		const ToolRun run = runTool({ "view", "--listen", "--size", "32x18", "--fps", "30", "--screenshot", "shot.png",
										"--after", "90" },
			folder);
		ASSERT_EQ(run.exitCode, 0) << c.name << ": " << run.err;
		double heard = 0.0, bpm = -1.0, confidence = 0.0, level = -1.0;
		long beats = -1;
		const std::size_t line = run.out.find("heard ");
		ASSERT_NE(line, std::string::npos) << c.name << ": " << run.out;
		ASSERT_EQ(std::sscanf(run.out.c_str() + line,
					  "heard %lf s: %lf bpm (confidence %lf, %ld beats), Audio Level %lf", &heard, &bpm, &confidence,
					  &beats, &level),
			5)
			<< c.name << ": " << run.out;
		EXPECT_GT(heard, 1.0) << c.name;
		EXPECT_EQ(bpm, 0.0) << c.name << ": a tempo heard in " << c.name;
		EXPECT_EQ(beats, 0) << c.name;
		EXPECT_EQ(level, 0.0) << c.name;
		EXPECT_EQ(occurrences(run.err, "were not numbers (NaN or infinite) and count as silence"), c.warns ? 1 : 0)
			<< c.name << ": " << run.err;
	}
}

// SDL's audio must not take over the terminal's stop signals: Ctrl-C still ends the view.
TEST(ViewListen, InterruptStillEndsIt)
{
	const std::string folder = scratchFolder("view-listen-stop");
	const DiskAudio audio("/dev/zero", "/dev/null");
	// The OSC port opens after the sound, so its line says SDL's audio has started.
	const StartedTool view =
		startTool({ "view", "--listen", "--size", "32x18", "--osc", std::to_string(freeUdpPort()) }, folder);
	ASSERT_TRUE(waitForOscPort(view)) << errorsSoFar(view);
	kill(-view.process, SIGINT);
	// Ended (not yet reaped) within a minute, or killed so the test does not hang.
	waitWhileRunning(view.process, 60, [] { return false; });
	const bool ended = !stillRunning(view.process);
	if (!ended)
		kill(-view.process, SIGKILL);
	const ToolRun run = waitForTool(view);
	EXPECT_TRUE(ended) << "the view went on after SIGINT";
	EXPECT_EQ(run.killedBy, SIGINT) << run.err;
}

// What the disk driver played is the file's sound, sample for sample and channel for channel,
// from where it started: a float WAV whose right channel is the left at -0.5.
TEST(ViewAudio, TheTracksSoundPlaysAsTheFileHasIt)
{
	if (tools::findOnPath("ffmpeg").empty())
		GTEST_SKIP() << "ffmpeg is not installed";
	const std::string folder = scratchFolder("view-play");
	audiofixture::HouseTrack groove;
	groove.drumSeconds = 6.0;
	audiofixture::writeWav(folder + "/mono.wav", audiofixture::houseTrack(groove));
	const std::string make = "ffmpeg -v error -i '" + folder + "/mono.wav' -af 'pan=stereo|c0=c0|c1=-0.5*c0' -c:a pcm_f32le '"
		+ folder + "/track.wav'";
	ASSERT_EQ(std::system(make.c_str()), 0) << make;
	std::vector<float> track;
	std::string error;
	ASSERT_TRUE(tools::audio::decodeAudio(folder + "/mono.wav",
		[&track](const float* samples, std::size_t count) { track.insert(track.end(), samples, samples + count); }, &error))
		<< error;
	const DiskAudio audio("/dev/null", folder + "/played.raw");

	const ToolRun run = runTool({ "view", "--audio", "track.wav", "--size", "64x36", "--fps", "30", "--screenshot",
								  "shot.png", "--after", "45" },
		folder);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const std::vector<float> played = readRaw(folder + "/played.raw");  // stereo

	// The device writes silence until the view starts the sound.
	const auto sounding = [](float sample) { return std::fabs(sample) > 1e-3f; };
	const std::size_t trackStart = static_cast<std::size_t>(std::find_if(track.begin(), track.end(), sounding) - track.begin());
	const std::size_t playStart =
		static_cast<std::size_t>(std::find_if(played.begin(), played.end(), sounding) - played.begin()) / 2;
	ASSERT_LT(playStart, played.size() / 2) << "nothing was played";
	ASSERT_GE(playStart, trackStart);
	const std::size_t first = playStart - trackStart;  // where the track's sample 0 was played
	const std::size_t span = std::min(played.size() / 2 - first, track.size());
	EXPECT_GT(span, static_cast<std::size_t>(audiofixture::kRate)) << "at least a second played";
	double worst = 0.0;
	for (std::size_t i = 0; i < span; ++i) {
		worst = std::max({ worst, static_cast<double>(std::fabs(played[2 * (first + i)] - track[i])),
			static_cast<double>(std::fabs(played[2 * (first + i) + 1] + 0.5f * track[i])) });
	}
	// ffmpeg's pan rounds the right channel to the 16-bit steps of the mono file it came from.
	EXPECT_LE(worst, 1.0 / 32768.0) << "over " << span << " samples";
}

void oscsend(int port, const std::vector<std::string>& message)
{
	std::string command = "oscsend 127.0.0.1 " + std::to_string(port);
	for (const std::string& part : message)
		command += " '" + part + "'";
	ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

TEST(ViewOsc, MessagesSetParametersAndBadOnesChangeNothing)
{
	if (tools::findOnPath("oscsend").empty())
		GTEST_SKIP() << "oscsend is not installed (Debian: liblo-tools)";
	const std::string folder = scratchFolder("view-osc");
	{
		std::ofstream preset(folder + "/fast.json");
		preset << "{ \"Speed\": 2.0, \"--beat-map\": [\"Glow=0.5..1.5\"] }\n";
	}
	const int port = freeUdpPort();
	const StartedTool view = startOscView(folder, port, "150");
	ASSERT_TRUE(waitForOscPort(view)) << errorsSoFar(view);
	auto held = std::make_unique<ViewHeldStill>(view.process);

	const std::vector<std::vector<std::string>> good = {
		{ "/emberlich/param/Turn", "f", "30" },
		{ "/emberlich/param/Palette", "s", "Blue Flame" },
		{ "/emberlich/param/shape", "i", "2" },
		{ "/emberlich/param/Audio Level", "f", "0.5" },
		{ "/emberlich/param/Glow_Color", "fff", "0.1", "0.2", "0.9" },
		{ "/emberlich/bpm", "f", "133" },
		{ "/emberlich/preset", "s", "fast" },
	};
	for (const std::vector<std::string>& message : good)
		oscsend(port, message);
	const std::vector<std::vector<std::string>> bad = {
		{ "/emberlich/preset", "s", "/etc/shadow" },  // first, so it is among those shown
		{ "/emberlich/param/Nope", "f", "1" },
		{ "/emberlich/param/Nope", "f", "1" },
		{ "/emberlich/param/Turn", "s", "left" },
		{ "/emberlich/param/Turn", "f", "nan" },
		{ "/emberlich/param/Turn", "f", "1e9" },
		{ "/emberlich/param/Turn", "ff", "1", "2" },
		{ "/emberlich/param/Palette", "s", "Purple" },
		{ "/emberlich/param/Shape", "i", "7" },
		{ "/emberlich/param/Glow Color", "f", "0.5" },
		{ "/emberlich/bpm", "f", "-5" },
		{ "/emberlich/volume", "f", "1" },
		{ "/emberlich/preset", "s", "/dev/zero" },  // read whole, it would never end
		{ "/emberlich/preset", "s", "../view-osc/fast.json" },
	};
	for (const std::vector<std::string>& message : bad)
		oscsend(port, message);
	// A blob near the largest a datagram carries, and a datagram that is not OSC at all.
	const lo_address to = lo_address_new("127.0.0.1", std::to_string(port).c_str());
	std::vector<char> bytes(60000, 'x');
	const lo_blob blob = lo_blob_new(static_cast<std::int32_t>(bytes.size()), bytes.data());
	EXPECT_GT(lo_send(to, "/emberlich/param/Turn", "b", blob), 0) << lo_address_errstr(to);
	lo_blob_free(blob);
	lo_address_free(to);
	const int raw = socket(AF_INET, SOCK_DGRAM, 0);
	sockaddr_in address{};
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	address.sin_port = htons(static_cast<std::uint16_t>(port));
	const char junk[] = "/emberlich/param/Turn\0\0\0,f\0\0\x01";  // the argument is cut short
	sendto(raw, junk, sizeof junk - 2, 0, reinterpret_cast<sockaddr*>(&address), sizeof address);
	close(raw);
	held.reset();

	const ToolRun run = waitForTool(view);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const nlohmann::json sent = readJson(folder + "/shot.json");
	EXPECT_EQ(sent.value("Turn", 0.0), 30.0);
	EXPECT_EQ(sent.value("Palette", ""), "Blue Flame");
	EXPECT_EQ(sent.value("Shape", ""), "Fire Orb");
	EXPECT_EQ(sent.value("Audio Level", 0.0), 0.5);
	EXPECT_EQ(sent.value("Speed", 0.0), 2.0) << "the preset loaded";
	EXPECT_EQ(sent.value("--beat-map", nlohmann::json()), nlohmann::json({ "Glow=0.5..1.5" }))
		<< "the preset's maps, kept for a track: " << sent.dump();
	ASSERT_TRUE(sent.contains("Glow Color")) << sent.dump();
	EXPECT_NEAR(sent["Glow Color"][2].get<double>(), 0.9, 1e-6);
	EXPECT_NE(run.out.find("the last frame's beat: 133.00 bpm"), std::string::npos) << run.out;
	// Every problem is told on the terminal, or counted among those left out when they come fast.
	EXPECT_GE(occurrences(run.err, "no parameter named 'Nope'"), 1) << run.err;
	int told = occurrences(run.err, "(ignored)");
	for (std::size_t at = run.err.find(" more OSC problem"); at != std::string::npos;
		 at = run.err.find(" more OSC problem", at + 1)) {
		const std::size_t line = run.err.rfind("emberlich view: ", at);
		told += std::stoi(run.err.substr(line + 16, at - line - 16));
	}
	EXPECT_EQ(told, static_cast<int>(bad.size()) + 2) << "the blob and the junk too\n" << run.err;
	EXPECT_NE(run.err.find("/etc/shadow"), std::string::npos) << "refused on the terminal\n" << run.err;
}

// A preset loaded over OSC while a track plays brings its maps, which the track drives from the
// next frame on, joined with the command line's; the preset beside the screenshot holds both.
TEST(ViewOsc, APresetLoadedWhileATrackPlaysBringsItsMaps)
{
	if (tools::findOnPath("oscsend").empty())
		GTEST_SKIP() << "oscsend is not installed (Debian: liblo-tools)";
	const std::string folder = scratchFolder("view-osc-maps");
	audiofixture::ClickTrack clicks;
	clicks.silence = 0.5;
	clicks.loud = 4.0;
	audiofixture::writeWav(folder + "/clicks.wav", audiofixture::clickTrack(clicks));
	std::ofstream(folder + "/glowing.json") << R"({"Speed": 2.0, "--beat-map": ["Glow=1.7..1.7"]})";
	const int port = freeUdpPort();
	const StartedTool view = startTool({ "view", "--osc", std::to_string(port), "--preset-dir", folder, "--audio",
											 "clicks.wav", "--mute", "--audio-map", "Smoke=0.2..0.2", "--size", "64x36",
											 "--fps", "30", "--screenshot", "shot.png", "--after", "60" },
		folder);
	ASSERT_TRUE(waitForOscPort(view)) << errorsSoFar(view);
	{
		const ViewHeldStill held(view.process);
		oscsend(port, { "/emberlich/preset", "s", "glowing" });
	}
	const ToolRun run = waitForTool(view);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	const nlohmann::json sent = readJson(folder + "/shot.json");
	EXPECT_EQ(sent.value("Speed", 0.0), 2.0) << "the preset loaded";
	EXPECT_NEAR(sent.value("Glow", 0.0), 1.7, 1e-4) << "the preset's beat map drives Glow";
	EXPECT_NEAR(sent.value("Smoke", 0.0), 0.2, 1e-4) << "the command line's map stays";
	EXPECT_EQ(sent.value("--beat-map", nlohmann::json()), nlohmann::json({ "Glow=1.7..1.7" })) << sent.dump();
	EXPECT_EQ(sent.value("--audio-map", nlohmann::json()), nlohmann::json({ "Smoke=0.2..0.2" })) << sent.dump();
}

// One bundle as a flood: a thousand preset loads and two taps. The frame reads one preset, the
// last asked for; the taps came at one moment, so the second is a bounce and the tempo stays.
TEST(ViewOsc, ABundleLoadsOnlyItsLastPresetAndTapsOnce)
{
	const std::string folder = scratchFolder("view-osc-bundle");
	std::ofstream(folder + "/slow.json") << "{ \"Speed\": 0.5 }\n";
	std::ofstream(folder + "/fast.json") << "{ \"Speed\": 2.0 }\n";
	const int port = freeUdpPort();
	const StartedTool view = startOscView(folder, port, "90");
	ASSERT_TRUE(waitForOscPort(view)) << errorsSoFar(view);
	auto held = std::make_unique<ViewHeldStill>(view.process);

	const lo_address to = lo_address_new("127.0.0.1", std::to_string(port).c_str());
	const lo_bundle bundle = lo_bundle_new(LO_TT_IMMEDIATE);
	for (int at = 0; at < 1000; ++at) {
		const lo_message load = lo_message_new();
		lo_message_add_string(load, at == 999 ? "fast" : "slow");
		lo_bundle_add_message(bundle, "/emberlich/preset", load);
	}
	for (int at = 0; at < 2; ++at)
		lo_bundle_add_message(bundle, "/emberlich/tap", lo_message_new());
	EXPECT_GT(lo_send_bundle(to, bundle), 0) << lo_address_errstr(to);
	lo_bundle_free_recursive(bundle);
	lo_address_free(to);
	held.reset();

	const ToolRun run = waitForTool(view);
	ASSERT_EQ(run.exitCode, 0) << run.err;
	EXPECT_EQ(readJson(folder + "/shot.json").value("Speed", 0.0), 2.0) << "the last preset in the bundle";
	EXPECT_NE(run.out.find("the last frame's beat: 120.00 bpm"), std::string::npos) << "one tap only\n" << run.out;
	EXPECT_EQ(run.err.find("OSC"), std::string::npos) << run.err;
}

}  // namespace
