#pragma once
#include <filesystem>
#include <string>

namespace Client::Framework {

// The whole save in one file, so a desktop player can move everything to another machine: every entry
// with its check value. An import is believed only whole: if any entry fails its check, or the file
// is not an archive, nothing changes. The running game keeps what it loaded; the imported save is
// what the next start reads.
class SaveArchive {
public:
    static constexpr const char* Format = "lumirose-save";
    static constexpr int Version = 1;
    static constexpr size_t MaxFileSize = 32 * 1024 * 1024;

    // Written beside the target and renamed over it, readable by the player only.
    static bool Export(const std::filesystem::path& file, std::string* error = nullptr);
    // How many value entries were imported, or -1 with the reason in `error`.
    static int Import(const std::filesystem::path& file, std::string* error = nullptr);
};

}  // namespace Client::Framework
