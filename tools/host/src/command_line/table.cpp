/*
 * Prints rows of cells in columns as wide as their widest cell, with two spaces between columns,
 * and formats counts and numbers for such cells.
 */
#include "command_line/table.hpp"

#include <algorithm>

namespace host {

// Rows may differ in length, and widths grows to fit the longest row. With widths {4, 2}, the cell
// "ab" in column 0 is followed by 4 - 2 + 2 = 4 spaces, and the last cell of a row gets no
// padding.
void Table::print(std::FILE* out, const char* indent) const {
    std::vector<std::size_t> widths;
    for (const auto& row : rows_) {
        widths.resize(std::max(widths.size(), row.size()));
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size());
    }
    for (const auto& row : rows_) {
        std::string line = indent;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            if (c + 1 < row.size()) line += std::string(widths[c] - row[c].size() + 2, ' ');
        }
        std::fprintf(out, "%s\n", line.c_str());
    }
}

std::string count_text(uint64_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string number_text(double value) {
    char text[32];
    // The %.9g format drops trailing zeros: 12.5 prints as "12.5".
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

}  // namespace host
