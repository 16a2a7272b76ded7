/*
 * Adapts POSIX descriptors to the Windows-style file calls. CreateFileW opens a path with open(2)
 * and registers a DiskFileObject under a new handle. WriteFile looks that object up by handle and
 * pushes the bytes through it. WriteHandleOf wraps a descriptor opened elsewhere. Each object
 * closes its descriptor when it is destroyed, and only objects created for writing accept
 * WriteFile.
 */
#include "Platform/Win/Files/FileHandle.h"

#include "Platform/Win/LastError.h"
#include "Platform/Win/WideString.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

class DiskFileObject : public Win::KernelObject {
public:
    DiskFileObject(int fd, bool writable) : Fd(fd), Writable(writable) {}
    ~DiskFileObject() override { close(Fd); }
    bool IsSignalled() override { return true; }

    // The count written before the first failure; `error` then tells why (ENOSPC for a disk that took nothing).
    DWORD Write(const uint8_t* data, DWORD size, int& error) {
        DWORD done = 0;
        error = 0;
        while (done < size) {
            const ssize_t n = write(Fd, data + done, size - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : ENOSPC;
                break;
            }
            done += static_cast<DWORD>(n);
        }
        return done;
    }
    bool IsWritable() const { return Writable; }

private:
    const int Fd;
    const bool Writable;
};

} // namespace

HANDLE CreateFileW(LPCWSTR name, DWORD access, DWORD, LPSECURITY_ATTRIBUTES, DWORD disposition, DWORD, HANDLE) {
    // Only these two access and disposition pairs are accepted; the share mode, security, flags
    // and template arguments are ignored.
    const bool write = access == GENERIC_WRITE && disposition == CREATE_ALWAYS;
    const bool read = access == GENERIC_READ && disposition == OPEN_EXISTING;
    if (!name || (!write && !read)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = Win::Utf16ToUtf8(name);
    const int flags = write ? (O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC) : (O_RDONLY | O_CLOEXEC);
    const int fd = open(path.c_str(), flags, 0644);
    if (fd < 0) {
        // Every open failure except a missing file is reported as access denied.
        SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    SetLastError(ERROR_SUCCESS);
    return Win::AddHandle(std::make_shared<DiskFileObject>(fd, write));
}

BOOL WriteFile(HANDLE file, const void* data, DWORD size, DWORD* written, void*) {
    if (written)
        *written = 0;
    auto object = Win::FindHandleOf<DiskFileObject>(file);
    // A null buffer with size 0 passes this check, writes nothing and returns TRUE.
    if (!object || !object->IsWritable() || (!data && size > 0)) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    int error = 0;
    const DWORD done = object->Write(static_cast<const uint8_t*>(data), size, error);
    if (written)
        *written = done;
    if (done == size)
        return TRUE;
    SetLastError(error == ENOSPC || error == EDQUOT                    ? ERROR_DISK_FULL
                 : error == EACCES || error == EPERM || error == EROFS ? ERROR_ACCESS_DENIED
                                                                       : ERROR_WRITE_FAULT);
    return FALSE;
}

HANDLE Win::WriteHandleOf(int descriptor) {
    return descriptor < 0 ? INVALID_HANDLE_VALUE : Win::AddHandle(std::make_shared<DiskFileObject>(descriptor, true));
}
