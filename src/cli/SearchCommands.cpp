// search and clean: the scheme window's search and delete buttons. The rules taken are the ones
// the scheme has ticked, as in the window, unless the command line names others.

#include <algorithm>
#include <chrono>

#include "cleanup/CleanupEngine.h"
#include "cli/CliSupport.h"
#include "protection/ProtectionStore.h"
#include "search/SearchEngine.h"
#include "settings/OptionsModel.h"

namespace tidora::cli {

namespace {

// The version of the JSON lines that `search --json` writes (docs/cli-json.md).
constexpr int kJsonVersion = 1;

// Leaving a search early is safe: it has changed nothing.
struct SearchInterrupted {};

// On a terminal: the drives' log lines and one progress line, redrawn about ten times a second.
// Elsewhere silent, so that a pipe or a log file gets only what was asked for.
class ProgressSink : public SearchSink {
public:
    ProgressSink(Platform& platform, std::ostream& err, bool show)
        : platform_(platform), err_(err), show_(show) {}

    void driveStarted(std::size_t, char, const std::string& line) override { logLine(line); }
    void driveDone(std::size_t, char, const std::string& line) override { logLine(line); }
    void folderEntered(std::string_view folder) override {
        ++folders_;
        if (!show_) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (now - drawn_ >= std::chrono::milliseconds(100)) {
            drawn_ = now;
            draw(folder);
        }
    }
    void folderDone() override {
        if (InterruptRequested) {
            clear();
            throw SearchInterrupted{};
        }
    }
    void entryAdded(ResultRef) override { ++results_; }

    void clear() {
        if (lineShown_) {
            err_ << "\r\x1b[K" << std::flush;
            lineShown_ = false;
        }
    }

private:
    void logLine(const std::string& line) {
        if (show_) {
            clear();
            err_ << Shown(line) << "\n";
        }
    }

    // "12345 folders, 67 results  /home/me/.cache/…", the folder cut from the left to fit.
    void draw(std::string_view folder) {
        constexpr std::size_t kWidth = 78;
        std::string head =
            std::to_string(folders_) + " folders, " + std::to_string(results_) + " results  ";
        std::string path = ShownPath(platform_, folder);
        if (head.size() + path.size() > kWidth) {
            std::size_t cut = path.size() - (kWidth - head.size() - 3);
            while (cut < path.size() && (static_cast<unsigned char>(path[cut]) & 0xC0) == 0x80) {
                ++cut;  // never in the middle of a UTF-8 character
            }
            path = "..." + path.substr(cut);
        }
        err_ << "\r\x1b[K" << head << path << std::flush;
        lineShown_ = true;
    }

