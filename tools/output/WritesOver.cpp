/*
 * Checks whether rendering to an output would replace a file the same command reads, and words the
 * refusal. inputWrittenOver asks writesOver about each input; for a sequence, writesOver works
 * backwards from the input's name to a frame number instead of listing every frame.
 */
#include "tools/output/WritesOver.h"

#include "tools/base/FileBeside.h"
#include "tools/base/SameFile.h"
#include "tools/output/SequenceFiles.h"

namespace tools {

bool writesOver(const OutputPath& output, long first, long last, const std::string& file, std::string* replaced)
{
	if (output.kind != OutputKind::Sequence) {
		*replaced = output.path;
		return sameFile(output.path, file);
	}
	// A frame replaces the name it is renamed to, so what counts is where `file` really lies.
	const std::string real = resolvedPath(file);
	if (!sameFile(folderOf(real), output.folder))
		return false;
	const std::optional<long> number = sequenceNumberOf(output, real.substr(real.rfind('/') + 1));
	// Both ends count: with first 0 and last 99, an input that is frame 99 is refused and frame
	// 100 is spared.
	if (!number || *number < first || *number > last)
		return false;
	*replaced = sequenceFileName(output, static_cast<int>(*number));
	return true;
}

std::optional<std::string> inputWrittenOver(const std::string& option, const OutputPath& output, long first, long last,
	const std::vector<NamedFile>& inputs)
{
	for (const NamedFile& input : inputs) {
		std::string replaced;
		if (input.path.empty() || !writesOver(output, first, last, input.path, &replaced))
			continue;
		// Only a sequence's frame can differ from the output's own path, so a still or clip is not
		// named twice.
		const std::string frame = replaced == output.path ? "" : " (as " + replaced + ")";
		return option + " " + output.path + " would write over " + input.option + " " + input.path + frame
			+ ", which this command reads; name another output";
	}
	return std::nullopt;
}

}  // namespace tools
