// libFuzzer target: the plugin's plugMain, linked in-process, driven by sequences of host calls
// decoded from the input (PlugMainCalls.h), with a real headless GL context current. After every
// call the host's GL state must be as the harness left it, with no GL error and the host's
// framebuffers still alive; anything else, like a sanitizer report, aborts with the calls so far.
//
// Each call takes three bytes, then its record's: the code selector (the code itself up to 60),
// which live instance it goes to (past the last one: none), and the host's framebuffer and
// viewport. At the end every live instance is released and the plugin deinitialised, so each
// input starts from a plugin never initialised.

#include "PlugMainCalls.h"

#include "HostStateCheck.h"
#include "ffgl/FFGLExport.h"
#include "host/HostFramebuffer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using fuzz::Answer;

// Enough to reach every code in many orders while one input still runs in well under a second
// or two on llvmpipe: frames and instances are what cost.
constexpr std::size_t kMaxCalls = 64;
constexpr std::size_t kMaxLiveInstances = 3;
constexpr int kMaxFrames = 4;
constexpr int kTextureUnitsChecked = 16;

// The host's real framebuffers stay tiny; the viewport records may still claim any size.
struct FramebufferSize {
	int width;
	int height;
};
constexpr FramebufferSize kFramebufferSizes[] = {{64, 64}, {17, 9}, {1, 1}};

struct Host {
	std::unique_ptr<host::EglContext> context;
	std::vector<std::unique_ptr<host::HostFramebuffer>> framebuffers;
	std::vector<bool> textParams;
	std::size_t thumbnailBytes = 0;
};
Host* gHost = nullptr;

void onPluginLog(const char* text)
{
	// Read it all, as a host printing it would.
	if (text)
		(void)std::strlen(text);
}

[[noreturn]] void die(const char* what)
{
	std::fprintf(stderr, "plugmain_fuzzer: %s\n", what);
	std::abort();
}

FFMixed call(FFUInt32 code, FFMixed input = ffUInt(0), FFInstanceID instance = nullptr)
{
	return plugMain(code, input, instance);
}

bool isAnswerPointer(FFMixed answer)
{
	const auto bits = reinterpret_cast<std::uintptr_t>(answer.PointerValue);
	return bits != 0 && bits != FF_FAIL;
}

// Reads what an answer points at, so a dangling or unterminated answer is caught here.
void readAnswer(Answer kind, FFMixed answer, FFMixed input)
{
	volatile std::size_t sink = 0;
	if (!isAnswerPointer(answer) && kind != Answer::Plain)
		return;
	switch (kind) {
	case Answer::Plain:
	case Answer::Instance:
		break;
	case Answer::Text:
		sink = std::strlen(static_cast<const char*>(answer.PointerValue));
		break;
	case Answer::ShortName:
		sink = strnlen(static_cast<const char*>(answer.PointerValue), 16);
		break;
	case Answer::Info: {
		PluginInfoStruct info;
		std::memcpy(&info, answer.PointerValue, sizeof info);
		sink = info.PluginType;
		break;
	}
	case Answer::ExtendedInfo: {
		PluginExtendedInfoStruct info;
		std::memcpy(&info, answer.PointerValue, sizeof info);
		sink = (info.Description ? std::strlen(info.Description) : 0) + (info.About ? std::strlen(info.About) : 0);
		break;
	}
	case Answer::ParamValue: {
		const FFUInt32 number = input.UIntValue;
		if (number < gHost->textParams.size() && gHost->textParams[number])
			sink = std::strlen(static_cast<const char*>(answer.PointerValue));
		break;
	}
	}
	(void)sink;
}

// The session of one input: the calls made so far and the instances alive.
class Session {
public:
	explicit Session(Host& host) : host_(host) {}