    Platform& platform_;
    std::ostream& err_;
    bool show_;
    bool lineShown_ = false;
    std::size_t folders_ = 0;
    std::size_t results_ = 0;
    std::chrono::steady_clock::time_point drawn_{};
};

// Applies the command line's choice of rules: --all-rules ticks every rule, --item NAME the
// rules of the named items and no other; without either the scheme's own ticks stand.
void ChooseRules(SchemeTree& scheme, const Arguments& args) {
    if (args.has("all-rules") && !args.items.empty()) {
        throw CliError(kExitUsage, "choose --all-rules or --item, not both");
    }
    if (!args.has("all-rules") && args.items.empty()) {
        return;
    }
    std::vector<std::string> wanted;
    for (const std::string& item : args.items) {
        wanted.push_back(ProgramText(item));
    }
    std::vector<bool> found(wanted.size(), false);
    auto& tree = scheme.tree();
    for (NodeId item : tree.children(kNoNode)) {
        bool use = args.has("all-rules");
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (scheme.record(item).nodeName == wanted[i]) {
                use = found[i] = true;
            }
        }
        for (NodeId rule : tree.children(item)) {
            if (!scheme.isCaptionRow(rule)) {
                tree.attributes(rule).checkState = use ? csCheckedNormal : csUncheckedNormal;
            }
        }
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (!found[i]) {
            throw CliError(kExitUsage, "the scheme has no item " + Escaped(args.items[i]));
        }
    }
}

bool AnyRuleTicked(const SchemeTree& scheme) {
    const auto& tree = scheme.tree();
    for (NodeId item : tree.children(kNoNode)) {
        for (NodeId rule : tree.children(item)) {
            if (!scheme.isCaptionRow(rule) && tree.attributes(rule).checkState == csCheckedNormal) {
                return true;
            }
        }
    }
    return false;
}

// --threads N: how many threads list folders, the search's own included; 0 when not given
// (one per core).
unsigned ListingThreads(const Arguments& args) {
    const auto given = args.values.find("threads");
    if (given == args.values.end()) {
        return 0;
    }
    const std::string& text = given->second;
    if (text.empty() || text.size() > 3 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        std::stoi(text) < 1 || std::stoi(text) > 64) {
        throw CliError(kExitUsage, "--threads takes a number from 1 to 64");
    }
    return static_cast<unsigned>(std::stoi(text));
}

// Everything a search needs, loaded the way the windows load it.
struct SearchRun {
    SchemeTree scheme;
    SettingsList settings;
    ProtectionStore protection;
    SearchResults results;
    SearchSummary summary;
};

// False when no rule is ticked: then nothing was searched, and the user has been told. Without
// sizes every result's size is 0.
bool Search(CommandContext& context, const Arguments& args, SearchRun& run, bool withSizes) {
    Platform& platform = context.platform;
    OpenNamedScheme(platform, run.scheme, args.operands[0]);
    ChooseRules(run.scheme, args);
    if (!AnyRuleTicked(run.scheme)) {
        context.err << "tidora-cli: no rule of " << Escaped(args.operands[0])
                    << " is ticked, so nothing was searched; tick rules in the scheme window, "
                       "or choose them with --item NAME or --all-rules\n";
        return false;
    }
    run.settings = LoadSettings(platform);
    TreeStreamStatus loaded = run.protection.LoadProtectionRules(platform, run.settings);
    if (!loaded.ok()) {
        // Rules after the damage would be missing: searching now could offer protected files.
        throw CliError(kExitFileError, "Videra.dat is damaged or cannot be read (" +
                                           Utf8(loaded.error->message) + "); nothing was searched");
    }
    ProgressSink progress(platform, context.err, context.errIsTerminal && !args.has("quiet"));
    SearchEngine engine(platform, run.protection, run.results, progress);
    engine.setListingThreads(ListingThreads(args));
    engine.setSizesWanted(withSizes);
    try {
        run.summary = engine.Search(run.scheme);
    } catch (const SearchInterrupted&) {
        throw CliError(kExitInterrupted, "interrupted; nothing was deleted");
    }
    progress.clear();
    if (!run.summary.searched) {
        context.err << "tidora-cli: no ticked rule has a defined location; nothing was "
                       "searched\n";
    }
    return true;
}

char CheckMark(const SearchResults& results, ResultRef row) {
    if (results.kind(row) == ResultRowKind::Blocked) {
        return '-';
    }
    return results.checkState(row) == csCheckedNormal ? 'x' : ' ';
}

void PrintRow(Platform& platform, const SearchResults& results, ResultRef row, std::ostream& out) {
    if (row.isGroup()) {
        out << Shown(results.FindTreeGetText(row, 0)) << "\t"
            << Shown(results.FindTreeGetText(row, 1));
    } else {
        out << "  [" << CheckMark(results, row) << "] " << Shown(results.FindTreeGetText(row, 0))
            << "\t" << ShownPath(platform, results.FindTreeGetText(row, 1));
    }
    out << "\t" << Shown(results.FindTreeGetText(row, 2)) << "\n";
}

// The groups in order, then the blocked group when it holds anything, then the status texts.
void PrintText(Platform& platform, const SearchRun& run, std::ostream& out) {
    const SearchResults& results = run.results;
    for (std::uint32_t group = 1; group < results.groupCount(); ++group) {
        PrintRow(platform, results, {group, ResultRef::kGroupRow}, out);
        for (std::uint32_t child = 0; child < results.childCount(group); ++child) {
            PrintRow(platform, results, {group, child}, out);
        }
    }
    if (results.blockedCount() > 0) {
        PrintRow(platform, results, results.first(), out);
        for (std::uint32_t child = 0; child < results.blockedCount(); ++child) {
            PrintRow(platform, results, {SearchResults::kBlockedGroup, child}, out);
        }
    }
    if (run.summary.searched) {
        SearchStatusTexts texts = BuildSearchStatusTexts(run.summary);
        if (!texts.caption.empty()) {
            out << Shown(texts.caption) << "\n";
        }
        if (!texts.blockedHint.empty() && texts.blockedHint != texts.caption) {
            out << Shown(texts.blockedHint) << "\n";
        }
    }
}

// One JSON line per row, written as the rows are read, so the output never has to be held
// whole; the texts meant for a person stay in the summary's "display".
void PrintJsonRow(Platform& platform, const SearchResults& results, ResultRef row,
                  std::ostream& out) {
    const tfinded record = results.record(row);
    const bool blocked = results.kind(row) == ResultRowKind::Blocked;
    out << "{\"type\":\"" << (blocked ? "blocked" : "result") << "\"";
    if (!blocked) {
        out << ",\"group\":"
            << JsonString(results.record({row.group, ResultRef::kGroupRow}).pathOrName);
    }
    out << ",\"path\":" << JsonPath(platform, record.pathOrName)
        << ",\"name\":" << JsonString(results.FindTreeGetText(row, 0))
        << ",\"folder\":" << JsonPath(platform, results.FindTreeGetText(row, 1))
        << ",\"size\":" << SizeNumber(record.size)
        << ",\"isFolder\":" << (record.isFolder ? "true" : "false");
    if (!blocked) {
        out << ",\"checked\":" << (results.checkState(row) == csCheckedNormal ? "true" : "false")
            << ",\"hint\":" << (record.hint ? "true" : "false");
    }
    out << "}\n";
}

void PrintJson(Platform& platform, const std::string& scheme, const SearchRun& run,
               std::ostream& out) {
    const SearchResults& results = run.results;
    out << "{\"type\":\"search\",\"version\":" << kJsonVersion
        << ",\"scheme\":" << JsonString(ProgramText(scheme)) << "}\n";
    for (std::uint32_t group = 1; group < results.groupCount(); ++group) {
        const tfinded record = results.record({group, ResultRef::kGroupRow});
        out << "{\"type\":\"group\",\"name\":" << JsonString(record.pathOrName)
            << ",\"size\":" << SizeNumber(record.size) << "}\n";
        for (std::uint32_t child = 0; child < results.childCount(group); ++child) {
            PrintJsonRow(platform, results, {group, child}, out);
        }
    }
    for (std::uint32_t child = 0; child < results.blockedCount(); ++child) {
        PrintJsonRow(platform, results, {SearchResults::kBlockedGroup, child}, out);
    }
    const SearchStatusTexts texts = BuildSearchStatusTexts(run.summary);
    out << "{\"type\":\"summary\",\"searched\":" << (run.summary.searched ? "true" : "false")
        << ",\"foundCount\":" << run.summary.foundCount
        << ",\"totalSize\":" << SizeNumber(run.summary.totalSize)
        << ",\"blockedCount\":" << run.summary.blockedCount
        << ",\"display\":{\"status\":" << JsonString(texts.caption)
        << ",\"blockedHint\":" << JsonString(texts.blockedHint) << "}}\n";
}

// Calls `visit` with every row a cleanup acts on.
template <class Visit>
std::size_t ForEachCheckedResult(const SearchResults& results, Visit visit) {
    std::size_t count = 0;
    for (std::optional<ResultRef> row = results.first(); row; row = results.next(*row)) {
        if (results.kind(*row) == ResultRowKind::Result &&
            results.checkState(*row) == csCheckedNormal) {
            visit(*row);
            ++count;
        }
    }
    return count;
}

// The paths of the checked results, NUL-terminated, for xargs -0: nothing else on the stream.
void PrintNullSeparated(Platform& platform, const SearchResults& results, std::ostream& out) {
    ForEachCheckedResult(results, [&](ResultRef row) {
        out << Utf8(platform.displayPath(results.record(row).pathOrName)) << '\0';
    });
}

// The cleanup's log, printed as it is written, with the path in a line about one row in the
// host's form. An interrupt arrives like the stop button's click: during the row's message
// pumping.
class PrintingCleanupSink : public CleanupSink {
public:
    PrintingCleanupSink(Platform& platform, std::ostream& out) : platform_(platform), out_(out) {}

