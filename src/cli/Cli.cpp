#include "cli/Cli.h"

#include "cli/CliSupport.h"
#include "scheme/StarterSchemes.h"
#include "text/Encoding.h"

namespace tidora::cli {

std::atomic<bool> InterruptRequested{false};

std::string UsageText() {
    return "usage: tidora-cli COMMAND [ARGUMENTS]\n"
           "\n"
           "  list                         the schemes of the Program folder\n"
           "  show SCHEME                  a scheme's items and rules\n"
           "  search SCHEME [--item NAME]... [--json]\n"
           "                               search with every rule of the scheme (or of the\n"
           "                               named items) and print the results\n"
           "  clean SCHEME [--delete|--trash] [--empty-trash] [--item NAME]... [--yes]\n"
           "                               search, then delete the checked results; without\n"
           "                               --yes only show what would go. Without --delete or\n"
           "                               --trash the deletion method of kqs.ini applies\n"
           "  add-rule SCHEME ITEM PATTERN LOCATION [--no-subfolders]\n"
           "                               add a cleanup rule (LOCATION: a folder such as\n"
           "                               C:\\Temp\\ or %TempDir%\\, or 本地硬盘 or 文件夹)\n"
           "  protect NAME FOLDER [--hint] [--no-subfolders]\n"
           "                               add a protection rule to Videra.dat\n"
           "  set protection on|off        turn protection against mistaken deletion on or off\n"
           "  set method delete|trash      the deletion method\n"
           "  set empty-trash on|off       empty the recycle bin after deleting\n"
           "\n"
           "TIDORA_SANDBOX=FOLDER runs on a made-up Windows world instead of this computer.\n"
           "Exit status: 0 done, 1 not everything could be cleaned, 2 bad arguments or a\n"
           "missing scheme, 3 a damaged or unreadable file.\n";
}

int RunCli(const std::vector<std::string>& args, Platform& platform, std::ostream& out,
           std::ostream& err) {
    if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        (args.empty() ? err : out) << UsageText();
        return args.empty() ? kExitUsage : kExitOk;
    }
    if (TreeStreamStatus seeded = SeedStarterSchemes(platform); !seeded) {
        err << "tidora-cli: the starter schemes could not be written: "
            << Cp936ToUtf8(seeded.error->message) << "\n";
    }
    const std::string& command = args[0];
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    try {
        if (command == "list") {
            return ListCommand(platform, rest, out);
        }
        if (command == "show") {
            return ShowCommand(platform, rest, out);
        }
        if (command == "search") {
            return SearchCommand(platform, rest, out, err);
        }
        if (command == "clean") {
            return CleanCommand(platform, rest, out, err);
        }
        if (command == "add-rule") {
            return AddRuleCommand(platform, rest, out);
        }
        if (command == "protect") {
            return ProtectCommand(platform, rest, out);
        }
        if (command == "set") {
            return SetCommand(platform, rest, out);
        }
        throw CliError(kExitUsage, "unknown command " + command);
    } catch (const CliError& error) {
        out.flush();
        err << "tidora-cli: " << error.what() << "\n";
        if (error.status() == kExitUsage && error.what() == "unknown command " + command) {
            err << UsageText();
        }
        return error.status();
    }
}

}  // namespace tidora::cli
