#include "tools/output/Ffmpeg.h"

#include "tools/base/ChildProcess.h"

#include <cmath>
#include <cstdio>

namespace tools {
namespace {

void append(std::vector<std::string>* to, const std::vector<std::string>& more)
{
	to->insert(to->end(), more.begin(), more.end());
}

// ffmpeg's -framerate; the NTSC rates as the exact fractions they are (30000/1001, not 2997/100).
std::string rateText(double fps)
{
	const double perThousand = fps * 1001.0 / 1000.0;
	if (fps != std::round(fps) && std::fabs(perThousand - std::round(perThousand)) < 1e-9)
		return std::to_string(std::lround(perThousand * 1000.0)) + "/1001";
	char rate[32];
	std::snprintf(rate, sizeof rate, "%g", fps);
	return rate;
}

}  // namespace

bool clipTakesAudio(const OutputPath& output)
{
	const Container* container = output.kind == OutputKind::Video ? containerFor(output.extension) : nullptr;
	return container && !container->sound.empty();
}

std::string missingFfmpegMessage(const std::string& need)
{
	return need + ", which is not installed: install the Debian package '" + kVideoPackage
		+ "' (scripts/setup.sh --video does it)";
}

bool checkVideoOutput(const OutputPath& output, ImageSize size, std::string* error)
{
	if (findOnPath("ffmpeg").empty()) {
		*error = missingFfmpegMessage("video output needs ffmpeg") + ", or write PNGs instead";
		return false;
	}
	const Container* container = containerFor(output.extension);
	if (container && container->evenSize && (size.width % 2 != 0 || size.height % 2 != 0)) {
		*error = "." + output.extension + " video needs an even width and height, not " + std::to_string(size.width)
			+ "x" + std::to_string(size.height);
		return false;
	}
	return true;
}

std::vector<std::string> ffmpegArguments(const OutputPath& output, ImageSize size, double fps, const std::string& file,
	const ClipAudio* audio)
{
	const Container& container = *containerFor(output.extension);
	std::vector<std::string> arguments = { "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
		container.keepsAlpha ? "rgba" : "rgb24", "-video_size",
		std::to_string(size.width) + "x" + std::to_string(size.height), "-framerate", rateText(fps), "-i", "-" };
	const bool sound = audio && clipTakesAudio(output);
	if (sound) {
		char seconds[40];
		std::snprintf(seconds, sizeof seconds, "%.6f", audio->seconds);
		append(&arguments, { "-t", seconds, "-i", audio->file });
	}
	append(&arguments, container.filter);
	append(&arguments, container.codec);
	if (*container.pixelFormat != '\0')
		append(&arguments, { "-pix_fmt", container.pixelFormat });
	append(&arguments, container.colour);
	append(&arguments, container.muxer);
	if (sound) {
		append(&arguments, { "-map", "0:v", "-map", "1:a" });
		append(&arguments, container.sound);
	}
	arguments.push_back(file);
	return arguments;
}

std::vector<std::string> ffmpegDecodeArguments(const std::string& track, int sampleRate)
{
	return { "-hide_banner", "-nostdin", "-loglevel", "error", "-i", track, "-vn", "-f", "f32le", "-ac", "1", "-ar",
		std::to_string(sampleRate), "-" };
}

}  // namespace tools