	void run(fuzz::ByteReader& bytes)
	{
		for (std::size_t n = 0; n < kMaxCalls && !bytes.empty(); ++n)
			step(bytes);
		// A host releases what it made before it lets go of the plugin.
		while (!live_.empty()) {
			FFInstanceID instance = live_.back();
			live_.pop_back();
			prepareHost(0);
			checked("DeinstantiateGL at the end", [&] { call(ffcode::DeinstantiateGL, ffUInt(0), instance); });
		}
		prepareHost(0);
		checked("Deinitialise at the end", [&] { call(ffcode::Deinitialise); });
	}

private:
	void step(fuzz::ByteReader& bytes)
	{
		const fuzz::CodeRow& row = fuzz::codeRow(bytes.u8());
		const std::uint8_t target = bytes.u8();
		FFInstanceID instance = target % (live_.size() + 1) < live_.size() ? live_[target % (live_.size() + 1)] : nullptr;
		prepareHost(bytes.u8());
		const FFMixed input = record_.build(row.record, bytes, hostObjects_);

		if (row.code == ffcode::ProcessOpenGL && frames_++ >= kMaxFrames)
			return;
		if (row.answer == fuzz::Answer::Instance && live_.size() >= kMaxLiveInstances)
			return;

		const std::string what = std::string(row.name) + " (" + std::to_string(row.code) + ") " +
			(instance ? "instance " + std::to_string(indexOf(instance)) : "no instance") + ", " + record_.description() +
			", host framebuffer " + std::to_string(want_.framebuffer) + " viewport " + std::to_string(want_.viewport[0]) +
			"," + std::to_string(want_.viewport[1]) + " " + std::to_string(want_.viewport[2]) + "x" +
			std::to_string(want_.viewport[3]);

		if (row.record == fuzz::Record::LogCallback) {
			checked(what, [&] { SetLogCallback(input.UIntValue ? &onPluginLog : nullptr); });
			return;
		}
		FFMixed answer = ffUInt(0);
		checked(what, [&] {
			answer = call(row.code, input, instance);
			readAnswer(row.answer, answer, input);
		});
		if (row.answer == fuzz::Answer::Instance && isAnswerPointer(answer))
			live_.push_back(answer.PointerValue);
		// The instance is gone whatever the answer: a host never uses it again.
		if (row.code == ffcode::DeinstantiateGL && instance)
			live_.erase(std::find(live_.begin(), live_.end(), instance));
	}

	// Binds one of the host's framebuffers with a viewport inside it and clears the error state,
	// as a host has things before it calls the plugin.
	void prepareHost(std::uint8_t choice)
	{
		const host::HostFramebuffer& target = *host_.framebuffers[choice % host_.framebuffers.size()];
		const host::HostFramebuffer& other = *host_.framebuffers[(choice + 1) % host_.framebuffers.size()];
		target.bind();
		int x = 0, y = 0, width = target.width(), height = target.height();
		if ((choice >> 2) % 2 == 1) {
			// A viewport away from the origin, as hosts that tile their output use.
			x = width / 4;
			y = height / 3;
			width = std::max(1, width / 2);
			height = std::max(1, height / 2);
			glViewport(x, y, width, height);
		}
		want_ = HostState{target.framebuffer(), {x, y, width, height}};
		hostObjects_.boundFramebuffer = target.framebuffer();
		hostObjects_.otherFramebuffer = other.framebuffer();
		hostObjects_.hostTexture = other.texture();
		hostObjects_.glViewport = FFGLViewportStruct{static_cast<FFUInt32>(x), static_cast<FFUInt32>(y),
			static_cast<FFUInt32>(width), static_cast<FFUInt32>(height)};
		hostObjects_.textParams = &host_.textParams;
		hostObjects_.thumbnailBytes = host_.thumbnailBytes;
		while (glGetError() != GL_NO_ERROR) {
		}
		host_.context->clearErrors();
	}

	template <typename Call>
	void checked(const std::string& what, Call&& makeCall)
	{
		trace_.push_back(what);
		makeCall();
		std::vector<std::string> problems = hostStateViolations(want_, *host_.context, kTextureUnitsChecked);
		for (const auto& framebuffer : host_.framebuffers) {
			if (!glIsFramebuffer(framebuffer->framebuffer()))
				problems.push_back("host framebuffer " + std::to_string(framebuffer->framebuffer()) + " deleted");
			if (!glIsTexture(framebuffer->texture()))
				problems.push_back("host texture " + std::to_string(framebuffer->texture()) + " deleted");
		}
		if (problems.empty())
			return;
		if (surveying()) {
			const std::string key = trace_.back().substr(0, trace_.back().find(' ')) + ": " + problems.front();
			if (surveyed().insert(key).second)
				printFinding(problems);
			resetHostState();
			return;
		}
		printFinding(problems);
		die("finding");
	}

