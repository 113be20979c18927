/*
 * Uses POSIX calls directly, to control permission bits and the moment data reaches the disk.
 * ReplaceFile ties the pieces together: MakeFolder prepares the parent, OpenForWriting opens the
 * temporary, and SyncFolder follows the rename. Failures that carry a message take its reason from
 * errno, so SetError has to run before the cleanup calls.
 */
#include "engine/core/PrivateFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace engine::PrivateFiles {

namespace {

void SetError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

bool SyncFolder(const std::filesystem::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool MakeFolder(const std::filesystem::path& folder, std::string* error) {
    if (folder.empty()) return true;
    std::vector<std::filesystem::path> missing;
    std::error_code ec;
    // Collects the missing folders deepest first; the loop below creates them in reverse. If only
    // "a" exists, "a/b/c" collects "a/b/c" and "a/b", and mkdir starts with "a/b".
    for (auto p = folder; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
        missing.push_back(p);
        if (p == p.parent_path()) break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        // EEXIST counts as success: "a/b/" is collected along with "a/b", and both name one
        // folder.
        if (::mkdir(it->c_str(), kFolderMode) != 0 && errno != EEXIST) {
            SetError(error, "cannot create " + it->string());
            return false;
        }
    }
    // A refused chmod is tolerated as long as the folder is there.
    if (::chmod(folder.c_str(), kFolderMode) != 0 && !std::filesystem::is_directory(folder, ec)) {
        SetError(error, "cannot use " + folder.string());
        return false;
    }
    return true;
}

void Restrict(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & 0777) != kFileMode)
        ::chmod(file.c_str(), kFileMode);
}

int OpenForWriting(const std::filesystem::path& file, bool append) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), kFileMode);
    if (fd >= 0) ::fchmod(fd, kFileMode);  // a file made before this rule was 0644
    return fd;
}

bool ReplaceFile(const std::filesystem::path& file, std::string_view content, std::string* error) {
    if (!MakeFolder(file.parent_path(), error)) return false;
    std::filesystem::path tmp = file;
    tmp += ".tmp";
    const int fd = OpenForWriting(tmp, false);
    if (fd < 0) {
        SetError(error, "cannot write " + tmp.string());
        return false;
    }
    size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = ::write(fd, content.data() + written, content.size() - written);
        // A signal before any byte was written is no failure; a short write goes on from
        // `written`.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            SetError(error, "cannot write " + tmp.string());
            ::close(fd);
            ::unlink(tmp.c_str());
            return false;
        }
        written += static_cast<size_t>(n);
    }
    // Without this sync before the rename, a power loss could leave the final name on an empty
    // file.
    if (::fsync(fd) != 0) {
        SetError(error, "cannot sync " + tmp.string());
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    ::close(fd);
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        SetError(error, "cannot rename over " + file.string());
        ::unlink(tmp.c_str());
        return false;
    }
    // The new content is already in place, so a failed folder sync does not change the result.
    SyncFolder(file.parent_path());
    return true;
}

}  // namespace engine::PrivateFiles
