#pragma once
// A 64-bit FNV-1a hash of what is fed to it, as 16 hex digits: enough to tell two sets of inputs
// apart by accident, not to stand against a forger.

#include <cstddef>
#include <cstdint>
#include <string>

namespace tools {

class Fingerprint {
public:
	void add(const void* bytes, std::size_t count);
	// A number or a plain struct of numbers without padding.
	template <typename T>
	void addValue(const T& value)
	{
		add(&value, sizeof value);
	}
	// Its length first, so "ab"+"c" and "a"+"bc" differ.
	void addText(const std::string& text);
	// Every byte of the file; false when it cannot be read.
	bool addFile(const std::string& path);

	std::string hex() const;

private:
	std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace tools
