/*
 * Reads a regular file into memory, up to a size limit. It opens the path first and then checks
 * and measures the open descriptor, so the file it judges is the one it reads even if the path is
 * replaced meanwhile. The outcome goes back as a status, with a reason when refused.
 */
#include "engine/core/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine::FileRead {

Result Read(const std::filesystem::path& file, size_t limit) {
    Result r;
    // O_NONBLOCK: opening a pipe must not wait for a writer; regular files ignore it.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        // ENOTDIR means a parent in the path is not a folder; both cases keep the default status,
        // Missing.
        if (errno == ENOENT || errno == ENOTDIR) return r;
        r.status = Status::Refused;
        r.reason = std::string("cannot be opened: ") + std::strerror(errno);
        return r;
    }
    // Every exit after the open must close fd. The errno text is built as the argument, before
    // close can change errno.
    auto refuse = [&](std::string why) {
        ::close(fd);
        r.status = Status::Refused;
        r.reason = std::move(why);
        r.bytes.clear();
        return r;
    };
    struct stat info {};
    if (::fstat(fd, &info) != 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) return refuse("is a folder, not a file");
    if (!S_ISREG(info.st_mode)) return refuse("is not a regular file");
    if (static_cast<unsigned long long>(info.st_size) > limit)
        return refuse("is larger than " + std::to_string(limit) + " bytes");
    r.bytes.resize(static_cast<size_t>(info.st_size));
    size_t got = 0;
    while (got < r.bytes.size()) {
        const ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return refuse(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;  // shrank while read
        got += static_cast<size_t>(n);
    }
    // Cuts off the zero bytes left over when the file shrank.
    r.bytes.resize(got);
    ::close(fd);
    r.status = Status::Ok;
    return r;
}

}  // namespace engine::FileRead
