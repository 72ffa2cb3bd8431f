/*
 * Reads and writes whole files and creates directories, taking UTF-8 paths and turning each
 * failure into a "cannot <verb> <path>: <reason>" message. Paths go through path_from_utf8, so
 * text that is not ASCII names the same file on every platform. errno is cleared before each
 * stream operation, so last_error can report what the C library set.
 */
#include "vorel/tools/files.hpp"

#include <cerrno>
#include <fstream>
#include <iterator>

namespace tools {
namespace {

// The error of the last failed stream operation, as the C library left it
// (errno is cleared before each operation, so a stale value is never reported).
std::error_code last_error() {
    // When a failed stream operation left errno at 0, a generic I/O error is reported instead.
    return errno != 0 ? std::error_code(errno, std::generic_category()) : std::make_error_code(std::errc::io_error);
}

}  // namespace

// Building the path from a u8string makes the bytes count as UTF-8, whatever the narrow code page
// is.
std::filesystem::path path_from_utf8(std::string_view utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8_of(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

Failure file_failure(const char* verb, const std::string& path, std::error_code error) {
    return fail(std::string("cannot ") + verb + " " + path + ": " + error.message());
}

Outcome<std::vector<uint8_t>> read_file(const std::string& path) {
    std::error_code error;
    // The error_code overload keeps a failed check from throwing. A missing path is simply not a
    // directory, and the open below then reports the failure.
    if (std::filesystem::is_directory(path_from_utf8(path), error)) {
        return file_failure("read", path, std::make_error_code(std::errc::is_a_directory));
    }
    errno = 0;
    std::ifstream file(path_from_utf8(path), std::ios::binary);
    if (!file) return file_failure("read", path, last_error());
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    // Only badbit counts as a read failure here.
    if (file.bad()) return file_failure("read", path, last_error());
    return bytes;
}

Status write_file(const std::string& path, std::span<const uint8_t> bytes) {
    errno = 0;
    std::ofstream file(path_from_utf8(path), std::ios::binary | std::ios::trunc);
    if (file) {
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
    }
    // One check covers a failed open, write or close, since each of them leaves the stream in a
    // failed state.
    if (!file) return file_failure("write", path, last_error());
    return Done{};
}

Status write_file(const std::string& path, std::string_view text) {
    // The text's bytes are written unchanged; binary mode means no newline translation.
    return write_file(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

Status make_directory(const std::string& path) {
    std::error_code error;
    // Missing parent directories are created too, and a directory that already exists is not an
    // error.
    std::filesystem::create_directories(path_from_utf8(path), error);
    if (error) return file_failure("create", path, error);
    return Done{};
}

}  // namespace tools
