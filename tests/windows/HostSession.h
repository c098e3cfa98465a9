#pragma once
// One host session, run the same way by the Windows test host (WGL, under Wine) and by the
// Linux test that compares with it (EGL): identity, parameter table, then every render case
// as its own instance through a few fixed-step frames, with the host's GL state checked after
// each call. Both builds compile this file, so both draw exactly the same frames.

#include "HostStateCheck.h"

#include "ffgl/FixedStep.h"
#include "host/HostFramebuffer.h"
#include "host/PluginHost.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace session {

constexpr int kWidth = 192;
constexpr int kHeight = 108;
constexpr int kFrames = 4;
// The plugin reads its fixed step (ffgl::kFixedStepVariable) once per process, before its first frame.
constexpr const char* kFixedStep = "0.04";
constexpr FFUInt32 kParameterCount = 24;

using Pixels = std::vector<std::uint8_t>;  // RGBA8 premultiplied, rows bottom-up as GL reads them

struct RenderCase {
	const char* name;  // also the file name of its image
	std::vector<std::pair<const char*, float>> settings;  // parameter name, value in its own units
	bool transparent;  // Background "Transparent"; the others are opaque everywhere
};

const std::vector<RenderCase>& renderCases();

// What the plugin says it is, against its identity; empty when it matches.
std::vector<std::string> identityProblems(const host::PluginHost& plug);

// The parameter table as text, one parameter a line; problems when it cannot be read or is short.
std::string parameterListing(const host::PluginHost& plug, std::vector<std::string>* problems);

// The plugin's thumbnail, asked as a host's browser asks for it (code 42): the size without a
// buffer, then the picture into a buffer of that size; a null record must fail.
struct Thumbnail {
	int width = 0;
	int height = 0;
	Pixels pixels;  // RGBA8 straight, rows top-down as the plugin hands them
};
Thumbnail thumbnail(const host::PluginHost& plug, std::vector<std::string>* problems);

// The host-state violations at this moment for a host that expects `want`.
using StateCheck = std::function<std::vector<std::string>(const HostState& want)>;

struct CaseResult {
	Pixels pixels;  // the last frame
	std::vector<std::string> problems;
};

// Instantiates, applies the case's settings, draws kFrames frames into `target`, reads the last
// and deinstantiates; host state is checked after every plugin call, the picture against the
// invariants every render keeps.
CaseResult renderCase(const host::PluginHost& plug, host::HostFramebuffer& target, const RenderCase& renderCase,
	const StateCheck& stateCheck);

}  // namespace session
