/*
 * Folds bytes one at a time into hash_, so the result depends on the order of the add calls;
 * numbers, text and file contents all go through add.
 */
#include "tools/base/Fingerprint.h"

#include <cstdio>
#include <fstream>
#include <vector>

namespace tools {

void Fingerprint::add(const void* bytes, std::size_t count)
{
	constexpr std::uint64_t kPrime = 1099511628211ull;
	const unsigned char* at = static_cast<const unsigned char*>(bytes);
	for (std::size_t i = 0; i < count; ++i)
		hash_ = (hash_ ^ at[i]) * kPrime;
}

void Fingerprint::addText(const std::string& text)
{
	addValue(static_cast<std::uint64_t>(text.size()));
	add(text.data(), text.size());
}

bool Fingerprint::addFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		return false;
	std::vector<char> block(1 << 16);
	// The last block usually comes up short, which fails the stream, so gcount() decides whether
	// there are still bytes to hash.
	while (file.read(block.data(), static_cast<std::streamsize>(block.size())) || file.gcount() > 0)
		add(block.data(), static_cast<std::size_t>(file.gcount()));
	return file.eof();
}

std::string Fingerprint::hex() const
{
	char text[17];
	std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
	return text;
}

}  // namespace tools
