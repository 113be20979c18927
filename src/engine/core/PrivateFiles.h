#pragma once

// A player's saved data, caches and log are theirs alone: files 0600, folders 0700. Replacing a file
// goes through a synced temporary beside it, so a crash or power loss leaves the old or the new
// content, never a mix or an empty file.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::PrivateFiles {

inline constexpr unsigned kFileMode = 0600;
inline constexpr unsigned kFolderMode = 0700;

// Creates the folder (and missing parents, all 0700) and restricts the folder itself to 0700.
// Parents that already existed are left as they are. False when the folder cannot be made.
bool MakeFolder(const std::filesystem::path& folder, std::string* error = nullptr);
// Restricts an existing file to 0600; a missing file is no error.
void Restrict(const std::filesystem::path& file);
// Opens (creating 0600) a file for writing, truncating or appending; -1 on failure.
int OpenForWriting(const std::filesystem::path& file, bool append);
// Writes `content` to "<file>.tmp" (0600), syncs it, renames it over `file` and syncs the folder.
bool ReplaceFile(const std::filesystem::path& file, std::string_view content, std::string* error = nullptr);

}  // namespace engine::PrivateFiles
