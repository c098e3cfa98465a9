#pragma once
// A clip written by ffmpeg from raw frames on its standard input. ffmpeg writes beside the
// output name and the clip is renamed into place only when ffmpeg reports success, said no
// write failed, and the clip reads back with every frame it was given.

#include "tools/base/ChildProcess.h"
#include "tools/base/FileBeside.h"
#include "tools/base/ImageSize.h"
#include "tools/output/Ffmpeg.h"
#include "tools/output/OutputPath.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tools {

class VideoPipe {
public:
	// With `range`, the clip is a chunk of a longer one (see ffmpegArguments).
	static std::unique_ptr<VideoPipe> start(const OutputPath& output, ImageSize size, double fps, std::string* error,
		const ClipAudio* audio = nullptr, const ClipRange* range = nullptr);
	// Abandons the clip unless finish succeeded.
	~VideoPipe();

	VideoPipe(const VideoPipe&) = delete;
	VideoPipe& operator=(const VideoPipe&) = delete;

	// One frame as read back from GL: rows bottom-up, premultiplied RGBA8.
	bool writeFrame(const std::vector<std::uint8_t>& glPixels, std::string* error);
	// Closes the pipe, waits for ffmpeg, checks the clip is whole and publishes it. False with an
	// error naming the cause ("No space left on device"); an older clip of the name stays.
	bool finish(std::string* error);
	// Stops ffmpeg, waits for it and removes its partial file; nothing of the clip is left.
	void abandon();

private:
	VideoPipe(const OutputPath& output, ImageSize size)
		: output_(output), size_(size), clip_(output.path, output.extension)
	{
	}

	OutputPath output_;
	ImageSize size_;
	FileBeside clip_;
	std::unique_ptr<ChildProcess> encoder_;
	long framesWritten_ = 0;
};

}  // namespace tools
