#include "Platform/Win/Files/DiskFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

namespace {

// An open regular file and its length; length 0 when the file can't be used.
struct OpenedFile {
    explicit OpenedFile(const std::string& path) : Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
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

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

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

bool Write(const std::string& path, const void* data, uint32_t size) {
    RemoveStaleTemporaries(path);
    std::string temporary = TemporaryNameFor(path);
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool written = WriteAll(fd, static_cast<const uint8_t*>(data), size);
    if (close(fd) != 0 || !written) {
        std::remove(temporary.c_str());
        return false;
    }
    return CommitReplacement(temporary, path);
}

std::string TemporaryNameFor(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return target + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

namespace {

// A temporary this old whose writer's process id names no process here is surely dead: a writer in another pid
// namespace (a sandboxed copy of the game) has a process id that names nothing here, but no save takes this long.
constexpr auto SurelyDeadAge = std::chrono::hours(1);

// Whether `name` is "<target>.tmp<process id>" or "<target>.tmp<process id>-<count>" for a target that `target`
// names (any target ending with `suffix` when `target` is empty); the writer's process id, or 0.
pid_t WriterOfTemporary(const std::string& name, const std::string& target, const std::string& suffix) {
    const size_t mark = name.rfind(".tmp");
    if (mark == std::string::npos || mark == 0)
        return 0;
    const std::string owner = name.substr(0, mark);
    const bool ours = !target.empty() ? owner == target : owner.size() > suffix.size() && owner.ends_with(suffix);
    if (!ours)
        return 0;
    const std::string rest = name.substr(mark + 4);
    const size_t dash = rest.find('-');
    const std::string digits = rest.substr(0, dash);
    const std::string count = dash == std::string::npos ? "0" : rest.substr(dash + 1);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos ||
        count.empty() || count.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return pid_t(std::stol(digits));
}

bool IsSurelyDead(const std::filesystem::directory_entry& entry, pid_t writer) {
    std::error_code error;
    const auto written = entry.last_write_time(error);
    if (error || std::filesystem::file_time_type::clock::now() - written < SurelyDeadAge)
        return false;
    return writer > 0 && kill(writer, 0) != 0 && errno == ESRCH;
}

// Removes the surely dead temporaries of `folder` (see WriterOfTemporary for the names).
void RemoveStaleTemporariesOf(const std::filesystem::path& folder, const std::string& target,
                              const std::string& suffix) {
    std::error_code error;
    std::vector<std::filesystem::path> stale;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const pid_t writer = WriterOfTemporary(it->path().filename().string(), target, suffix);
        if (writer > 0 && it->is_regular_file(error) && IsSurelyDead(*it, writer))
            stale.push_back(it->path());
    }
    for (const std::filesystem::path& file : stale)
        std::filesystem::remove(file, error);
}

} // namespace

void RemoveStaleTemporaries(const std::string& target) {
    const std::filesystem::path path(target);
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    RemoveStaleTemporariesOf(folder, path.filename().string(), {});
}

void RemoveStaleTemporariesIn(const std::string& folder, const std::string& suffix) {
    if (suffix.empty())
        return;
    RemoveStaleTemporariesOf(folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder), {}, suffix);
}

bool CommitReplacement(const std::string& temporary, const std::string& target) {
    bool ok = false;
    int fd = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st;
        ok = fsync(fd) == 0 && (stat(target.c_str(), &st) != 0 || fchmod(fd, st.st_mode & 07777) == 0);
        close(fd);
    }
    ok = ok && std::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok)
        std::remove(temporary.c_str());
    return ok;
}

Reader::Reader(const std::string& path) : Descriptor(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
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
