/*
 * Reads and writes whole files for the score tool, reporting any failure as a Failure whose text
 * names the action, the path and the system's reason; success of a write or directory creation is
 * an empty Check.
 */
#include "files.hpp"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace score {
namespace {

Failure file_failure(const char* verb, const std::filesystem::path& path, int error) {
    return {std::string("cannot ") + verb + " " + path.string() + ": " + std::strerror(error)};
}

}  // namespace

Outcome<std::vector<uint8_t>> read_file(const std::filesystem::path& path) {
    std::error_code ec;
    // A directory is reported as EISDIR before any open, so it is never read as if it were a file.
    if (std::filesystem::is_directory(path, ec)) return file_failure("read", path, EISDIR);
    std::ifstream in(path, std::ios::binary);
    if (!in) return file_failure("read", path, errno);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only bad() counts as a read failure; reaching the end of the file is normal.
    if (in.bad()) return file_failure("read", path, errno);
    return bytes;
}

Check write_file(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) return file_failure("write", path, errno);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    // close flushes, so checking after it also catches errors from the final write.
    if (!out) return file_failure("write", path, errno);
    return std::nullopt;
}

Check make_directory(const std::filesystem::path& path) {
    std::error_code ec;
    // Parents are created too, and a directory that already exists is not an error.
    std::filesystem::create_directories(path, ec);
    if (ec) return Failure{"cannot create " + path.string() + ": " + ec.message()};
    return std::nullopt;
}

std::string file_stem(std::string_view signal_name) {
    std::string stem(signal_name);
    for (char& c : stem) {
        // Only spaces change; other white space and characters stay as they are.
        if (c == ' ') c = '-';
    }
    return stem;
}

}  // namespace score
