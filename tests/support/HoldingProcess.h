#pragma once

// A child process that holds a file open, or mapped, the way a running program does, until the
// object goes.

#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace tidora {

// A child process that holds a file the way a running program does, until the test ends.
class HoldingProcess {
public:
    enum class Hold { Open, Mapped };

    HoldingProcess(const std::string& path, Hold hold) {
        int ready[2];
        if (::pipe(ready) != 0) {
            return;
        }
        pid_ = ::fork();
        if (pid_ == 0) {
            int fd = ::open(path.c_str(), O_RDONLY);
            if (hold == Hold::Mapped && fd >= 0) {
                void* map = ::mmap(nullptr, 1, PROT_READ, MAP_SHARED, fd, 0);
                ::close(fd);  // the mapping alone keeps the file
                fd = map == MAP_FAILED ? -1 : 0;
            }
            char result = fd >= 0 ? 'y' : 'n';
            (void)::write(ready[1], &result, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char result = 'n';
        (void)::read(ready[0], &result, 1);
        ::close(ready[0]);
        holding_ = result == 'y';
    }
    ~HoldingProcess() { stop(); }
    void stop() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    bool holding() const { return holding_; }

private:
    pid_t pid_ = -1;
    bool holding_ = false;
};

}  // namespace tidora
