/*
 * Runs the scheme tree: a NodeTree of tWhatFind records that SchemeTree owns as its hooks target.
 * A node's role follows from its position: a top-level node is an item, a child at index 0 is a
 * caption row, and any later child is a rule. Records travel as four length-prefixed texts, and
 * captions are converted between code page 936 and UTF-16. OpenScheme keeps the scheme path and
 * whether the last load failed, and SaveScheme refuses to write the tree back after such a
 * failure.
 */
#include "storage/SchemeTree.h"

#include "platform/Platform.h"
#include "storage/ByteStream.h"
#include "text/Encoding.h"
#include "text/Text.h"

namespace tidora {

namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// A caption from a file may hold a surrogate without its partner, which has no code page 936
// form; it becomes U+FFFD so that the rest of the text still arrives.
std::u16string ReplaceLoneSurrogates(std::u16string_view text) {
    std::u16string clean(text);
    // A valid high-low pair is stepped over as one unit; any other surrogate, including a high one
    // in the last position, becomes U+FFFD.
    for (std::size_t i = 0; i < clean.size(); ++i) {
        if (IsHighSurrogate(clean[i]) && i + 1 < clean.size() && IsLowSurrogate(clean[i + 1])) {
            ++i;
        } else if (IsHighSurrogate(clean[i]) || IsLowSurrogate(clean[i])) {
            clean[i] = u'\uFFFD';
        }
    }
    return clean;
}

}  // namespace

SchemeTree::SchemeTree() {
    // Registers this object so the tree's initialisation and the stream's caption hooks call back
    // into SchemeTree.
    tree_.setOwner(this);
    tree_.setDefaultNodeHeight(kNodeHeight);
    tree_.setSaveCaptions(true);
}

SchemeNodeKind SchemeTree::kind(NodeId node) const {
    if (tree_.parent(node) == kNoNode) {
        return SchemeNodeKind::Item;
    }
    // Depth below the first level is not checked. Every non-top-level node is classed by its index
    // alone.
    return tree_.indexInParent(node) == 0 ? SchemeNodeKind::CaptionRow : SchemeNodeKind::Rule;
}

void SchemeTree::Tree1InitNode(NodeId node) {
    if (isCaptionRow(node)) {
        return;  // the caption row shows titles, not a check box
    }
    NodeAttributes& a = tree_.attributes(node);
    // Items and rules both get a tri-state check box, starting unchecked.
    a.checkType = ctTriStateCheckBox;
    a.checkState = csUncheckedNormal;
}

void SchemeTree::Tree1SaveNode(NodeId node, ByteWriter& out) const {
    const tWhatFind& r = record(node);
    out.writeLengthPrefixed(r.nodeName);
    out.writeLengthPrefixed(r.pattern);
    out.writeLengthPrefixed(r.location);
    // The flag is stored as text. Only the value 1 writes Yes; any other value writes No.
    out.writeLengthPrefixed(r.subfolders == 1 ? SchemeText::Yes : SchemeText::No);
}

void SchemeTree::Tree1LoadNode(NodeId node, ByteReader& in) {
    // A length that is negative or runs past the record ends the reading: that text and the
    // ones after it are empty, and the flag reads as 0.
    std::string texts[4];
    for (std::string& text : texts) {
        if (!in.readLengthPrefixed(text)) {
            break;
        }
    }
    tWhatFind& r = record(node);
    r.nodeName = std::move(texts[0]);
    r.pattern = std::move(texts[1]);
    r.location = std::move(texts[2]);
    // Any text other than Yes, including an empty one left by an early stop, gives 0.
    r.subfolders = texts[3] == SchemeText::Yes ? 1 : 0;
}

void SchemeTree::Tree1NewText(NodeId node, int column, std::u16string_view text) {
    const bool item = kind(node) == SchemeNodeKind::Item;
    // Items accept only column 0, while caption rows and rules accept columns 0 and 1. The
    // subfolders column is never taken from a caption, so a rule's column 1 text becomes its
    // location.
    if (column != 0 && (item || column != 1)) {
        return;
    }
    // Program texts are GB18030, so every character of a caption keeps its form.
    std::optional<std::string> converted = Utf16ToCp936(ReplaceLoneSurrogates(text));
    if (!converted) {
        // A caption that cannot be converted leaves the field as it was.
        return;
    }
    tWhatFind& r = record(node);
    std::string& field = item ? r.nodeName : (column == 0 ? r.pattern : r.location);
    field = std::move(*converted);
}

std::string SchemeTree::Tree1GetText(NodeId node, int column) const {
    const tWhatFind& r = record(node);
    switch (kind(node)) {
        case SchemeNodeKind::Item:
            return column == 0 ? r.nodeName : std::string();
        // Caption rows return fixed titles rather than their record's fields.
        case SchemeNodeKind::CaptionRow:
            switch (column) {
                case 0:
                    return std::string(SchemeText::CaptionPattern);
                case 1:
                    return std::string(SchemeText::CaptionLocation);
                case 2:
                    return std::string(SchemeText::CaptionSubfolders);
                default:
                    return {};
            }
        case SchemeNodeKind::Rule:
            switch (column) {
                case 0:
                    return r.pattern;
                case 1:
                    return r.location;
                case 2:
                    return std::string(r.subfolders == 1 ? SchemeText::Yes : SchemeText::No);
                default:
                    return {};
            }
    }
    return {};
}

std::u16string SchemeTree::getText(NodeId node, int column) {
    return Cp936ToUtf16(Tree1GetText(node, column));
}

SchemeOpenOutcome SchemeTree::OpenScheme(Platform& platform, std::string path) {
    currentSchemePath_ = std::move(path);
    // When the path is not a file, it is still kept as the current scheme, and a default outcome
    // is returned without clearing the tree or changing lastOpenFailed_.
    if (platform.entryKind(currentSchemePath_) != EntryKind::File) {
        return {};
    }
    tree_.clear();
    SchemeOpenOutcome outcome;
    outcome.status = LoadTreeFromFile(platform, currentSchemePath_, tree_);
    outcome.opened = outcome.status.ok();
    // Remembers a failed load so SaveScheme will not write this tree over the file; only a later
    // successful open lifts the refusal.
    lastOpenFailed_ = !outcome.opened;
    return outcome;
}

TreeStreamStatus SchemeTree::SaveScheme(Platform& platform) {
    if (lastOpenFailed_) {
        return TreeStreamStatus::Failure(
            TreeStreamCode::HalfLoaded, "The scheme \"" + platform.displayPath(currentSchemePath_) +
                                            "\" was not read completely and is not saved.");
    }
    return SaveTreeToFile(platform, currentSchemePath_, tree_);
}

std::string SchemeFilePath(std::string_view programFolder, std::string_view schemeName) {
    // The scheme name gets the .kqs extension. For example, "work" ends as the program folder
    // followed by work.kqs.
    std::string path = IncludeTrailingPathDelimiter(programFolder);
    path += schemeName;
    path += ".kqs";
    return path;
}

}  // namespace tidora
