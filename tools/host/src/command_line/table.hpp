#pragma once
// Rows of text printed in aligned columns.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace host {

class Table {
public:
    explicit Table(std::vector<std::string> header) { rows_.push_back(std::move(header)); }
    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
    void print(std::FILE* out, const char* indent) const;

private:
    std::vector<std::vector<std::string>> rows_;
};

// "1 channel", "2 channels"
std::string count_text(uint64_t count, const char* noun);

// A number as short as it reads: 0, -42, 12.5, 0.0001.
std::string number_text(double value);

}  // namespace host
