#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace Client::Framework {

// The whole save in one file, so a desktop player can move everything to another machine: every entry
// with its check value. An import is believed only whole: if any entry fails its check, if the file
// is not an archive, or if it lacks one of the entries every started game has (`wholeKeys`, chosen
// by the game), nothing changes. The running game keeps what it loaded; the imported save is what
// the next start reads.
class SaveArchive {
public:
    static constexpr const char* Format = "lumirose-save";
    static constexpr int Version = 1;
    static constexpr size_t MaxFileSize = 32 * 1024 * 1024;

    // Why an import changed nothing.
    enum class Refusal { None, NoStore, Unreadable, NotArchive, Damaged, NotWhole, Disk };

    // Written beside the target and renamed over it, readable by the player only.
    static bool Export(const std::filesystem::path& file, std::string* error = nullptr);
    // How many value entries were imported, or -1 with the reason in `error` (and its kind in `refusal`).
    static int Import(const std::filesystem::path& file, const std::vector<std::string>& wholeKeys,
                      std::string* error = nullptr, Refusal* refusal = nullptr);
    // The same checks as Import without changing anything: how many value entries would be imported.
    static int Check(const std::filesystem::path& file, const std::vector<std::string>& wholeKeys,
                     std::string* error = nullptr, Refusal* refusal = nullptr);

    // A whole-number value of the archive as written (its check is not consulted; Check and Import do
    // that), or nothing when the file is no archive or has no such entry.
    [[nodiscard]] static std::optional<int> PeekInt(const std::filesystem::path& file, const std::string& key);

private:
    static int Read(const std::filesystem::path& file, const std::vector<std::string>& wholeKeys, bool apply,
                    std::string* error, Refusal* refusal);
};

}  // namespace Client::Framework
