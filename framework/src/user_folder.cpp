// The per-user data folder and whole-file reads and writes, through
// std::filesystem so that UTF-8 paths work on every system. On Windows the
// folder comes from the C runtime's _wgetenv, so the library needs no
// further system library.
#include "framework/user_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace framework {
namespace {

namespace fs = std::filesystem;

fs::path utf8_path(std::string_view text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string utf8_text(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace

std::optional<std::string> user_data_folder() {
#if defined(_WIN32)
    const wchar_t* app_data = _wgetenv(L"APPDATA");
    if (app_data == nullptr || *app_data == L'\0') return std::nullopt;
    return utf8_text(fs::path(app_data));
#else
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && *data_home == '/') return std::string(data_home);
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return std::nullopt;
    return join_path(join_path(home, ".local"), "share");
#endif
}

std::string join_path(std::string_view folder, std::string_view name) {
    return utf8_text((utf8_path(folder) / utf8_path(name)).make_preferred());
}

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
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    return !out.fail();
}

}  // namespace framework
