#include "tools/audio/ClipAudio.h"

#include <cstdio>

namespace tools::audio {
namespace {

struct ContainerSound {
	const char* extension;
	std::vector<std::string> codec;
};

// Each container's usual sound: AAC beside H.264, Opus beside VP9, and for the editing
// format uncompressed PCM, as ProRes usually travels.
const ContainerSound kSounds[] = {
	{ "mp4", { "-c:a", "aac", "-b:a", "192k" } },
	{ "webm", { "-c:a", "libopus", "-b:a", "160k" } },
	{ "mov", { "-c:a", "pcm_s16le" } },
};

const ContainerSound* soundOf(const OutputPath& output)
{
	for (const ContainerSound& sound : kSounds) {
		if (output.kind == OutputKind::Video && output.extension == sound.extension)
			return &sound;
	}
	return nullptr;
}

}  // namespace

bool clipTakesAudio(const OutputPath& output)
{
	return soundOf(output) != nullptr;
}

std::vector<std::string> clipAudioInput(const ClipAudio& audio)
{
	char seconds[40];
	std::snprintf(seconds, sizeof seconds, "%.6f", audio.seconds);
	return { "-t", seconds, "-i", audio.file };
}

std::vector<std::string> clipAudioEncoding(const OutputPath& output)
{
	std::vector<std::string> arguments = { "-map", "0:v", "-map", "1:a" };
	if (const ContainerSound* sound = soundOf(output))
		arguments.insert(arguments.end(), sound->codec.begin(), sound->codec.end());
	return arguments;
}

}  // namespace tools::audio