    void clearLog() override {}
    void addLogLine(std::string_view line) override {
        if (printRowLine(line, CleanupText::CannotDelete, CleanupText::AccessDenied)) {
            ++failures_;
        } else if (!printRowLine(line, CleanupText::KeptFolder, CleanupText::KeptBecause)) {
            out_ << Shown(line) << "\n";
        }
    }
    void rowDone() override {
        if (InterruptRequested.exchange(false)) {
            interrupted_ = true;
            RequestCleanupStop(platform_, *this);
        }
    }
    void cleanupFinished() override { finished_ = true; }

    bool finished() const { return finished_; }
    bool interrupted() const { return interrupted_; }
    std::size_t failures() const { return failures_; }

private:
    // A line made of a time stamp, `words`, a row's path and `reason`, printed with the path in
    // the host's form; false for any other line. The reason begins with a space, which is never
    // part of a double-byte character, so it is found at the end of the line exactly.
    bool printRowLine(std::string_view line, std::string_view words, std::string_view reason) {
        const std::size_t at = line.find(words);
        if (at == std::string_view::npos || !line.ends_with(reason)) {
            return false;
        }
        const std::size_t pathStart = at + words.size();
        const std::size_t pathEnd = std::max(pathStart, line.size() - reason.size());
        out_ << Shown(line.substr(0, pathStart))
             << ShownPath(platform_, line.substr(pathStart, pathEnd - pathStart))
             << Shown(line.substr(pathEnd)) << "\n";
        return true;
    }

