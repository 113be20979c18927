#pragma once
// Every file the game reads at start (settings, saved notifications, cached remote settings and master
// tables, packaged resources, scripts, save archives) comes in through here. A player can put anything
// at those paths: a folder, a pipe that never answers, a file of gigabytes, one without read rights.
// None of them may stop the start; each is answered with a reason the caller logs.

#include <cstddef>
#include <filesystem>
#include <string>

namespace engine::FileRead {

enum class Status { Ok, Missing, Refused };

struct Result {
    Status status = Status::Missing;
    std::string bytes;   // the whole file when status is Ok
    std::string reason;  // why, when status is Refused ("is a folder", "is larger than ...", ...)
    [[nodiscard]] bool ok() const { return status == Status::Ok; }
};

inline constexpr size_t kDefaultLimit = 64u * 1024u * 1024u;

// Reads a regular file whole, with no exception and no wait on anything but the disk.
[[nodiscard]] Result Read(const std::filesystem::path& file, size_t limit = kDefaultLimit);

}  // namespace engine::FileRead
