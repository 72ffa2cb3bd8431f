#pragma once
// Where the user's own files live, and reading and writing them. Paths are
// UTF-8 texts on every system.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// The per-user data folder: %APPDATA% on Windows; $XDG_DATA_HOME, else
// $HOME/.local/share, elsewhere. nullopt when the environment names none.
std::optional<std::string> user_data_folder();

// `folder`/`name`, every separator the system's own (`name` may hold "/").
std::string join_path(std::string_view folder, std::string_view name);

// The whole file, or nullopt when it cannot be read or is larger than `limit` bytes.
std::optional<std::string> read_text_file(const std::string& path, std::size_t limit);

// Writes `text` to `path` (replacing the file), creating missing folders
// first; false when any step fails. The text goes to a temporary file beside
// it that is then renamed over `path`, so a failed write (a full disk, a
// read-only folder) leaves the old file or none, never half a file.
bool write_text_file(const std::string& path, std::string_view text);

// Whether a file (or folder) is at `path`.
bool file_exists(const std::string& path);

// Deletes the file at `path`; false when it cannot (a missing file included).
bool remove_file(const std::string& path);

// The names of the files in `folder` that end in ".<extension>", in byte
// order; none when the folder is missing or unreadable.
std::vector<std::string> file_names_in(const std::string& folder, std::string_view extension);

}  // namespace framework
