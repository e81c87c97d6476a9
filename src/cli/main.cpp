// tidora-cli: the thin executable around the command library.

#include <csignal>
#include <iostream>
#include <stdexcept>

#include "cli/Cli.h"

namespace {

void OnInterrupt(int) {
    tidora::cli::InterruptRequested = true;
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        auto platform = tidora::CreatePlatform();
        return tidora::cli::RunCli(args, *platform, std::cout, std::cerr);
    } catch (const std::exception& error) {
        // A sandbox that cannot be read, typically.
        std::cerr << "tidora-cli: " << error.what() << "\n";
        return tidora::cli::kExitFileError;
    }
}