	void printFinding(const std::vector<std::string>& problems) const
	{
		std::fprintf(stderr, "plugmain_fuzzer: the host's state broken by the last of these calls:\n");
		for (std::size_t i = 0; i < trace_.size(); ++i)
			std::fprintf(stderr, "  %2zu. %s\n", i, trace_[i].c_str());
		for (const std::string& problem : problems)
			std::fprintf(stderr, "  -> %s\n", problem.c_str());
	}

	// EMBERLICH_FUZZ_SURVEY=1 reports each kind of broken state once (by code and first problem)
	// and goes on, to see every kind in one run; sanitizer reports still stop it.
	static bool surveying()
	{
		static const bool on = [] {
			const char* value = std::getenv("EMBERLICH_FUZZ_SURVEY");
			return value && std::strcmp(value, "1") == 0;
		}();
		return on;
	}

	static std::set<std::string>& surveyed()
	{
		static std::set<std::string> seen;
		return seen;
	}

	// Puts back what the state check looks at, so one finding does not colour the next calls.
	static void resetHostState()
	{
		glUseProgram(0);
		glBindVertexArray(0);
		glBindBuffer(GL_ARRAY_BUFFER, 0);
		glDisable(GL_BLEND);
		glBlendEquation(GL_FUNC_ADD);
		glBlendFunc(GL_ONE, GL_ZERO);
		for (int unit = kTextureUnitsChecked - 1; unit >= 0; --unit) {
			glActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
			glBindTexture(GL_TEXTURE_2D, 0);
			glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
			glBindTexture(GL_TEXTURE_3D, 0);
		}
	}

	std::size_t indexOf(FFInstanceID instance) const
	{
		return static_cast<std::size_t>(std::find(live_.begin(), live_.end(), instance) - live_.begin());
	}

	Host& host_;
	fuzz::CallInput record_;
	fuzz::HostObjects hostObjects_;
	HostState want_;
	std::vector<FFInstanceID> live_;
	std::vector<std::string> trace_;
	int frames_ = 0;
};

// Which parameter numbers are text, asked once the way a host would; the plugin is left
// deinitialised again.
std::vector<bool> textParameters()
{
	std::vector<bool> text;
	if (call(ffcode::Initialise).UIntValue != FF_SUCCESS)
		die("the plugin does not initialise");
	const FFUInt32 count = call(ffcode::GetNumParameters).UIntValue;
	for (FFUInt32 i = 0; i < count && i < 1024; ++i) {
		const FFUInt32 type = call(ffcode::GetParameterType, ffUInt(i)).UIntValue;
		text.push_back(type == fftype::Text || type == fftype::File);
	}
	call(ffcode::Deinitialise);
	return text;
}

// The buffer a host allocates for the thumbnail: the size the plugin answers when asked without one.
std::size_t thumbnailBytes()
{
	GetThumbnailStruct size{0, 0, nullptr};
	if (call(ffcode::GetThumbnail, ffPointer(&size)).UIntValue != FF_SUCCESS)
		return 0;
	return std::size_t{size.width} * size.height * 4u;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
	// One context for the whole process: creating one per input would cost more than the calls.
	// Never torn down, so the driver is still loaded when the leak check at exit names modules.
	Host& host = *new Host;
	std::string error;
	host::EglContextOptions options;
	options.debug = true;
	host.context = host::EglContext::create(options, &error);
	if (!host.context)
		die(("no GL context: " + error).c_str());
	for (const FramebufferSize& size : kFramebufferSizes) {
		auto framebuffer = host::HostFramebuffer::create(size.width, size.height, &error);
		if (!framebuffer)
			die(("no host framebuffer: " + error).c_str());
		host.framebuffers.push_back(std::move(framebuffer));
	}
	host.textParams = textParameters();
	host.thumbnailBytes = thumbnailBytes();
	gHost = &host;
	return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
	fuzz::ByteReader bytes(data, size);
	Session session(*gHost);
	session.run(bytes);
	return 0;
}
