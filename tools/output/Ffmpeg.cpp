/*
 * Builds the argument lists for ffmpeg and ffprobe and checks beforehand that a clip can be
 * written. What differs between containers comes from the row containerFor finds for the output's
 * extension. A clip can also be made in chunks: ffmpegArguments tags a chunk with chunkTag,
 * parseChunkTag reads the tag back, and ffmpegJoinArguments copies the chunks into one file and
 * adds the sound they were made without. ffmpeg applies options to the input or output that
 * follows them, so the order of the appends matters.
 */
#include "tools/output/Ffmpeg.h"

#include "tools/output/FfmpegRun.h"

#include <cmath>
#include <cstdio>
#include <cstring>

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
	// A rate of 30000/1001 gives 30 here and is written "30000/1001". A typed 29.97 gives
	// 29.99997, outside the tolerance, and stays "29.97". Whole rates skip the test.
	if (fps != std::round(fps) && std::fabs(perThousand - std::round(perThousand)) < 1e-9)
		return std::to_string(std::lround(perThousand * 1000.0)) + "/1001";
	char rate[32];
	std::snprintf(rate, sizeof rate, "%g", fps);
	return rate;
}

}  // namespace

bool clipTakesAudio(const OutputPath& output)
{
	// The kind is tested first, so a PNG never reaches the container lookup.
	const Container* container = output.kind == OutputKind::Video ? containerFor(output.extension) : nullptr;
	return container && !container->sound.empty();
}

bool checkVideoSize(const OutputPath& output, ImageSize size, std::string* error)
{
	const Container* container = containerFor(output.extension);
	// With evenSize set, 641x360 is refused and 640x360 passes. An extension without a row passes
	// too, as this checks nothing but the size.
	if (container && container->evenSize && (size.width % 2 != 0 || size.height % 2 != 0)) {
		*error = "." + output.extension + " video needs an even width and height, not " + std::to_string(size.width)
			+ "x" + std::to_string(size.height);
		return false;
	}
	return true;
}

bool checkVideoOutput(const OutputPath& output, ImageSize size, std::string* error)
{
	// ffprobe reads each clip back before the clip takes the place of an older one.
	if (!ffmpegInstalled("video output", error)) {
		*error += ", or write PNGs instead";
		return false;
	}
	return checkVideoSize(output, size, error);
}

std::string chunkTag(const ClipRange& range)
{
	char text[160];
	// %.17g prints enough digits for a double to read back as the same value, which
	// parseChunkTag's comparison of the two texts depends on.
	std::snprintf(text, sizeof text, "emberlich frames %ld-%ld of %ld at %.17g fingerprint %s", range.first, range.last,
		range.total, range.fps, range.fingerprint.c_str());
	return text;
}

std::optional<ClipRange> parseChunkTag(const std::string& text)
{
	// Far past any clip; a number that overflowed reads as LONG_MAX and is refused.
	constexpr long kMaxTaggedFrames = 1000000000;
	ClipRange range;
	char fingerprint[17] = {};
	int end = 0;
	// %n is not counted among the five conversions, and `end` has a meaning only once all five
	// matched, so that test comes first. Comparing `end` with the length refuses trailing text, a
	// 17th hex digit included. Frames count from 0, so the last of 24 is at most 23. The negated
	// comparison also refuses a rate that is not a number.
	if (std::sscanf(text.c_str(), "emberlich frames %ld-%ld of %ld at %lf fingerprint %16[0-9a-f]%n", &range.first,
			&range.last, &range.total, &range.fps, fingerprint, &end) != 5
		|| static_cast<std::size_t>(end) != text.size() || std::strlen(fingerprint) != 16 || range.first < 0
		|| range.last < range.first || range.total <= range.last || range.total > kMaxTaggedFrames
		|| !(range.fps > 0.0) || !std::isfinite(range.fps))
		return std::nullopt;
	range.fingerprint = fingerprint;
	// Only the text chunkTag writes: sscanf also takes signs, spaces and hexadecimal numbers.
	if (chunkTag(range) != text)
		return std::nullopt;
	return range;
}

