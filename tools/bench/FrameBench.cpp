// emberlich_bench: how long a frame takes and how many C++ allocations it makes, through the
// plugin binary and the headless host, for a few output sizes and qualities. Prints figures;
// it asserts nothing. The allocation count covers everything that goes through operator new
// in this process (the plugin included), not the GL driver's own C allocations.

#include "host/EglContext.h"
#include "host/HostFramebuffer.h"
#include "host/HostGl.h"
#include "host/PluginHost.h"
#include "host/PluginModule.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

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

constexpr FFUInt32 kQualityParam = 23;
constexpr int kWarmupFrames = 3;  // shader compilation and the flame buffer happen here

struct Case {
	int width, height;
	float quality;
	const char* label;
	int frames;
};

int run(const char* pluginPath)
{
	setenv("RARUZ_FIXED_DT", "0.0333333", 1);
	std::string error;
	auto context = host::EglContext::create({}, &error);
	if (!context) {
		std::fprintf(stderr, "emberlich_bench: no GL context: %s\n", error.c_str());
		return 1;
	}
	auto module = host::PluginModule::open(pluginPath, &error);
	if (!module) {
		std::fprintf(stderr, "emberlich_bench: %s\n", error.c_str());
		return 1;
	}
	host::PluginHost plug(module->plugMain());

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
		if (!instance || !plug.setParameter(instance, kQualityParam, c.quality)) {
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

}  // namespace

int main(int argc, char** argv)
{
	return run(argc > 1 ? argv[1] : EMBERLICH_PLUGIN_PATH);
}
