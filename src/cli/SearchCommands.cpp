// search and clean: the scheme window's search and delete buttons, with the rules to use named
// on the command line instead of checked by hand.

#include "cleanup/CleanupEngine.h"
#include "cli/CliSupport.h"
#include "protection/ProtectionStore.h"
#include "search/SearchEngine.h"
#include "settings/OptionsModel.h"

namespace tidora::cli {

namespace {

// Leaving a search early is safe: it has changed nothing.
struct SearchInterrupted {};

class ProgressSink : public SearchSink {
public:
    explicit ProgressSink(std::ostream& err) : err_(err) {}

    void driveStarted(std::size_t, char, const std::string& line) override {
        err_ << Utf8(line) << "\n";
    }
    void driveDone(std::size_t, char, const std::string& line) override {
        err_ << Utf8(line) << "\n";
    }
    void folderDone() override {
        if (InterruptRequested) {
            throw SearchInterrupted{};
        }
    }

private:
    std::ostream& err_;
};

// Every rule of the scheme counts as checked, or only those of the named items.
void CheckRules(SchemeTree& scheme, const std::vector<std::string>& items) {
    std::vector<std::string> wanted;
    for (const std::string& item : items) {
        wanted.push_back(ProgramText(item));
    }
    std::vector<bool> found(wanted.size(), false);
    auto& tree = scheme.tree();
    for (NodeId item : tree.children(kNoNode)) {
        bool use = wanted.empty();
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
            throw CliError(kExitUsage, "the scheme has no item " + items[i]);
        }
    }
}

// Everything a search needs, loaded the way the windows load it.
struct SearchRun {
    SchemeTree scheme;
    SettingsList settings;
    ProtectionStore protection;
    SearchResults results;
    SearchSummary summary;
};

void Search(Platform& platform, const Arguments& parsed, SearchRun& run, std::ostream& err) {
    OpenNamedScheme(platform, run.scheme, parsed.positional[0]);
    CheckRules(run.scheme, parsed.items);
    run.settings = LoadSettings(platform);
    TreeStreamStatus loaded = run.protection.LoadProtectionRules(platform, run.settings);
    if (!loaded.ok()) {
        // Rules after the damage would be missing: searching now could offer protected files.
        throw CliError(kExitFileError, "Videra.dat is damaged (" + Utf8(loaded.error->message) +
                                           "); nothing was searched");
    }
    ProgressSink progress(err);
    SearchEngine engine(platform, run.protection, run.results, progress);
    try {
        run.summary = engine.Search(run.scheme);
    } catch (const SearchInterrupted&) {
        throw CliError(kExitInterrupted, "interrupted; nothing was deleted");
    }
    if (!run.summary.searched) {
        err << "tidora-cli: the scheme has no rule with a defined location; nothing was "
               "searched\n";
    }
}

char CheckMark(const SearchResults& results, ResultRef row) {
    if (results.kind(row) == ResultRowKind::Blocked) {
        return '-';
    }
    return results.checkState(row) == csCheckedNormal ? 'x' : ' ';
}

void PrintRow(const SearchResults& results, ResultRef row, std::ostream& out) {
    if (!row.isGroup()) {
        out << "  [" << CheckMark(results, row) << "] ";
    }
    out << Utf8(results.FindTreeGetText(row, 0)) << "\t" << Utf8(results.FindTreeGetText(row, 1))
        << "\t" << Utf8(results.FindTreeGetText(row, 2)) << "\n";
}

// The groups in order, then the blocked group when it holds anything, then the status texts.
void PrintText(const SearchRun& run, std::ostream& out) {
    const SearchResults& results = run.results;
    for (std::uint32_t group = 1; group < results.groupCount(); ++group) {
        PrintRow(results, {group, ResultRef::kGroupRow}, out);
        for (std::uint32_t child = 0; child < results.childCount(group); ++child) {
            PrintRow(results, {group, child}, out);
        }
    }
    if (results.blockedCount() > 0) {
        PrintRow(results, results.first(), out);
        for (std::uint32_t child = 0; child < results.blockedCount(); ++child) {
            PrintRow(results, {SearchResults::kBlockedGroup, child}, out);
        }
    }
    if (run.summary.searched) {
        SearchStatusTexts texts = BuildSearchStatusTexts(run.summary);
        if (!texts.caption.empty()) {
            out << Utf8(texts.caption) << "\n";
        }
        if (!texts.blockedHint.empty() && texts.blockedHint != texts.caption) {
            out << Utf8(texts.blockedHint) << "\n";
        }
    }
}

void PrintJsonRow(const SearchResults& results, ResultRef row, std::ostream& out) {
    tfinded record = results.record(row);
    out << "{\"path\":" << JsonString(record.pathOrName)
        << ",\"name\":" << JsonString(results.FindTreeGetText(row, 0))
        << ",\"folder\":" << JsonString(results.FindTreeGetText(row, 1))
        << ",\"sizeText\":" << JsonString(results.FindTreeGetText(row, 2))
        << ",\"size\":" << record.size << ",\"isFolder\":" << (record.isFolder ? "true" : "false");
    if (results.kind(row) == ResultRowKind::Result) {
        out << ",\"checked\":" << (results.checkState(row) == csCheckedNormal ? "true" : "false")
            << ",\"hint\":" << (record.hint ? "true" : "false");
    }
    out << "}";
}

void PrintJsonChildren(const SearchResults& results, std::uint32_t group, std::ostream& out) {
    out << "[";
    for (std::uint32_t child = 0; child < results.childCount(group); ++child) {
        out << (child ? ",\n    " : "\n    ");
        PrintJsonRow(results, {group, child}, out);
    }
    out << "]";
}

void PrintJson(const SearchRun& run, std::ostream& out) {
    const SearchResults& results = run.results;
    SearchStatusTexts texts = BuildSearchStatusTexts(run.summary);
    out << "{\"searched\":" << (run.summary.searched ? "true" : "false") << ",\n\"groups\":[";
    for (std::uint32_t group = 1; group < results.groupCount(); ++group) {
        tfinded record = results.record({group, ResultRef::kGroupRow});
        out << (group > 1 ? ",\n" : "\n") << " {\"name\":" << JsonString(record.pathOrName)
            << ",\"size\":" << record.size << ",\"results\":";
        PrintJsonChildren(results, group, out);
        out << "}";
    }
    out << "],\n\"blocked\":";
    PrintJsonChildren(results, SearchResults::kBlockedGroup, out);
    out << ",\n\"foundCount\":" << run.summary.foundCount
        << ",\"totalSize\":" << run.summary.totalSize
        << ",\"blockedCount\":" << run.summary.blockedCount
        << ",\n\"status\":" << JsonString(texts.caption)
        << ",\"blockedHint\":" << JsonString(texts.blockedHint) << "}\n";
}

// The cleanup's log, printed as it is written. An interrupt arrives like the stop button's
// click: during the row's message pumping.
class PrintingCleanupSink : public CleanupSink {
public:
    PrintingCleanupSink(Platform& platform, std::ostream& out) : platform_(platform), out_(out) {}

