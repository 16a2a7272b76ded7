#include "Platform/Win/Files/DiskFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace {

// An open regular file and its length; length 0 when the file can't be used.
struct OpenedFile {
    explicit OpenedFile(const std::string& path) : Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
        struct stat st;
        if (Descriptor >= 0 && fstat(Descriptor, &st) == 0 && S_ISREG(st.st_mode) &&
            uint64_t(st.st_size) <= std::numeric_limits<uint32_t>::max())
            Length = uint32_t(st.st_size);
    }
    ~OpenedFile() {
        if (Descriptor >= 0)
            close(Descriptor);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int Descriptor;
    uint32_t Length = 0;
};

} // namespace

namespace DiskFile {

uint32_t Length(const std::string& path) {
    return OpenedFile(path).Length;
}

uint32_t Read(const std::string& path, void* buffer, uint32_t size) {
    OpenedFile file(path);
    if (!buffer || file.Length == 0)
        return file.Length;
    uint32_t wanted = std::min(size, file.Length), done = 0;
    while (done < wanted) {
        ssize_t got = read(file.Descriptor, static_cast<uint8_t*>(buffer) + done, wanted - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += uint32_t(got);
    }
    return done;
}

std::string NonFileKind(const std::string& path, Links links) {
    struct stat st;
    if (links == Links::Refuse && lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))
        return "a link";
    if (stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode))
        return {};
    if (S_ISFIFO(st.st_mode))
        return "a named pipe";
    if (S_ISDIR(st.st_mode))
        return "a folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode))
        return "a device";
    if (S_ISSOCK(st.st_mode))
        return "a socket";
    return "no regular file";
}

std::FILE* OpenStream(const std::string& path, const char* mode, Links links) {
    if (!mode || !std::strchr("rwa", mode[0]))
        return nullptr;
    const bool both = std::strchr(mode, '+') != nullptr;
    int flags = both ? O_RDWR : mode[0] == 'r' ? O_RDONLY : O_WRONLY;
    if (mode[0] != 'r')
        flags |= O_CREAT;
    if (mode[0] == 'a')
        flags |= O_APPEND;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    // Opened without waiting, so that a named pipe is seen for what it is; emptied only once it is a file.
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0)
        return nullptr;
    struct stat st;
    std::FILE* stream = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (mode[0] != 'w' || ftruncate(fd, 0) == 0) &&
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
        stream = fdopen(fd, mode);
    if (!stream)
        close(fd);
    return stream;
}

NewFile MakeNewFile(const std::string& path, const void* data, size_t size, int* error) {
    int failure = 0;
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        failure = errno;
    for (const auto* bytes = static_cast<const uint8_t*>(data); fd >= 0 && size > 0 && failure == 0;) {
        const ssize_t written = write(fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            failure = written < 0 ? errno : ENOSPC;
        else {
            bytes += written;
            size -= size_t(written);
        }
    }
    if (fd >= 0) {
        if (failure == 0 && fsync(fd) != 0)
            failure = errno;
        if (close(fd) != 0 && failure == 0)
            failure = errno;
        if (failure != 0)
            unlink(path.c_str());
    }
    if (error)
        *error = failure;
    return failure == 0 ? NewFile::Made : fd < 0 && failure == EEXIST ? NewFile::NameTaken : NewFile::Failed;
}

NewFile MoveToNewName(const std::string& from, const std::string& to, int* error) {
    int failure = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0 : errno;
    // A file system that cannot rename without replacing: the name is looked at first, which leaves a moment in
    // which another process could take it.
    if (failure == EINVAL || failure == ENOSYS) {
        struct stat st;
        if (lstat(to.c_str(), &st) == 0)
            failure = EEXIST;
        else
            failure = std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    if (error)
        *error = failure;
    return failure == 0 ? NewFile::Made : failure == EEXIST ? NewFile::NameTaken : NewFile::Failed;
}

Reader::Reader(const std::string& path, Links links)
    : Descriptor(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | (links == Links::Refuse ? O_NOFOLLOW : 0))) {
    struct stat st;
    if (Descriptor >= 0 && (fstat(Descriptor, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(Descriptor);
        Descriptor = -1;
    }
    if (Descriptor >= 0)
        Length = uint64_t(st.st_size);
}

Reader::~Reader() {
    if (Descriptor >= 0)
        close(Descriptor);
}

bool Reader::ReadAt(uint64_t offset, void* buffer, size_t size) const {
    if (Descriptor < 0 || offset > Length || size > Length - offset)
        return false;
    auto* out = static_cast<uint8_t*>(buffer);
    while (size > 0) {
        ssize_t got = pread(Descriptor, out, size, off_t(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        out += got;
        offset += uint64_t(got);
        size -= size_t(got);
    }
    return true;
}

bool Exists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool StampOf(const std::string& path, Stamp& stamp) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    stamp = {uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
             int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
             int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return true;
}

} // namespace DiskFile
