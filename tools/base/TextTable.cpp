/*
 * Measures the widest cell of each column in bytes over all rows, then prints the rows padded to
 * those widths. Rows may differ in length.
 */
#include "tools/base/TextTable.h"

#include <algorithm>

namespace tools {

void TextTable::print(std::FILE* out, const std::string& indent) const
{
	std::vector<std::size_t> widths;
	for (const auto& row : rows_) {
		if (widths.size() < row.size())
			widths.resize(row.size(), 0);
		for (std::size_t column = 0; column < row.size(); ++column)
			widths[column] = std::max(widths[column], row[column].size());
	}
	for (const auto& row : rows_) {
		std::string line = indent;
		for (std::size_t column = 0; column < row.size(); ++column) {
			line += row[column];
			// In a column 5 wide, "abc" is followed by 4 spaces: 2 to fill it and 2 between
			// columns.
			if (column + 1 < row.size())
				line += std::string(widths[column] - row[column].size() + 2, ' ');
		}
		while (!line.empty() && line.back() == ' ')
			line.pop_back();
		std::fprintf(out, "%s\n", line.c_str());
	}
}

}  // namespace tools