    void clearLog() override {}
    void addLogLine(std::string_view line) override {
        out_ << Utf8(line) << "\n";
        failures_ += line.find(CleanupText::CannotDelete) != std::string_view::npos;
    }
    void rowDone() override {
        if (InterruptRequested.exchange(false)) {
            RequestCleanupStop(platform_, *this);
        }
    }
    void cleanupFinished() override { finished_ = true; }

    bool complete() const { return finished_ && failures_ == 0; }
    bool finished() const { return finished_; }
    std::size_t failures() const { return failures_; }

private:
    Platform& platform_;
    std::ostream& out_;
    std::size_t failures_ = 0;
    bool finished_ = false;
};

// The deletion method and the empty-recycle-bin box as the windows would have them: the
// settings decide unless the command line does, and the recycle bin never goes with emptying
// it, since the options panel clears the box whenever the recycle bin is chosen.
std::pair<std::string_view, bool> CleanupChoice(const Arguments& parsed, SettingsList settings) {
    if (parsed.has("--delete") && parsed.has("--trash")) {
        throw CliError(kExitUsage, "choose one of --delete and --trash");
    }
    OptionsModel options(settings);
    options.applyLoadedLines();
    if (parsed.has("--delete")) {
        options.selectDeletionMethod(DeletionMethod::Direct);
    } else if (parsed.has("--trash")) {
        options.selectDeletionMethod(DeletionMethod::RecycleBin);
    }
    if (parsed.has("--empty-trash")) {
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

// What a cleanup would act on, without acting.
void PrintPlan(const SearchResults& results, std::string_view mode, bool emptyBin,
               std::ostream& out) {
    std::size_t count = ForEachCheckedResult(
        results, [&](ResultRef row) { out << Utf8(results.record(row).pathOrName) << "\n"; });
    out << (mode == kDeleteMode ? "would delete " : "would move to the recycle bin ") << count
        << " object(s)" << (emptyBin ? ", then empty the recycle bin" : "")
        << "; nothing was changed. Run again with --yes to clean.\n";
}

}  // namespace

int SearchCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out,
                  std::ostream& err) {
    Arguments parsed = ParseArguments(args, {"--json"}, true, 1);
    SearchRun run;
    Search(platform, parsed, run, err);
    if (parsed.has("--json")) {
        PrintJson(run, out);
    } else {
        PrintText(run, out);
    }
    return kExitOk;
}

int CleanCommand(Platform& platform, const std::vector<std::string>& args, std::ostream& out,
                 std::ostream& err) {
    Arguments parsed =
        ParseArguments(args, {"--delete", "--trash", "--empty-trash", "--yes"}, true, 1);
    SearchRun run;
    OpenNamedScheme(platform, run.scheme, parsed.positional[0]);  // a missing scheme comes first
    auto [mode, emptyBin] = CleanupChoice(parsed, LoadSettings(platform));
    Search(platform, parsed, run, err);
    if (!parsed.has("--yes")) {
        PrintPlan(run.results, mode, emptyBin, out);
        return kExitOk;
    }
    const std::size_t checked = ForEachCheckedResult(run.results, [](ResultRef) {});
    PrintingCleanupSink log(platform, out);
    CleanupResults(platform, run.results, mode, emptyBin, log);
    out.flush();
    err << "tidora-cli: " << checked << " checked object(s), " << log.failures()
        << " could not be cleaned" << (log.finished() ? "" : "; stopped before the end") << "\n";
    return log.complete() ? kExitOk : kExitIncomplete;
}

}  // namespace tidora::cli
