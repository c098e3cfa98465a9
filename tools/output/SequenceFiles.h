#pragma once
// The files a numbered PNG sequence owns in its folder: which frame a name is, and which frames
// of an earlier, longer render still lie past the new ones.

#include "tools/output/OutputPath.h"

#include <optional>
#include <string>

namespace tools {

// The frame number whose file is `name` (a bare file name, no folder) in `sequence`; none for a
// name the pattern does not make.
std::optional<long> sequenceNumberOf(const OutputPath& sequence, const std::string& name);

// Frames of the pattern numbered above `last` in the sequence's folder: left from an earlier
// render, they would play on after the new frames.
struct OldFrames {
	long count = 0;
	long first = 0;  // the lowest and highest of their numbers
	long last = 0;
};
OldFrames oldFramesPast(const OutputPath& sequence, long last);

}  // namespace tools
