// The limit the benchmark compares with: a minimal walk over a folder tree with getdents64,
// each folder opened relative to its parent, never following a link, on N threads.
//
//   walker search ROOT SUFFIX... [--threads N] [--maxdepth D]   prints matches and their sizes
//   walker delete ROOT SUFFIX... [--threads N]                   unlinks the matches
//   walker trash ROOT TRASH SUFFIX... [--threads N]              renames the matches into
//                                                                TRASH/files with a .trashinfo
//
// Suffixes are compared without regard to ASCII case ("tmp" matches "a.TMP").

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

enum class Mode { Search, Delete, Trash };

// A folder waiting to be listed: its open descriptor, which List closes, its path with a trailing
// slash, used to print and trash matches, and its depth, with ROOT at 0.
struct Task {
    int fd;
    std::string path;
    int depth;
};

// Set by main before any worker starts and only read afterwards; maxDepth of 1 << 30 means no
// practical limit, and the trash descriptors stay -1 outside Trash mode.
struct Options {
    Mode mode = Mode::Search;
    std::vector<std::string> suffixes;
    unsigned threads = 1;
    int maxDepth = 1 << 30;
    int trashFiles = -1;
    int trashInfo = -1;
};

Options options;
// The mutex guards pending and busy; the two counters are atomic because Act runs on every thread.
std::mutex mutex;
std::condition_variable changed;
std::vector<Task> pending;
unsigned busy = 0;
std::atomic<long> matched{0};
std::atomic<long> trashCounter{0};

// The suffix must follow a dot and the name must be longer than it: "a.TMP" with "tmp" has length
// 5 > 3, name[1] is '.', and "TMP" equals "tmp" ignoring case; plain "tmp" fails the length test.
bool Matches(const char* name, std::size_t length) {
    for (const std::string& suffix : options.suffixes) {
        if (length > suffix.size() && name[length - suffix.size() - 1] == '.' &&
            strncasecmp(name + length - suffix.size(), suffix.c_str(), suffix.size()) == 0) {
            return true;
        }
    }
    return false;
}

// Output goes into the calling thread's own buffer, so no lock is held; Search prints the entry's
// own size, not a link target's, or -1 when fstatat fails.
void Act(int dir, const std::string& folder, const char* name, std::string& out) {
    ++matched;
    switch (options.mode) {
        case Mode::Search: {
            struct stat st;
            long long size = fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) == 0 ? st.st_size : -1;
            out += std::to_string(size);
            out += ' ';
            out += folder;
            out += name;
            out += '\n';
            break;
        }
        case Mode::Delete:
            unlinkat(dir, name, 0);
            break;
        case Mode::Trash: {
            // The shared counter makes the name unique across threads, and O_EXCL skips the file
            // rather than overwrite an existing info file.
            const std::string unique = std::to_string(trashCounter++) + "-" + name;
            const std::string info = unique + ".trashinfo";
            int fd = openat(options.trashInfo, info.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            if (fd < 0) {
                return;
            }
            const std::string text =
                "[Trash Info]\nPath=" + folder + name + "\nDeletionDate=2026-01-01T00:00:00\n";
            (void)!write(fd, text.data(), text.size());
            close(fd);
            // If the move fails, its info file is removed so no entry describes a file that is not
            // in the trash.
            if (renameat(dir, name, options.trashFiles, unique.c_str()) != 0) {
                unlinkat(options.trashInfo, info.c_str(), 0);
            }
            break;
        }
    }
}

