#include "tools/output/FrameWriter.h"

namespace tools {
namespace {

// Frames that may wait for the PNG writer: one being written and two more keep the render
// thread drawing without holding more than three frames.
constexpr std::size_t kPngFramesWaiting = 2;

}  // namespace

std::unique_ptr<FrameWriter> FrameWriter::open(const OutputPath& output, ImageSize size, double fps, std::string* error,
	const ClipAudio* audio, const ClipRange* range)
{
	std::unique_ptr<FrameWriter> writer(new FrameWriter(output, size, range ? range->first : 0));
	if (output.kind == OutputKind::Video) {
		writer->video_ = VideoPipe::start(output, size, fps, error, audio, range);
		if (!writer->video_)
			return nullptr;
	} else {
		writer->pngs_ = std::make_unique<PngQueue>(kPngFramesWaiting);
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
	if (!pngs_->push(path, glPixels, size_, error))
		return false;
	++written_;
	return true;
}

bool FrameWriter::finish(std::string* error)
{
	return video_ ? video_->finish(error) : pngs_->drain(error);
}

void FrameWriter::abandon()
{
	if (video_)
		video_->abandon();
	else
		written_ = static_cast<int>(pngs_->stop());
}

}  // namespace tools
