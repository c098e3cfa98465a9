// emberlich_bench: how long a frame takes and how many C++ allocations it makes, through the
// plugin binary and the headless host, for a few output sizes and qualities. Prints figures;
// it asserts nothing. The allocation count covers everything that goes through operator new
// in this process (the plugin included), not the GL driver's own C allocations.

#include "ffgl/FixedStep.h"
#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/HostGl.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"
#include "tools/bench/LiveSettle.h"
#include "tools/output/BeepTrack.h"

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// Exported from this executable (it is linked with -rdynamic), so the plugin's own operator new
// calls land here too.
void* operator new(std::size_t size)
{
	++gAllocations;
	if (void* p = std::malloc(size ? size : 1))
		return p;
	throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
	std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
	std::free(p);
}

namespace {

constexpr int kWarmupFrames = 3;  // shader compilation and the flame buffer happen here

struct Case {
	int width, height;
	float quality;
	const char* label;
	int frames;
};

// The GL context and the plugin module a bench runs on, at the renderer's fixed 30 fps step;
// null when either cannot be made, which it says.
struct BenchPlugin {
	std::unique_ptr<host::EglContext> context;
	std::unique_ptr<host::PluginModule> module;
};

std::optional<BenchPlugin> openBenchPlugin(const char* pluginPath)
{
	setenv(ffgl::kFixedStepVariable, "0.0333333", 1);
	std::string error;
	BenchPlugin bench;
	bench.context = host::EglContext::create({}, &error);
	if (!bench.context) {
		std::fprintf(stderr, "emberlich_bench: no GL context: %s\n", error.c_str());
		return std::nullopt;
	}
	bench.module = host::PluginModule::open(pluginPath, &error);
	if (!bench.module) {
		std::fprintf(stderr, "emberlich_bench: %s\n", error.c_str());
		return std::nullopt;
	}
	return bench;
}

int run(const char* pluginPath)
{
	const std::optional<BenchPlugin> bench = openBenchPlugin(pluginPath);
	if (!bench)
		return 1;
	std::string error;
	host::PluginHost plug(bench->module->plugMain());
	const std::optional<FFUInt32> quality = plug.paramNumber("Quality");
	if (!quality) {
		std::fprintf(stderr, "emberlich_bench: the plugin has no Quality parameter\n");
		return 1;
	}

	const Case cases[] = {
		{192, 108, 0, "Auto", 20}, {640, 360, 0, "Auto", 6}, {1280, 720, 1, "Low", 4},
		{1280, 720, 0, "Auto", 4}, {1280, 720, 3, "High", 2}, {1920, 1080, 0, "Auto", 3},
	};
	std::printf("%-10s %-7s %12s %18s %22s\n", "output", "quality", "ms/frame", "allocations/frame",
		"allocations/instance");
	for (const Case& c : cases) {
		auto target = host::HostFramebuffer::create(c.width, c.height, &error);
		if (!target) {
			std::fprintf(stderr, "emberlich_bench: %s\n", error.c_str());
			return 1;
		}
		target->bind();
		const long beforeInstance = gAllocations.load();
		FFInstanceID instance = plug.instantiate(
			FFGLViewportStruct{0, 0, static_cast<FFUInt32>(c.width), static_cast<FFUInt32>(c.height)});
		if (!instance || !plug.setParameter(instance, *quality, c.quality)) {
			std::fprintf(stderr, "emberlich_bench: the plugin refused an instance\n");
			return 1;
		}
		// Proof that the count sees the plugin: making an instance does allocate.
		const long instanceAllocations = gAllocations.load() - beforeInstance;
		for (int i = 0; i < kWarmupFrames; ++i)
			plug.processFrame(instance, target->framebuffer());
		glFinish();

		const long allocationsBefore = gAllocations.load();
		const auto start = std::chrono::steady_clock::now();
		for (int i = 0; i < c.frames; ++i) {
			plug.processFrame(instance, target->framebuffer());
			glFinish();  // the frame is done when the driver is, not when the call returns
		}
		const auto elapsed = std::chrono::steady_clock::now() - start;
		const long allocations = gAllocations.load() - allocationsBefore;

		const double ms = std::chrono::duration<double, std::milli>(elapsed).count() / c.frames;
		const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
		std::printf("%-10s %-7s %12.1f %18.1f %22ld\n", size.c_str(), c.label, ms,
			static_cast<double>(allocations) / c.frames, instanceAllocations);
		std::fflush(stdout);
		plug.deinstantiate(instance);
	}
	return 0;
}

// The plugin's frame alone at `width` x `height`, quality Auto, in ms: what a render adds to it
// is the cost of reading the frame back and writing it.
double pluginFrameMs(const host::PluginHost& plug, int width, int height, int frames, std::string* error)
{
	auto target = host::HostFramebuffer::create(width, height, error);
	if (!target)
		return -1.0;
	target->bind();
	FFInstanceID instance =
		plug.instantiate(FFGLViewportStruct{0, 0, static_cast<FFUInt32>(width), static_cast<FFUInt32>(height)});
	if (!instance) {
		*error = "the plugin refused an instance";
		return -1.0;
	}
	for (int i = 0; i < kWarmupFrames; ++i)
		plug.processFrame(instance, target->framebuffer());
	glFinish();
	const auto start = std::chrono::steady_clock::now();
	for (int i = 0; i < frames; ++i) {
		plug.processFrame(instance, target->framebuffer());
		glFinish();
	}
	const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
	plug.deinstantiate(instance);
	return ms / frames;
}

// A whole render's ms per frame as `emberlich render` reports it (drawing, reading back and
// writing every frame), or a negative number when it failed.
double renderFrameMs(int width, int height, int frames, const std::string& output)
{
	const char* tool = std::getenv("EMBERLICH_TOOL");
	const std::string command = std::string("'") + (tool ? tool : EMBERLICH_TOOL_PATH) + "' render --size " + std::to_string(width)
		+ "x" + std::to_string(height) + " --warmup 2 --frames " + std::to_string(frames) + " -o '" + output + "'";
	std::FILE* pipe = popen(command.c_str(), "r");
	if (!pipe)
		return -1.0;
	char line[512] = {};
	double ms = -1.0;
	while (std::fgets(line, sizeof line, pipe)) {
		if (const char* at = std::strstr(line, " ms per frame")) {
			const char* number = at;
			while (number > line && (number[-1] == '.' || (number[-1] >= '0' && number[-1] <= '9')))
				--number;
			ms = std::atof(number);
		}
	}
	return pclose(pipe) == 0 ? ms : -1.0;
}

// What writing frames costs a render: the plugin's frame alone against the whole render's, for a
// PNG sequence and an .mp4, at 640x360 and 1920x1080.
int runWriting(const char* pluginPath, int frames)
{
	const std::optional<BenchPlugin> bench = openBenchPlugin(pluginPath);
	if (!bench)
		return 1;
	std::string error;
	host::PluginHost plug(bench->module->plugMain());
	char folder[] = "/tmp/emberlich_bench_XXXXXX";
	if (!mkdtemp(folder)) {
		std::fprintf(stderr, "emberlich_bench: no temporary folder\n");
		return 1;
	}
	std::printf("%-10s %16s %16s %8s %16s %8s\n", "output", "plugin ms/frame", "PNG ms/frame", "ratio", "mp4 ms/frame",
		"ratio");
	for (const auto& [width, height] : { std::pair<int, int>{ 640, 360 }, std::pair<int, int>{ 1920, 1080 } }) {
		const double plugin = pluginFrameMs(plug, width, height, frames, &error);
		const std::string stem = std::string(folder) + "/" + std::to_string(width);
		const double png = renderFrameMs(width, height, frames, stem + "_%04d.png");
		const double mp4 = renderFrameMs(width, height, frames, stem + ".mp4");
		if (plugin <= 0.0 || png <= 0.0 || mp4 <= 0.0) {
			std::fprintf(stderr, "emberlich_bench: a render at %dx%d failed %s\n", width, height, error.c_str());
			return 1;
		}
		const std::string size = std::to_string(width) + "x" + std::to_string(height);
		std::printf("%-10s %16.1f %16.1f %8.2f %16.1f %8.2f\n", size.c_str(), plugin, png, png / plugin, mp4,
			mp4 / plugin);
		std::fflush(stdout);
	}
	std::error_code ignored;
	std::filesystem::remove_all(folder, ignored);
	return 0;
}

// Seconds of CPU this process has used, every thread (llvmpipe's among them) counted.
double cpuSeconds()
{
	rusage usage {};
	getrusage(RUSAGE_SELF, &usage);
	return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
		+ static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// What each Quality costs at 720p, 1080p and 4K, as ratios to Medium at 1080p: the figures that
// carry over from this software renderer to a GPU, where the times do not. A frame's cost is the
// CPU time it takes (the driver's threads included), the least of ROUNDS frames, each case's
// frames taken in turn with the others', so a machine shared with other work skews them alike.
int runQualityCost(const char* pluginPath, int rounds)
{
	const std::optional<BenchPlugin> bench = openBenchPlugin(pluginPath);
	if (!bench)
		return 1;
	std::string error;
	host::PluginHost plug(bench->module->plugMain());
	const std::optional<FFUInt32> qualityParam = plug.paramNumber("Quality");
	if (!qualityParam) {
		std::fprintf(stderr, "emberlich_bench: the plugin has no Quality parameter\n");
		return 1;
	}
	const struct {
		const char* label;
		int width, height;
	} sizes[] = { { "720p", 1280, 720 }, { "1080p", 1920, 1080 }, { "4K", 3840, 2160 } };
	// The option values, in the order the table lists them.
	const struct {
		const char* label;
		float value;
	} qualities[] = { { "Low", 1.0f }, { "Auto", 0.0f }, { "Medium", 2.0f }, { "High", 3.0f } };
	constexpr int kSizes = 3;
	constexpr int kQualities = 4;
	constexpr int kReferenceSize = 1;     // 1080p
	constexpr int kReferenceQuality = 2;  // Medium

	std::vector<std::unique_ptr<host::HostFramebuffer>> targets;
	FFInstanceID instances[kSizes][kQualities] = {};
	double least[kSizes][kQualities] = {};
	for (int z = 0; z < kSizes; ++z) {
		targets.push_back(host::HostFramebuffer::create(sizes[z].width, sizes[z].height, &error));
		if (!targets.back()) {
			std::fprintf(stderr, "emberlich_bench: %s\n", error.c_str());
			return 1;
		}
		targets.back()->bind();
		for (int q = 0; q < kQualities; ++q) {
			instances[z][q] = plug.instantiate(FFGLViewportStruct{
				0, 0, static_cast<FFUInt32>(sizes[z].width), static_cast<FFUInt32>(sizes[z].height) });
			if (!instances[z][q] || !plug.setParameter(instances[z][q], *qualityParam, qualities[q].value)) {
				std::fprintf(stderr, "emberlich_bench: the plugin refused an instance\n");
				return 1;
			}
			for (int i = 0; i < kWarmupFrames; ++i)
				plug.processFrame(instances[z][q], targets[z]->framebuffer());
			glFinish();
			least[z][q] = 1e30;
		}
	}
	for (int round = 0; round < rounds; ++round) {
		for (int z = 0; z < kSizes; ++z) {
			targets[z]->bind();
			for (int q = 0; q < kQualities; ++q) {
				const double before = cpuSeconds();
				plug.processFrame(instances[z][q], targets[z]->framebuffer());
				glFinish();  // the frame is done when the driver is, not when the call returns
				least[z][q] = std::min(least[z][q], cpuSeconds() - before);
			}
		}
		std::fprintf(stderr, "emberlich_bench: round %d of %d\n", round + 1, rounds);
	}
	for (int z = 0; z < kSizes; ++z) {
		for (int q = 0; q < kQualities; ++q)
			plug.deinstantiate(instances[z][q]);
	}

	const double reference = least[kReferenceSize][kReferenceQuality];
	std::printf("CPU time of a frame, Medium at 1080p = 1.00 (%.0f ms here; least of %d frames a case)\n",
		reference * 1000.0, rounds);
	std::printf("%-8s", "Quality");
	for (const auto& size : sizes)
		std::printf(" %7s", size.label);
	std::printf("\n");
	for (int q = 0; q < kQualities; ++q) {
		std::printf("%-8s", qualities[q].label);
		for (int z = 0; z < kSizes; ++z)
			std::printf(" %7.2f", least[z][q] / reference);
		std::printf("\n");
	}
	return 0;
}

// `emberlich ARGS` run to its end: wall seconds and peak resident memory in MB, or -1 on failure.
struct ToolCost {
	double seconds = -1.0;
	double peakMb = -1.0;
};

ToolCost runToolMeasured(const std::vector<std::string>& args)
{
	const char* tool = std::getenv("EMBERLICH_TOOL");
	std::vector<std::string> command = { tool ? tool : EMBERLICH_TOOL_PATH };
	command.insert(command.end(), args.begin(), args.end());
	std::vector<char*> argv;
	for (std::string& argument : command)
		argv.push_back(&argument[0]);
	argv.push_back(nullptr);
	const auto start = std::chrono::steady_clock::now();
	const pid_t child = fork();
	if (child == 0) {
		// What it prints is not the bench's to show.
		const int nowhere = open("/dev/null", O_WRONLY);
		if (nowhere >= 0)
			dup2(nowhere, STDOUT_FILENO);
		execv(argv[0], argv.data());
		_exit(127);
	}
	int status = 0;
	rusage usage {};
	if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
		return {};
	return { std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
		static_cast<double>(usage.ru_maxrss) / 1024.0 };
}

// What a long track costs the commands that read it: `analyse` (the whole analysis, as a render
// with --audio runs it, plus every band and the waveform) and `render --count-frames`, on a
// generated track of beeps a second apart, HOURS long.
int runLongTrack(double hours)
{
	char folder[] = "/tmp/emberlich_bench_XXXXXX";
	if (!mkdtemp(folder)) {
		std::fprintf(stderr, "emberlich_bench: no temporary folder\n");
		return 1;
	}
	const std::string track = std::string(folder) + "/long.flac";
	std::string error;
	if (!tools::writeBeepTrack(track, hours * 3600.0, &error)) {
		std::fprintf(stderr, "emberlich_bench: cannot make the track: %s\n", error.c_str());
		return 1;
	}
	std::printf("%-28s %10s %14s\n", "command", "seconds", "peak RSS MB");
	const std::string picture = std::string(folder) + "/analysis.png";
	const std::string clip = std::string(folder) + "/clip.mp4";
	const struct {
		const char* label;
		std::vector<std::string> args;
	} commands[] = {
		{ "analyse", { "analyse", track, "-o", picture, "--quiet" } },
		{ "render --count-frames", { "render", "--audio", track, "--count-frames", "-o", clip } },
	};
	int failed = 0;
	for (const auto& command : commands) {
		const ToolCost cost = runToolMeasured(command.args);
		if (cost.seconds < 0.0) {
			std::fprintf(stderr, "emberlich_bench: %s failed\n", command.label);
			failed = 1;
			continue;
		}
		char label[64];
		std::snprintf(label, sizeof label, "%s (%.3g h)", command.label, hours);
		std::printf("%-28s %10.1f %14.1f\n", label, cost.seconds, cost.peakMb);
		std::fflush(stdout);
	}
	std::error_code ignored;
	std::filesystem::remove_all(folder, ignored);
	return failed;
}

}  // namespace

// emberlich_bench [PLUGIN]            frame time and allocations per frame, by size and quality
// emberlich_bench --writing [FRAMES]  what reading back and writing frames adds to a render (the
//                                     tool is $EMBERLICH_TOOL when set, to compare another build)
// emberlich_bench --quality-cost [ROUNDS] each Quality's cost at 720p, 1080p and 4K as ratios to
//                                     Medium at 1080p (the least of ROUNDS frames, default 3)
// emberlich_bench --long-track [HOURS] time and peak memory of analyse and --count-frames on a
//                                     generated track (default 10 hours; needs the video
//                                     tools, scripts/setup.sh --video)
// emberlich_bench --live-settle DIR   how soon the live tempo settles on each WAV in DIR with its
//                                     NAME.beats ("seconds<TAB>beat in bar") and NAME.meta.json
int main(int argc, char** argv)
{
	if (argc > 1 && std::strcmp(argv[1], "--long-track") == 0)
		return runLongTrack(argc > 2 && std::atof(argv[2]) > 0.0 ? std::atof(argv[2]) : 10.0);
	if (argc > 2 && std::strcmp(argv[1], "--live-settle") == 0)
		return tools::bench::runLiveSettle(argv[2]);
	if (argc > 1 && std::strcmp(argv[1], "--quality-cost") == 0)
		return runQualityCost(EMBERLICH_PLUGIN_PATH, argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
	if (argc > 1 && std::strcmp(argv[1], "--writing") == 0)
		return runWriting(EMBERLICH_PLUGIN_PATH, argc > 2 ? std::max(1, std::atoi(argv[2])) : 10);
	return run(argc > 1 ? argv[1] : EMBERLICH_PLUGIN_PATH);
}
