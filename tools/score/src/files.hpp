#pragma once
// Whole-file reading and writing with the reason for a failure in words.
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "outcome.hpp"

namespace score {

Outcome<std::vector<uint8_t>> read_file(const std::filesystem::path& path);
Check write_file(const std::filesystem::path& path, std::string_view text);
Check make_directory(const std::filesystem::path& path);

// A file name for a signal name: blanks become hyphens ("hard growl" -> "hard-growl").
std::string file_stem(std::string_view signal_name);

}  // namespace score
