/*
 * Maps picture file names to paths under the compiled-in ":/pictures/" resource prefix, choosing
 * the "@2x" file on screens with a ratio above 1 when it exists, and builds the application icon
 * from its fixed list of sizes. The catalogue is built once: first each morph button's three glyph
 * names, in the order up, active, down, then the plain pictures, each entry carrying the size the
 * layout expects. InitPictures registers the resources, and it has to run before anything is
 * loaded from these paths.
 */
#include "resources/Pictures.h"

#include <QFile>
#include <string>
#include <vector>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterPictureResources() {
    Q_INIT_RESOURCE(pictures);
}

namespace tidora {

namespace {

// One entry per morph button; its width and height apply to each of its three glyphs.
struct MorphButton {
    const char* name;
    int width;
    int height;
};

// Push buttons of both windows: up, active and down glyphs each.
constexpr MorphButton kMorphButtons[] = {
    // main window
    {"NextPageMorphButton", 15, 14},
    {"PreviousPageMorphButton", 15, 14},
    {"OptrionButton", 60, 24},
    {"NewKqsFileButton", 55, 21},
    {"ladel", 24, 16},
    {"Rename", 26, 16},
    {"Closebutton", 16, 16},
    {"OptrionBack", 18, 18},
    {"OptrionNext", 18, 18},
    {"CloseOptrionPanelButton1", 16, 16},
    {"ButtonNewVidera", 43, 15},
    {"buttonDelVidera", 43, 15},
    // scheme window
    {"BackButton", 66, 32},
    {"ButtonNewSCFA", 43, 15},
    {"buttonDelSCFA", 43, 13},
    {"SeleAll", 20, 20},
    {"fsel", 20, 20},
    {"ButtonSearch", 60, 32},
    {"DelButton", 60, 26},
    {"Del2RecyButton", 66, 32},
};

constexpr PictureSpec kPictures[] = {
    // decoration bands of both windows
    {"BackUPImage.jpg", 660, 37},
    {"BackDownImage.jpg", 660, 37},
    // catalogue
    {"Noselect.png", 48, 48},
    {"StringGrid1SelBmp.png", 48, 48},
    {"backgroundUPImage.png", 108, 16},
    {"BackgroundDownImage.png", 108, 16},
    // options panel: page icons, option pictures, the protection toggle's glyphs
    {"ViDeraImage.png", 32, 32},
    {"DelFangShiimage.png", 32, 32},
    {"EmuFolderImage.png", 29, 32},
    {"SystemPanelImage.png", 44, 30},
    {"RadioDelImage.png", 32, 32},
    {"RedioDeltoRecyImage.png", 32, 32},
    {"EmptyRecyBmp.png", 32, 32},
    {"closeVideragButton.png", 60, 24},
    {"closeVideragButtonActrive.png", 60, 24},
    {"OpenVideragButton.png", 60, 24},
    {"OpenVideragButtonActrive.png", 60, 24},
    // scheme tree: bar pieces, caption band, state images
    {"NoOpenTreeleft.png", 6, 23},
    {"NoopenTreeCenter.png", 1, 23},
    {"NoopenTreeright2.png", 15, 23},
    {"forceNoOpenTreeleft.png", 6, 23},
    {"ForceOpenTreeCenter.png", 1, 23},
    {"forceNoopenTreeright.png", 15, 23},
    {"OpenTreeleft.png", 6, 23},
    {"OpenTreeCenter.png", 1, 23},
    {"openTreeright.png", 15, 23},
    {"Image1.png", 1, 23},
    {"Image2.png", 10, 23},
    {"Tree1ImageList1_0.png", 20, 20},
    {"Tree1ImageList1_1.png", 20, 20},
    {"Tree1ImageList1_2.png", 20, 20},
    // results and options trees: file, folder, blocked, blocked selected, hint, hint selected
    {"SystemImages2_0.png", 16, 16},
    {"SystemImages2_1.png", 16, 16},
    {"SystemImages2_2.png", 16, 16},
    {"SystemImages2_3.png", 16, 16},
    {"SystemImages2_4.png", 16, 16},
    {"SystemImages2_5.png", 16, 16},
    // log list and the scheme window's still and animated pictures
    {"OkImage.png", 16, 16},
    {"ListBoxLists.png", 9, 9},
    {"Image3.png", 32, 32},
    {"StopButton.png", 62, 30},
    {"clockgif.gif", 18, 20},
    {"ZhiZengGif.gif", 16, 16},
    {"ShowOrHintVideraNode.gif", 15, 17},
};

constexpr const char* kGlyphStates[] = {"up", "active", "down"};

constexpr int kAppIconSizes[] = {16, 32, 48, 256};

}  // namespace

// The function-local static runs the registration once, even with concurrent first calls; later
// calls do nothing.
void InitPictures() {
    static const bool registered = (RegisterPictureResources(), true);
    (void)registered;
}

QString PicturePath(const QString& file) {
    return QStringLiteral(":/pictures/") + file;
}

// ("ButtonSearch", "active") gives ":/pictures/ButtonSearch_active.png".
QString MorphGlyphPath(const QString& button, const char* state) {
    return PicturePath(button + QLatin1Char('_') + QLatin1String(state) + QStringLiteral(".png"));
}

QString DoubleSizeName(const QString& file) {
    const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? file + QStringLiteral("@2x")
                   : file.left(dot) + QStringLiteral("@2x") + file.mid(dot);
}

QString PicturePath(const QString& file, qreal devicePixelRatio) {
    // Any ratio above 1, such as 1.5, asks for the twice-size file, and the plain path is used
    // when that resource does not exist.
    if (devicePixelRatio > 1.0) {
        const QString doubled = PicturePath(DoubleSizeName(file));
        if (QFile::exists(doubled)) {
            return doubled;
        }
    }
    return PicturePath(file);
}

QString MorphGlyphPath(const QString& button, const char* state, qreal devicePixelRatio) {
    return PicturePath(button + QLatin1Char('_') + QLatin1String(state) + QStringLiteral(".png"),
                       devicePixelRatio);
}

std::span<const int> AppIconSizes() {
    return kAppIconSizes;
}

QString AppIconPath(int size) {
    return PicturePath(QStringLiteral("tidora-%1.png").arg(size));
}

// Each file is added with its nominal size, so QIcon can pick the nearest size for each use.
QIcon AppIcon() {
    QIcon icon;
    for (int size : kAppIconSizes) {
        icon.addFile(AppIconPath(size), QSize(size, size));
    }
    return icon;
}

std::span<const PictureSpec> PictureCatalogue() {
    // Built on the first call and kept for the program's life, so the returned span stays valid.
    static const std::vector<PictureSpec> catalogue = [] {
        // PictureSpec holds only a const char*, so the generated names must outlive the catalogue.
        static std::vector<std::string> glyphNames;  // keeps the generated names alive
        glyphNames.reserve(std::size(kMorphButtons) * std::size(kGlyphStates));
        for (const MorphButton& button : kMorphButtons) {
            for (const char* state : kGlyphStates) {
                glyphNames.push_back(std::string(button.name) + "_" + state + ".png");
            }
        }
        std::vector<PictureSpec> all;
        size_t next = 0;
        // Walks the buttons and states in the same order as above, so next points at button k's
        // state s at index 3k + s; the 20 buttons give 60 glyph entries, followed by the 44
        // pictures.
        for (const MorphButton& button : kMorphButtons) {
            for (size_t i = 0; i < std::size(kGlyphStates); ++i) {
                all.push_back({glyphNames[next++].c_str(), button.width, button.height});
            }
        }
        all.insert(all.end(), std::begin(kPictures), std::end(kPictures));
        return all;
    }();
    return catalogue;
}

}  // namespace tidora