// Reads raw linux_dirent64 records until getdents64 returns 0 at the end or a negative error; the
// record length sits at offset 16, the type at 18 and the name at 19.
void List(Task task, std::vector<Task>& found, std::string& out) {
    alignas(8) char buffer[64 * 1024];
    while (true) {
        long count = syscall(SYS_getdents64, task.fd, buffer, sizeof buffer);
        if (count <= 0) {
            break;
        }
        for (long pos = 0; pos < count;) {
            unsigned short length;
            std::memcpy(&length, buffer + pos + 16, sizeof length);
            const unsigned char type = static_cast<unsigned char>(buffer[pos + 18]);
            const char* name = buffer + pos + 19;
            // Advancing before the checks lets the continue below move to the next record.
            pos += length;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) {
                continue;
            }
            if (type == DT_DIR) {
                // With --maxdepth 2, ROOT (0) opens its subfolders at depth 1, but 2 < 2 fails
                // there, so their subfolders are never opened.
                if (task.depth + 1 < options.maxDepth) {
                    // Opened relative to the parent's descriptor, which stays open until the close
                    // below; O_NOFOLLOW keeps a link to a folder from being entered.
                    int fd = openat(task.fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                    if (fd >= 0) {
                        found.push_back({fd, task.path + name + "/", task.depth + 1});
                    }
                }
            } else if ((type == DT_REG || type == DT_LNK) && Matches(name, std::strlen(name))) {
                Act(task.fd, task.path, name, out);
            }
        }
    }
    close(task.fd);
}

// Every thread, main included, runs this loop; busy counts threads listing without the lock, and
// an empty stack with busy at 0 means no folder can appear any more, so all workers leave.
void Work() {
    std::vector<Task> found;
    std::string out;
    std::unique_lock lock(mutex);
    while (true) {
        changed.wait(lock, [] { return !pending.empty() || busy == 0; });
        if (pending.empty()) {
            break;
        }
        Task task = std::move(pending.back());
        pending.pop_back();
        ++busy;
        lock.unlock();
        List(std::move(task), found, out);
        if (out.size() > 1 << 16) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
        lock.lock();
        --busy;
        // Pushed in reverse, so the first subfolder found ends up on top and is listed next.
        for (auto it = found.rbegin(); it != found.rend(); ++it) {
            pending.push_back(std::move(*it));
        }
        found.clear();
        // Wakes waiters both for new folders and for busy dropping to 0.
        changed.notify_all();
    }
    lock.unlock();
    std::lock_guard output(mutex);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> words;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--threads" && i + 1 < argc) {
            options.threads = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--maxdepth" && i + 1 < argc) {
            options.maxDepth = std::atoi(argv[++i]);
        } else {
            words.push_back(arg);
        }
    }
    // Leading words before the suffixes: mode and ROOT, plus TRASH for trash; "search /x" has 2
    // words, 2 <= 2, so it prints usage.
    const std::size_t fixed = words.size() > 0 && words[0] == "trash" ? 3 : 2;
    if (words.size() <= fixed) {
        std::fprintf(stderr,
                     "usage: walker search|delete ROOT SUFFIX... | trash ROOT TRASH "
                     "SUFFIX... [--threads N] [--maxdepth D]\n");
        return 2;
    }
    // Any mode word other than delete or trash runs a search.
    options.mode = words[0] == "delete"  ? Mode::Delete
                   : words[0] == "trash" ? Mode::Trash
                                         : Mode::Search;
    options.suffixes.assign(words.begin() + static_cast<long>(fixed), words.end());
    if (options.mode == Mode::Trash) {
        const std::string trash = words[2];
        options.trashFiles = open((trash + "/files").c_str(), O_RDONLY | O_DIRECTORY);
        options.trashInfo = open((trash + "/info").c_str(), O_RDONLY | O_DIRECTORY);
        if (options.trashFiles < 0 || options.trashInfo < 0) {
            std::perror(trash.c_str());
            return 1;
        }
    }
    // Pending folders hold their descriptors.
    rlimit limit;
    // Raises the soft limit on open files to the hard one; a failure is ignored.
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
    std::string root = words[1];
    int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(root.c_str());
        return 1;
    }
    if (root.back() != '/') {
        root += '/';
    }
    // Extra threads number one fewer than --threads, since main works as the last one.
    pending.push_back({fd, root, 0});
    std::vector<std::thread> threads;
    for (unsigned i = 1; i < options.threads; ++i) {
        threads.emplace_back(Work);
    }
    Work();
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::fprintf(stderr, "%ld matches\n", matched.load());
    return 0;
}
