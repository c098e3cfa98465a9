#include "tools/output/SequenceFiles.h"

#include <algorithm>
#include <cctype>
#include <dirent.h>

namespace tools {
namespace {

// The numbers a sequence writes stay far below this; more digits are no frame of it.
constexpr std::size_t kMaxNumberDigits = 9;

std::string baseName(const std::string& path)
{
	const std::size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::optional<long> sequenceNumberOf(const OutputPath& sequence, const std::string& name)
{
	// The pattern holds one %d, %Nd or %0Nd (classifyOutput checked): the text around it must
	// match, and the digits between must be what the pattern prints for their number.
	const std::string pattern = baseName(sequence.path);
	const std::size_t percent = pattern.find('%');
	const std::size_t conversion = pattern.find('d', percent);
	if (percent == std::string::npos || conversion == std::string::npos)
		return std::nullopt;
	const std::string before = pattern.substr(0, percent);
	const std::string after = pattern.substr(conversion + 1);
	if (name.size() <= before.size() + after.size() || name.compare(0, before.size(), before) != 0
		|| name.compare(name.size() - after.size(), after.size(), after) != 0)
		return std::nullopt;
	const std::string digits = name.substr(before.size(), name.size() - before.size() - after.size());
	if (digits.size() > kMaxNumberDigits)
		return std::nullopt;
	// A width without a 0 pads with spaces.
	const std::size_t firstDigit = digits.find_first_not_of(' ');
	if (firstDigit == std::string::npos)
		return std::nullopt;
	long number = 0;
	for (std::size_t at = firstDigit; at < digits.size(); ++at) {
		if (!std::isdigit(static_cast<unsigned char>(digits[at])))
			return std::nullopt;
		number = number * 10 + (digits[at] - '0');
	}
	OutputPath bare = sequence;
	bare.path = pattern;
	if (sequenceFileName(bare, static_cast<int>(number)) != name)
		return std::nullopt;
	return number;
}

OldFrames oldFramesPast(const OutputPath& sequence, long last)
{
	OldFrames old;
	DIR* folder = opendir(sequence.folder.c_str());
	if (!folder)
		return old;
	while (const dirent* entry = readdir(folder)) {
		const std::optional<long> number = sequenceNumberOf(sequence, entry->d_name);
		if (!number || *number <= last)
			continue;
		old.first = old.count == 0 ? *number : std::min(old.first, *number);
		old.last = old.count == 0 ? *number : std::max(old.last, *number);
		++old.count;
	}
	closedir(folder);
	return old;
}

}  // namespace tools
