#include "tools/output/FrameWriter.h"

#include "tools/image/PngFile.h"
#include "tools/image/RgbaImage.h"

namespace tools {

std::unique_ptr<FrameWriter> FrameWriter::open(const OutputPath& output, ImageSize size, double fps, std::string* error,
	const ClipAudio* audio, const ClipRange* range)
{
	std::unique_ptr<FrameWriter> writer(new FrameWriter(output, size, range ? range->first : 0));
	if (output.kind == OutputKind::Video) {
		writer->video_ = VideoPipe::start(output, size, fps, error, audio, range);
		if (!writer->video_)
			return nullptr;
	}
	return writer;
}

bool FrameWriter::write(const std::vector<std::uint8_t>& glPixels, std::string* error)
{
	if (video_) {
		if (!video_->writeFrame(glPixels, error))
			return false;
		++written_;
		return true;
	}
	const std::string path = output_.kind == OutputKind::Sequence
		? sequenceFileName(output_, static_cast<int>(firstNumber_ + written_)) : output_.path;
	if (!writePng(path, straightFromGlFrame(glPixels, size_.width, size_.height), error))
		return false;
	++written_;
	return true;
}

bool FrameWriter::finish(std::string* error)
{
	return !video_ || video_->finish(error);
}

void FrameWriter::abandon()
{
	if (video_)
		video_->abandon();
}

}  // namespace tools
