#pragma once
// What an output name asks for: one PNG, a numbered PNG sequence, or a video through ffmpeg.
// Everything is checked before the first frame, so a bad name never leaves a file behind.

#include <optional>
#include <string>

namespace tools {

enum class OutputKind { Png, Sequence, Video };

struct OutputPath {
	OutputKind kind = OutputKind::Png;
	std::string path;       // as given; for a sequence the printf pattern, e.g. "frames/fire_%04d.png"
	std::string extension;  // lower case without the dot: "png", "mp4", "webm", "mov", "gif"
	std::string folder;     // where the files go, "." for a bare name
};

// The extension of a file name, lower case without the dot; empty for none.
std::string lowerExtension(const std::string& path);

// Classifies `path`: a name with one %d, %Nd or %0Nd and ending in .png is a sequence; .png is one
// image; .mp4, .webm, .mov and .gif are videos. None with an error for anything else.
std::optional<OutputPath> classifyOutput(const std::string& path, std::string* error);

// True when the folder exists and a file can be made in it (tried for real, since permission
// bits say nothing for root or a read-only mount). Error names the folder and the reason.
bool checkFolderWritable(const std::string& folder, std::string* error);

// The name of frame `number` of a sequence.
std::string sequenceFileName(const OutputPath& output, int number);

}  // namespace tools