std::vector<std::string> ffmpegArguments(const OutputPath& output, ImageSize size, double fps, const std::string& file,
	const ClipAudio* audio, const ClipRange* range)
{
	// The row is dereferenced unchecked: callers must pass an output whose extension has one, as
	// classifyOutput ensures for a video.
	const Container& container = *containerFor(output.extension);
	// The raw frames on standard input have no header, so their pixel format, size and rate must
	// be told before "-i". They are input 0. "-y" overwrites `file` without a question, which
	// standard input could not answer.
	std::vector<std::string> arguments = { "-hide_banner", "-loglevel", "error", "-y", "-f", "rawvideo", "-pix_fmt",
		container.keepsAlpha ? "rgba" : "rgb24", "-video_size",
		std::to_string(size.width) + "x" + std::to_string(size.height), "-framerate", rateText(fps), "-i", "-" };
	// A chunk gets no sound even when `audio` is given; the join lays it over the whole clip.
	const bool sound = audio && !range && clipTakesAudio(output);
	if (sound) {
		char seconds[40];
		std::snprintf(seconds, sizeof seconds, "%.6f", audio->seconds);
		// A section's sound: ffmpeg decodes up to `start` and drops it, to the sample.
		if (audio->start > 0.0) {
			char start[40];
			std::snprintf(start, sizeof start, "%.6f", audio->start);
			append(&arguments, { "-ss", start });
		}
		// "-ss" and "-t" stand before this "-i", so they limit the track and not the frames. The
		// track becomes input 1.
		append(&arguments, { "-t", seconds, "-i", ffmpegInputName(audio->file) });
	}
	append(&arguments, container.filter);
	append(&arguments, container.codec);
	if (*container.pixelFormat != '\0')
		append(&arguments, { "-pix_fmt", container.pixelFormat });
	append(&arguments, container.colour);
	append(&arguments, container.muxer);
	if (range) {
		append(&arguments, container.chunk);
		append(&arguments, { "-metadata", "comment=" + chunkTag(*range) });
	}
	if (sound) {
		// Explicit maps take the picture from the frames and the sound from the track, so a cover
		// image in the track cannot be picked as video.
		append(&arguments, { "-map", "0:v", "-map", "1:a" });
		append(&arguments, container.sound);
	}
	arguments.push_back(file);
	return arguments;
}

std::vector<std::string> ffmpegJoinArguments(const OutputPath& output, const std::string& list, const std::string& file,
	const ClipAudio* audio)
{
	const Container& container = *containerFor(output.extension);
	// "-safe 0" lets the list name its chunks by absolute paths, which the concat demuxer
	// otherwise refuses.
	std::vector<std::string> arguments = { "-hide_banner", "-loglevel", "error", "-y", "-f", "concat", "-safe", "0",
		"-i", list };
	const bool sound = audio && clipTakesAudio(output);
	if (sound) {
		char seconds[40];
		std::snprintf(seconds, sizeof seconds, "%.6f", audio->seconds);
		append(&arguments, { "-t", seconds, "-i", ffmpegInputName(audio->file), "-map", "0:v", "-map", "1:a" });
	}
	// The chunks' own tags would tell a reader the joined clip is still a part.
	append(&arguments, { "-c:v", "copy", "-map_metadata", "-1" });
	// The muxer's settings are given again because the joined file is muxed anew; filter, codec
	// and pixel format are left out because the video is copied.
	append(&arguments, container.muxer);
	if (sound)
		append(&arguments, container.sound);
	arguments.push_back(file);
	return arguments;
}

std::vector<std::string> ffprobeClipArguments(const std::string& clip)
{
	return { "-v", "error", "-select_streams", "v:0", "-show_entries", "stream=codec_name,width,height:format_tags=comment",
		"-of", "csv=p=0", clip };
}

std::vector<std::string> ffprobeFrameCountArguments(const std::string& clip)
{
	// Counting packets reads through the whole file but decodes nothing, so it costs far less than
	// ffmpegDecodeCheckArguments.
	return { "-v", "error", "-select_streams", "v:0", "-count_packets", "-show_entries", "stream=nb_read_packets",
		"-of", "csv=p=0", clip };
}

std::vector<std::string> ffmpegDecodeCheckArguments(const std::string& clip)
{
	// The null muxer writes no data, which leaves standard output to the progress lines alone.
	return { "-hide_banner", "-nostdin", "-v", "error", "-nostats", "-progress", "pipe:1", "-i", clip, "-map", "0:v:0",
		"-f", "null", "-" };
}

std::string ffmpegInputName(const std::string& path)
{
	// "/a.wav" becomes "file:/a.wav" and "pipe:0" becomes "file:./pipe:0". The prefix also keeps a
	// name with a leading dash from being read as an option.
	return path.compare(0, 1, "/") == 0 ? "file:" + path : "file:./" + path;
}

std::vector<std::string> ffprobeDurationArguments(const std::string& track)
{
	return { "-v", "error", "-select_streams", "a:0", "-show_entries", "stream=duration:format=duration", "-of",
		"default=noprint_wrappers=1:nokey=1", ffmpegInputName(track) };
}

std::vector<std::string> ffmpegDecodeArguments(const std::string& track, int sampleRate, int channels)
{
	// "-vn" leaves out any picture the track carries.
	return { "-hide_banner", "-nostdin", "-loglevel", "error", "-i", ffmpegInputName(track), "-vn", "-f", "f32le", "-ac",
		std::to_string(channels), "-ar",
		std::to_string(sampleRate), "-" };
}

}  // namespace tools
