/*
 * Each SystemCalls member wraps the matching Linux call, repeats it through Retry while a signal
 * interrupts it, and adds close-on-exec to every open. RenameNoReplace and ReadRegularFile are
 * built on top of these members. RenameNoReplace falls back to a check and then a plain rename
 * when the kernel answers RENAME_NOREPLACE with EINVAL. ReadRegularFile opens without blocking,
 * checks the opened object's own type and size, and then reads in 64 KiB chunks up to a limit.
 * ErrorText turns the errno of any of these failures into program text.
 */
#include "platform/posix/SystemCalls.h"

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/posix/HostNames.h"

namespace tidora::posix {

namespace {

// Repeats a call for as long as a signal interrupts it.
template <class Call>
auto Retry(Call call) {
    // The result keeps the wrapped call's own type (int for most, long for syscall, read and
    // write), so the -1 test and the value returned are exactly what that call gives.
    decltype(call()) result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

}  // namespace

int SystemCalls::openAt(int dir, const char* path, int flags, mode_t mode) {
    // O_CLOEXEC is added to the caller's flags, so no descriptor opened here is inherited by a
    // program started with exec.
    return Retry([&] { return ::openat(dir, path, flags | O_CLOEXEC, mode); });
}

// close is not retried: on Linux the descriptor is gone even when EINTR is reported.
int SystemCalls::close(int fd) {
    return ::close(fd);
}

long SystemCalls::getDirectoryEntries(int fd, char* buffer, std::size_t size) {
    // Called by number through syscall(). The raw records it fills are split up by
    // ReadDirectoryEntries, which relies on the linux_dirent64 layout.
    return Retry([&] { return ::syscall(SYS_getdents64, fd, buffer, size); });
}

int SystemCalls::statAt(int dir, const char* path, struct stat* out, int flags) {
    return Retry([&] { return ::fstatat(dir, path, out, flags); });
}

int SystemCalls::unlinkAt(int dir, const char* path, int flags) {
    return Retry([&] { return ::unlinkat(dir, path, flags); });
}

int SystemCalls::renameAt(int fromDir, const char* from, int toDir, const char* to,
                          unsigned flags) {
    return Retry([&] { return ::renameat2(fromDir, from, toDir, to, flags); });
}

int SystemCalls::makeDirectoryAt(int dir, const char* path, mode_t mode) {
    return Retry([&] { return ::mkdirat(dir, path, mode); });
}

int SystemCalls::changeModeAt(int dir, const char* path, mode_t mode) {
    // The first try never follows a link in the last component. On success, or on any error other
    // than "not supported", that is the answer.
    int rc = Retry([&] { return ::fchmodat(dir, path, mode, AT_SYMLINK_NOFOLLOW); });
    if (rc == 0 || (errno != EOPNOTSUPP && errno != ENOTSUP)) {
        return rc;
    }
    // The C library answers "not supported" both for a link and when it has no way to change a
    // mode without following (no /proc): only in the second case is a plain change safe.
    struct stat st;
    // The lstat-style check tells the two "not supported" cases apart. A failure here returns -1
    // with the stat's errno.
    if (statAt(dir, path, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        return -1;
    }
    if (S_ISLNK(st.st_mode)) {
        errno = ELOOP;
        return -1;
    }
    // A plain fchmodat is reached only when the no-follow stat found something other than a link.
    return Retry([&] { return ::fchmodat(dir, path, mode, 0); });
}

long SystemCalls::read(int fd, void* buffer, std::size_t size) {
    return Retry([&] { return ::read(fd, buffer, size); });
}

long SystemCalls::write(int fd, const void* buffer, std::size_t size) {
    return Retry([&] { return ::write(fd, buffer, size); });
}

int SystemCalls::sync(int fd) {
    return Retry([&] { return ::fsync(fd); });
}

int RenameNoReplace(SystemCalls& calls, const char* from, const char* to) {
    return RenameNoReplace(calls, AT_FDCWD, from, AT_FDCWD, to);
}

int RenameNoReplace(SystemCalls& calls, int fromDir, const char* from, int toDir, const char* to) {
    // With RENAME_NOREPLACE the kernel fails with EEXIST when the target exists. A file system
    // that cannot honour the flag answers EINVAL, and only that answer leads to the check below.
    int rc = calls.renameAt(fromDir, from, toDir, to, RENAME_NOREPLACE);
    if (rc == 0 || errno != EINVAL) {
        return rc;
    }
    struct stat st;
    // The stat does not follow, so any object at the target, a dangling link included, is reported
    // as EEXIST. If the stat fails, the plain rename below is tried.
    if (calls.statAt(toDir, to, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return -1;
    }
    return calls.renameAt(fromDir, from, toDir, to, 0);
}

FileRead ReadRegularFile(SystemCalls& calls, int dir, const char* path,
                         std::vector<std::uint8_t>& bytes, std::size_t limit) {
    bytes.clear();
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer. O_NOCTTY keeps a terminal
    // from becoming the controlling terminal.
    FileDescriptor fd(calls, calls.openAt(dir, path, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    struct stat st;
    // Type and size come from the opened descriptor (an empty path with AT_EMPTY_PATH), so they
    // describe the object actually read. `missing` is true only when the open or stat failed with
    // ENOENT.
    if (!fd.valid() || calls.statAt(fd.get(), "", &st, AT_EMPTY_PATH) != 0) {
        return {false, errno == ENOENT, ErrorText(errno)};
    }
    if (S_ISDIR(st.st_mode)) {
        return {false, false, ErrorText(EISDIR)};
    }
    if (!S_ISREG(st.st_mode)) {
        return {false, false, "not a regular file (a device, a FIFO or a socket)"};
    }
    auto tooLarge = [&] {
        return FileRead{false, false,
                        "the file is larger than " + std::to_string(limit >> 20) + " MB"};
    };
    // Example: with the 1 MiB limit used for sandbox.conf, a 2 MiB file is refused before any
    // read, and the message says "larger than 1 MB" because limit >> 20 is 1.
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        return tooLarge();
    }
    // The reserve only follows the stat size; the loop still reads until end of file.
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t buffer[64 * 1024];
    while (true) {
        long count = calls.read(fd.get(), buffer, sizeof buffer);
        if (count < 0) {
            return {false, false, ErrorText(errno)};
        }
        if (count == 0) {
            return {true, false, {}};
        }
        // A file may grow while it is read: the limit holds for what is read, not for the size.
        if (bytes.size() + static_cast<std::size_t>(count) > limit) {
            // Cleared so that a refused file hands no partial bytes to the caller.
            bytes.clear();
            return tooLarge();
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}

std::string ErrorText(int error) {
    char buffer[256];
    // This is the GNU form, which returns a pointer to the text to use, whether it lies in
    // `buffer` or elsewhere, instead of an int.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    std::string utf8 = text ? text : "unknown error";
    // A system text that is not valid UTF-8 is returned as it came rather than lost.
    return Utf8ToProgramText(utf8).value_or(utf8);
}

}  // namespace tidora::posix
