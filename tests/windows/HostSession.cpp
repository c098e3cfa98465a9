#include "HostSession.h"

#include "host/PlugAnswers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

namespace session {
namespace {

// The shape's centre at the default position (0.58, 0.5), and the band of columns upwind of it
// (the default wind blows the trail left) that no ray of the flame's bound reaches.
constexpr int kShapeX = static_cast<int>(0.58 * kWidth);
constexpr int kShapeY = kHeight / 2;
constexpr int kUpwindColumns = 16;
constexpr int kCoveredAlpha = 230;

struct Rgba {
	int r, g, b, a;
};

Rgba pixelAt(const Pixels& pixels, int x, int y)
{
	const std::size_t i = 4 * (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x));
	return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

std::string at(int x, int y)
{
	return " at " + std::to_string(x) + "," + std::to_string(y);
}

void addAll(std::vector<std::string>* problems, const std::string& when, const std::vector<std::string>& found)
{
	for (const std::string& problem : found)
		problems->push_back(when + ": " + problem);
}

// The first offending pixel of each rule is enough to tell what broke.
std::vector<std::string> pictureProblems(const Pixels& pixels, const RenderCase& renderCase)
{
	std::vector<std::string> problems;
	if (pixels.size() != static_cast<std::size_t>(kWidth) * kHeight * 4)
		return {"read back " + std::to_string(pixels.size()) + " bytes"};
	bool colourChecked = false;
	bool opacityChecked = false;
	for (int y = 0; y < kHeight; ++y) {
		for (int x = 0; x < kWidth; ++x) {
			const Rgba p = pixelAt(pixels, x, y);
			if (!colourChecked && std::max({p.r, p.g, p.b}) > p.a) {
				problems.push_back("premultiplied colour above its alpha" + at(x, y));
				colourChecked = true;
			}
			if (!renderCase.transparent && !opacityChecked && p.a != 255) {
				problems.push_back("opaque background has alpha " + std::to_string(p.a) + at(x, y));
				opacityChecked = true;
			}
		}
	}
	if (renderCase.transparent) {
		for (int y = 0; y < kHeight; ++y) {
			for (int x = kWidth - kUpwindColumns; x < kWidth; ++x) {
				const Rgba p = pixelAt(pixels, x, y);
				if (p.r + p.g + p.b + p.a != 0) {
					problems.push_back("transparent background not empty upwind of the fire" + at(x, y));
					y = kHeight;
					break;
				}
			}
		}
	}
	if (pixelAt(pixels, kShapeX, kShapeY).a <= kCoveredAlpha)
		problems.push_back("the shape's centre is not covered by fire" + at(kShapeX, kShapeY));
	return problems;
}

std::string number(float value)
{
	char text[32];
	std::snprintf(text, sizeof text, "%.6g", static_cast<double>(value));
	return text;
}

}  // namespace

const std::vector<RenderCase>& renderCases()
{
	static const std::vector<RenderCase> cases = {
		{"skull_default", {}, true},
		{"head_blue_dark_glow_high", {{"Shape", 1.0f}, {"Turn", 30.0f}, {"Palette", 2.0f}, {"Show Bone", 0.6f},
			{"Background", 2.0f}, {"Quality", 3.0f}}, false},
		{"orb_rainbow_black", {{"Shape", 2.0f}, {"Palette", 6.0f}, {"Intensity", 2.0f}, {"Glow", 1.5f},
			{"Background", 1.0f}}, false},
	};
	return cases;
}

Thumbnail thumbnail(const host::PluginHost& plug, std::vector<std::string>* problems)
{
	if (!host::isFailWord(plug.call(ffcode::GetThumbnail, ffPointer(nullptr), nullptr)))
		problems->push_back("thumbnail: a null record does not fail");
	GetThumbnailStruct size{0, 0, nullptr};
	if (plug.call(ffcode::GetThumbnail, ffPointer(&size), nullptr).UIntValue != FF_SUCCESS) {
		problems->push_back("thumbnail: the size is refused");
		return {};
	}
	if (size.width == 0 || size.height == 0 || size.width > 1024 || size.height > 1024) {
		problems->push_back("thumbnail: size " + std::to_string(size.width) + "x" + std::to_string(size.height));
		return {};
	}
	// A guard word past the buffer's end catches a longer write.
	constexpr FFUInt32 kGuard = 0xDEADBEEFu;
	std::vector<FFUInt32> buffer(std::size_t{size.width} * size.height + 1, kGuard);
	GetThumbnailStruct fill{0, 0, buffer.data()};
	if (plug.call(ffcode::GetThumbnail, ffPointer(&fill), nullptr).UIntValue != FF_SUCCESS) {
		problems->push_back("thumbnail: the picture is refused");
		return {};
	}
	if (fill.width != size.width || fill.height != size.height)
		problems->push_back("thumbnail: the size changed between the two calls");
	if (buffer.back() != kGuard)
		problems->push_back("thumbnail: written past width * height * 4 bytes");
	Thumbnail picture;
	picture.width = static_cast<int>(size.width);
	picture.height = static_cast<int>(size.height);
	const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
	picture.pixels.assign(bytes, bytes + std::size_t{size.width} * size.height * 4u);
	return picture;
}

std::vector<std::string> identityProblems(const host::PluginHost& plug)
{
	const std::optional<PluginInfoStruct> info = plug.info();
	if (!info)
		return {"plugMain answers no plugin information"};
	std::vector<std::string> problems;
	if (info->APIMajorVersion != 2 || info->APIMinorVersion != 1)
		problems.push_back("API version " + std::to_string(info->APIMajorVersion) + "."
			+ std::to_string(info->APIMinorVersion) + ", want 2.1");
	if (std::memcmp(info->PluginUniqueID, "QR7V", 4) != 0)
		problems.push_back("identifier " + std::string(info->PluginUniqueID, 4) + ", want QR7V");
	const std::string name(info->PluginName, strnlen(info->PluginName, sizeof info->PluginName));
	if (name != "Ixo FX Emberlich")
		problems.push_back("name \"" + name + "\", want \"Ixo FX Emberlich\"");
	if (info->PluginType != FF_SOURCE_PLUGIN)
		problems.push_back("plugin type " + std::to_string(info->PluginType) + ", want source");
	return problems;
}

std::string parameterListing(const host::PluginHost& plug, std::vector<std::string>* problems)
{
	std::string error;
	const std::optional<std::vector<host::ParamDesc>> params = plug.describeParameters(&error);
	if (!params) {
		problems->push_back("parameter table unreadable: " + error);
		return "";
	}
	if (params->size() != kParameterCount)
		problems->push_back(std::to_string(params->size()) + " parameters, want " + std::to_string(kParameterCount));
	std::string listing;
	for (const host::ParamDesc& param : *params) {
		listing += std::to_string(param.index) + " | " + param.name + " | " + host::paramTypeName(param.type) + " | "
			+ param.group + " | " + number(param.min) + " to " + number(param.max) + " | default "
			+ number(param.defaultValue);
		for (const host::ParamLabel& label : param.labels)
			listing += " | " + label.text + "=" + number(label.value);
		listing += "\n";
	}
	return listing;
}

CaseResult renderCase(const host::PluginHost& plug, host::HostFramebuffer& target, const RenderCase& renderCase,
	const StateCheck& stateCheck)
{
	CaseResult result;
	const std::string name = renderCase.name;
	const HostState want{target.framebuffer(), {0, 0, kWidth, kHeight}};
	target.bind();
	addAll(&result.problems, name + ", before the plugin ran", stateCheck(want));

	const FFInstanceID instance = plug.instantiate(FFGLViewportStruct{0, 0, kWidth, kHeight});
	if (!instance) {
		result.problems.push_back(name + ": instantiation refused");
		return result;
	}
	addAll(&result.problems, name + ", after instantiation", stateCheck(want));
	for (const auto& [paramName, value] : renderCase.settings) {
		const std::optional<FFUInt32> index = plug.paramNumber(paramName);
		if (!index || !plug.setParameter(instance, *index, value))
			result.problems.push_back(name + ": parameter " + paramName + " refused " + number(value));
	}
	for (int frame = 0; frame < kFrames; ++frame) {
		target.bind();
		if (!plug.processFrame(instance, target.framebuffer()))
			result.problems.push_back(name + ": frame " + std::to_string(frame) + " failed");
		addAll(&result.problems, name + ", after frame " + std::to_string(frame), stateCheck(want));
	}
	result.pixels = target.readPixels();
	addAll(&result.problems, name, pictureProblems(result.pixels, renderCase));

	if (!plug.deinstantiate(instance))
		result.problems.push_back(name + ": deinstantiation failed");
	addAll(&result.problems, name + ", after deinstantiation", stateCheck(want));
	return result;
}

}  // namespace session
