#pragma once
// Whole files in and out, named by UTF-8 paths on every system. A failure
// says what could not be done to which path, and why: "cannot write out.wav:
// Permission denied".
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "vorel/tools/outcome.hpp"

namespace tools {

// The path named by UTF-8 text (on Windows not the ANSI code page), and back.
std::filesystem::path path_from_utf8(std::string_view utf8);
std::string utf8_of(const std::filesystem::path& path);

// The whole file; a directory is refused, not read as empty.
Outcome<std::vector<uint8_t>> read_file(const std::string& path);
// Replaces the file with `bytes`.
Status write_file(const std::string& path, std::span<const uint8_t> bytes);
Status write_file(const std::string& path, std::string_view text);
// The directory and any missing parents.
Status make_directory(const std::string& path);

// "cannot <verb> <path>: <the error's text>"
Failure file_failure(const char* verb, const std::string& path, std::error_code error);

}  // namespace tools
