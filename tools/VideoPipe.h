#pragma once
// A clip written by ffmpeg from raw frames on its standard input. ffmpeg writes beside the
// output name and the clip is renamed into place only when ffmpeg reports success.

#include "tools/OutputPath.h"
#include "tools/ToolOptions.h"
#include "tools/audio/ClipAudio.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

// The Debian package that provides the encoder, named in the error when it is missing.
constexpr const char* kVideoPackage = "ffmpeg";

// The full path of `program` on $PATH, or empty.
std::string findOnPath(const std::string& program);

// Everything that can be checked before rendering: ffmpeg present, a size the codec takes.
bool checkVideoOutput(const OutputPath& output, ImageSize size, std::string* error);

// True for containers written with an alpha channel (.webm as VP9, .mov as ProRes 4444).
bool videoKeepsAlpha(const OutputPath& output);

// ffmpeg's arguments (after the program name) for raw frames of `size` at `fps` into `file`,
// with the sound of `audio` when given and the container takes it.
std::vector<std::string> ffmpegArguments(const OutputPath& output, ImageSize size, double fps, const std::string& file,
	const audio::ClipAudio* audio = nullptr);

class VideoPipe {
public:
	static std::unique_ptr<VideoPipe> start(const OutputPath& output, ImageSize size, double fps, std::string* error,
		const audio::ClipAudio* audio = nullptr);
	// Abandons the clip unless finish succeeded.
	~VideoPipe();

	VideoPipe(const VideoPipe&) = delete;
	VideoPipe& operator=(const VideoPipe&) = delete;

	// One frame as read back from GL: rows bottom-up, premultiplied RGBA8.
	bool writeFrame(const std::vector<std::uint8_t>& glPixels, std::string* error);
	// Closes the pipe, waits for ffmpeg and publishes the clip.
	bool finish(std::string* error);
	// Stops ffmpeg, waits for it and removes its partial file; nothing of the clip is left.
	void abandon();

private:
	VideoPipe() = default;
	int waitForEncoder();

	OutputPath output_;
	ImageSize size_;
	std::string partial_;
	int pipe_ = -1;  // ffmpeg's standard input
	int process_ = -1;
	bool published_ = false;
};

}  // namespace tools
