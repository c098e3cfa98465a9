#pragma once
// Whether an output would replace a file the same command reads: a render's track, preset or
// keys, a join's chunks. Judged from the names before any work, since a file written beside and
// renamed into place replaces its input only at the very end, when the input is already spent.

#include "tools/output/OutputPath.h"

#include <optional>
#include <string>
#include <vector>

namespace tools {

// A file a command was given, with the option that named it ("--audio"; "chunk" for an operand).
struct NamedFile {
	std::string option;
	std::string path;
};

// True when writing frames first to last of `output` (its one file for a still or a clip) would
// replace `file`; `replaced` gets the name written over it (a sequence's frame).
bool writesOver(const OutputPath& output, long first, long last, const std::string& file, std::string* replaced);

// The refusal for the first of `inputs` that `output`, named by `option`, would write over; none
// when it spares them all.
std::optional<std::string> inputWrittenOver(const std::string& option, const OutputPath& output, long first, long last,
	const std::vector<NamedFile>& inputs);

}  // namespace tools
