#pragma once

// The system calls the posix platform makes, behind one seam. The default realisation retries
// calls interrupted by a signal; tests derive from it to make one call fail on purpose.

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tidora::posix {

class SystemCalls {
public:
    virtual ~SystemCalls() = default;

    // Each returns what the system call returns and leaves errno set on failure.
    virtual int openAt(int dir, const char* path, int flags, mode_t mode = 0);
    virtual int close(int fd);
    virtual long getDirectoryEntries(int fd, char* buffer, std::size_t size);  // getdents64
    virtual int statAt(int dir, const char* path, struct stat* out, int flags);
    virtual int unlinkAt(int dir, const char* path, int flags);
    virtual int renameAt(int fromDir, const char* from, int toDir, const char* to,
                         unsigned flags);  // renameat2
    virtual int makeDirectoryAt(int dir, const char* path, mode_t mode);
    // Never follows a link in the last component: a link there fails instead of passing the
    // new mode on to whatever it points at.
    virtual int changeModeAt(int dir, const char* path, mode_t mode);
    virtual long read(int fd, void* buffer, std::size_t size);
    virtual long write(int fd, const void* buffer, std::size_t size);
    virtual int sync(int fd);
};

// The system's text for an errno value, as a program text.
std::string ErrorText(int error);

// Renames without replacing an existing target. Where the file system cannot promise that in
// one call, the target is checked first.
int RenameNoReplace(SystemCalls& calls, const char* from, const char* to);
// The same, with each name taken relative to an open folder.
int RenameNoReplace(SystemCalls& calls, int fromDir, const char* from, int toDir, const char* to);

// The most a file the program reads may hold: settings, rules, schemes and sandbox.conf are far
// smaller, and a link to an endless device must not grow memory until it runs out.
inline constexpr std::size_t kMaxReadSize = std::size_t{256} << 20;

// What became of reading a whole file.
struct FileRead {
    bool ok = false;
    bool missing = false;  // nothing exists at the path
    std::string error;     // a program text when !ok
};

// Reads a whole regular file into `bytes`. The open never blocks (a FIFO has no writer to wait
// for); anything but a regular file, and a file larger than `limit`, is refused with a reason.
FileRead ReadRegularFile(SystemCalls& calls, int dir, const char* path,
                         std::vector<std::uint8_t>& bytes, std::size_t limit = kMaxReadSize);

// Reads a whole open directory, calling `entry(name, d_type)` for each entry but "." and "..".
// Returns false (errno set) when reading fails.
template <class Visit>
bool ReadDirectoryEntries(SystemCalls& calls, int fd, Visit entry);

// Closes a descriptor when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor(SystemCalls& calls, int fd) : calls_(calls), fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : calls_(other.calls_), fd_(other.fd_) {
        other.fd_ = -1;
    }
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports whether the close succeeded (a failed close can lose written data).
    bool reset() {
        if (fd_ < 0) {
            return true;
        }
        int fd = fd_;
        fd_ = -1;
        return calls_.close(fd) == 0;
    }

private:
    SystemCalls& calls_;
    int fd_;
};

template <class Visit>
bool ReadDirectoryEntries(SystemCalls& calls, int fd, Visit entry) {
    // The layout of struct linux_dirent64: inode, offset, record length, type, name.
    constexpr std::size_t kLengthOffset = 16, kTypeOffset = 18, kNameOffset = 19;
    alignas(8) char buffer[64 * 1024];
    while (true) {
        long count = calls.getDirectoryEntries(fd, buffer, sizeof buffer);
        if (count < 0) {
            return false;
        }
        if (count == 0) {
            return true;
        }
        for (long pos = 0; pos < count;) {
            unsigned short length;
            std::memcpy(&length, buffer + pos + kLengthOffset, sizeof length);
            const char* name = buffer + pos + kNameOffset;
            auto type = static_cast<unsigned char>(buffer[pos + kTypeOffset]);
            pos += length;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            entry(std::string_view(name), type);
        }
    }
}

}  // namespace tidora::posix
