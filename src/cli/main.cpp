// tidora-cli: the thin executable around the command library.

#include <unistd.h>

#include <csignal>
#include <iostream>
#include <stdexcept>

#ifdef _WIN32
// clang-format off
#include <windows.h>
#include <shellapi.h>
// clang-format on
#endif

#include "cli/Cli.h"

namespace {

volatile std::sig_atomic_t StopSignal = 0;

// Ctrl-C and SIGTERM stop alike: a search is abandoned, a cleanup ends after its current object.
void OnStopSignal(int signal) {
    StopSignal = signal;
    tidora::cli::InterruptRequested = true;
}

// The arguments as UTF-8, which the command library takes. Windows hands main() the ANSI code
// page's form, which cannot hold every name; the wide command line can.
std::vector<std::string> Arguments(int argc, char** argv) {
#ifdef _WIN32
    std::vector<std::string> args;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; wide && i < count; ++i) {
        const int length =
            WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        std::string arg(std::size_t(length > 0 ? length - 1 : 0), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, arg.data(), length, nullptr, nullptr);
        args.push_back(std::move(arg));
    }
    LocalFree(wide);
    SetConsoleOutputCP(CP_UTF8);  // what the commands print is UTF-8
    return args;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    std::ios::sync_with_stdio(false);
    std::vector<std::string> args = Arguments(argc, argv);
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
