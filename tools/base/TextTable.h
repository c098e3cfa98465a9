#pragma once
// Plain-text columns: every cell padded to its column's widest cell.

#include <cstdio>
#include <string>
#include <vector>

namespace tools {

class TextTable {
public:
	void addRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }
	// Each row on its own line, columns two spaces apart, no trailing blanks.
	void print(std::FILE* out, const std::string& indent) const;

private:
	std::vector<std::vector<std::string>> rows_;
};

}  // namespace tools
