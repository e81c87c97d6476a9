// tidora-cli: the thin executable around the command library.

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <stdexcept>

#include "cli/Cli.h"

namespace {

volatile std::sig_atomic_t StopSignal = 0;

// Ctrl-C and SIGTERM stop alike: a search is abandoned, a cleanup ends after its current object.
void OnStopSignal(int signal) {
    StopSignal = signal;
    tidora::cli::InterruptRequested = true;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        auto platform = tidora::CreatePlatform();
        const tidora::cli::CliStreams streams{std::cout, std::cerr, ::isatty(2) == 1};
        const int status = tidora::cli::RunCli(args, *platform, streams);
        // The shells' convention: 128 + the signal, 130 for Ctrl-C and 143 for SIGTERM.
        if (status == tidora::cli::kExitInterrupted && StopSignal != 0) {
            return 128 + StopSignal;
        }
        return status;
    } catch (const std::exception& error) {
        // A sandbox that cannot be read, typically.
        std::cerr << "tidora-cli: " << error.what() << "\n";
        return tidora::cli::kExitFileError;
    }
}
