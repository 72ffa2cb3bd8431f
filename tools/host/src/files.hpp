#pragma once
// Whole files in and out, named by UTF-8 paths.
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "outcome.hpp"

namespace host {

std::filesystem::path path_from_utf8(const std::string& utf8);

Outcome<std::vector<uint8_t>> read_file(const std::string& path);
Status write_file(const std::string& path, const std::vector<uint8_t>& bytes);

// "cannot write out.wav: Permission denied"
Failure file_failure(const char* verb, const std::string& path, std::error_code error);

}  // namespace host
