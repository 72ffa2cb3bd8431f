#pragma once
// Where the user's own files live, and reading and writing them. Paths are
// UTF-8 texts on every system.
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// The per-user data folder: %APPDATA% on Windows; $XDG_DATA_HOME, else
// $HOME/.local/share, elsewhere. nullopt when the environment names none.
std::optional<std::string> user_data_folder();

// `folder`/`name`, every separator the system's own (`name` may hold "/").
std::string join_path(std::string_view folder, std::string_view name);

// The whole file, or nullopt when it cannot be read or is larger than `limit` bytes.
std::optional<std::string> read_text_file(const std::string& path, std::size_t limit);

// Writes `text` to `path` (replacing the file), creating missing folders
// first; false when any step fails.
bool write_text_file(const std::string& path, std::string_view text);

}  // namespace framework