    Platform& platform_;
    std::ostream& out_;
    std::size_t failures_ = 0;
    bool finished_ = false;
    bool interrupted_ = false;
};

// The deletion method and the empty-recycle-bin box as the windows would have them: the
// settings decide unless the command line does, and the recycle bin never goes with emptying
// it, since the options panel clears the box whenever the recycle bin is chosen.
std::pair<std::string_view, bool> CleanupChoice(const Arguments& args, SettingsList settings) {
    if (args.has("delete") && args.has("trash")) {
        throw CliError(kExitUsage, "choose one of --delete and --trash");
    }
    OptionsModel options(settings);
    options.applyLoadedLines();
    if (args.has("delete")) {
        options.selectDeletionMethod(DeletionMethod::Direct);
    } else if (args.has("trash")) {
        options.selectDeletionMethod(DeletionMethod::RecycleBin);
    }
    if (args.has("empty-trash")) {
        if (options.deletionMethod() == DeletionMethod::RecycleBin) {
            throw CliError(kExitUsage,
                           "--empty-trash goes with --delete: emptying the recycle bin right "
                           "after moving the results there would delete them for good");
        }
        options.setEmptyRecycleBin(true);
    }
    switch (options.deletionMethod()) {
        case DeletionMethod::Direct:
            return {kDeleteMode, options.emptyRecycleBin()};
        case DeletionMethod::RecycleBin:
            return {kRecycleMode, false};
        case DeletionMethod::None:
            break;
    }
    throw CliError(kExitUsage,
                   "kqs.ini names no deletion method: add --delete or --trash "
                   "(or `tidora-cli set method delete|trash`)");
}

// What a cleanup would act on, without acting.
void PrintPlan(CommandContext& context, const SearchResults& results, std::string_view mode,
               bool emptyBin, bool nullSeparated) {
    std::size_t count = 0;
    if (nullSeparated) {
        PrintNullSeparated(context.platform, results, context.out);
        count = ForEachCheckedResult(results, [](ResultRef) {});
    } else {
        count = ForEachCheckedResult(results, [&](ResultRef row) {
            context.out << ShownPath(context.platform, results.record(row).pathOrName) << "\n";
        });
    }
    (nullSeparated ? context.err : context.out)
        << (mode == kDeleteMode ? "would delete " : "would move to the recycle bin ") << count
        << " object(s)" << (emptyBin ? ", then empty the recycle bin" : "")
        << "; nothing was changed. Run again with --yes to clean.\n";
}

// With --verbose: every checked object that the cleanup took away.
void PrintRemoved(CommandContext& context, const SearchResults& results, std::string_view mode) {
    const char* verb = mode == kDeleteMode ? "deleted  " : "moved to the recycle bin  ";
    ForEachCheckedResult(results, [&](ResultRef row) {
        const std::string path(results.record(row).pathOrName);
        if (context.platform.entryKind(path) == EntryKind::None) {
            context.out << verb << ShownPath(context.platform, path) << "\n";
        }
    });
}

}  // namespace

int SearchCommand(CommandContext& context, const Arguments& args) {
    SearchRun run;
    if (!Search(context, args, run, true)) {
        return kExitIncomplete;
    }
    if (args.has("null")) {
        PrintNullSeparated(context.platform, run.results, context.out);
    } else if (args.has("json")) {
        PrintJson(context.platform, args.operands[0], run, context.out);
    } else {
        PrintText(context.platform, run, context.out);
    }
    return kExitOk;
}

int CleanCommand(CommandContext& context, const Arguments& args) {
    Platform& platform = context.platform;
    SearchRun run;
    OpenNamedScheme(platform, run.scheme, args.operands[0]);  // a missing scheme comes first
    auto [mode, emptyBin] = CleanupChoice(args, LoadSettings(platform));
    // Nothing a cleanup prints names a size, so the search need not look at any file.
    if (!Search(context, args, run, false)) {
        return kExitIncomplete;
    }
    if (!args.has("yes")) {
        PrintPlan(context, run.results, mode, emptyBin, args.has("null"));
        return kExitOk;
    }
    const std::size_t checked = ForEachCheckedResult(run.results, [](ResultRef) {});
    PrintingCleanupSink log(platform, context.out);
    CleanupResults(platform, run.results, mode, emptyBin, log);
    if (args.has("verbose")) {
        PrintRemoved(context, run.results, mode);
    }
    context.out.flush();
    context.err << "tidora-cli: " << checked << " checked object(s), " << log.failures()
                << " could not be cleaned" << (log.finished() ? "" : "; stopped before the end")
                << "\n";
    if (log.interrupted()) {
        return kExitInterrupted;
    }
    return log.finished() && log.failures() == 0 ? kExitOk : kExitIncomplete;
}

}  // namespace tidora::cli
