// The per-user data folder and whole-file reads and writes, through
// std::filesystem so that UTF-8 paths work on every system. On Windows the
// folder comes from the C runtime's _wgetenv, so the library needs no
// further system library.
#include "framework/user_folder.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace framework {
namespace {

namespace fs = std::filesystem;

// Paths go through u8string so the bytes are taken as UTF-8 rather than in the narrow locale
// encoding.
fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

// On Windows, APPDATA; elsewhere XDG_DATA_HOME when it is an absolute path, else
// HOME/.local/share; nullopt when neither is set.
std::optional<std::string> user_data_folder() {
#if defined(_WIN32)
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (app_data == nullptr || *app_data == L'\0') return std::nullopt;
    return utf8_text(fs::path(app_data));
#else
    const char* data_home = std::getenv("XDG_DATA_HOME");
    // A relative or empty XDG_DATA_HOME is ignored, falling back to HOME.
    if (data_home != nullptr && *data_home == '/') return std::string(data_home);
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return join_path(join_path(home, ".local"), "share");
#endif
}

// make_preferred turns separators into the native ones, so paths built here use backslashes on
// Windows.
std::string join_path(std::string_view folder, std::string_view name) {
    return utf8_text((utf8_path(folder) / utf8_path(name)).make_preferred());
}

// The size check comes first, so a file over limit is refused without reading; nullopt on any
// error.
std::optional<std::string> read_text_file(const std::string& path, std::size_t limit) {
    std::error_code error;
    const fs::path file = utf8_path(path);
    const auto size = fs::file_size(file, error);
    if (error || size > limit) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return text;
}

bool write_text_file(const std::string& path, std::string_view text) {
    const fs::path file = utf8_path(path);
    std::error_code error;
    if (file.has_parent_path()) fs::create_directories(file.parent_path(), error);
    if (error) return false;
    // Writes to path plus ".tmp" and renames it over the target, so a failed write or rename
    // leaves any earlier file in place and removes the temporary.
    fs::path temporary = file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        // Checked after close so that errors flushing the last bytes count too.
        if (out.fail()) {
            fs::remove(temporary, error);
            return false;
        }
    }
    fs::rename(temporary, file, error);
    if (!error) return true;
    fs::remove(temporary, error);
    return false;
}

bool file_exists(const std::string& path) {
    std::error_code error;
    return fs::exists(utf8_path(path), error);
}

bool remove_file(const std::string& path) {
    std::error_code error;
    // False when the file did not exist, as well as on error.
    return fs::remove(utf8_path(path), error) && !error;
}

std::vector<std::string> file_names_in(const std::string& folder, std::string_view extension) {
    const std::string suffix = "." + std::string(extension);
    std::vector<std::string> names;
    std::error_code error;
    // Any directory error ends the walk, keeping the names found so far; a missing folder gives an
    // empty list.
    for (fs::directory_iterator it(utf8_path(folder), error), end; !error && it != end; it.increment(error)) {
        if (!it->is_regular_file(error)) continue;
        const std::string name = utf8_text(it->path().filename());
        // Something must come before the suffix, so a file named only by it is skipped.
        if (name.size() > suffix.size() && name.ends_with(suffix)) names.push_back(name);
    }
    // Sorted so listings come in the same order whatever order the directory returns.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace framework
