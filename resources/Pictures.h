// The pictures of both windows, compiled into the program as Qt resources.
//
// Every picture lives under the resource prefix ":/pictures/" and is named after the control that
// shows it. A morph button has three glyphs, "<button>_up.png", "<button>_active.png" and
// "<button>_down.png"; an image list has one file per index, "<list>_<index>.png". The decoration
// bands are JPEG, the three busy pictures animated GIF, everything else PNG.
//
// Every picture also exists at twice its size as "<name>@2x.<ext>", drawn by the same script,
// for screens with a device pixel ratio of 2. The application icon is compiled in as
// "tidora-<size>.png".
#pragma once

#include <QIcon>
#include <QString>
#include <span>

namespace tidora {

// Registers the compiled-in pictures with Qt's resource system. The library is static, so this
// must run once before the first picture is loaded (calling it again does no harm).
void InitPictures();

// ":/pictures/" + file, e.g. PicturePath("ButtonSearch_up.png").
QString PicturePath(const QString& file);

// The three glyph files of a morph button, e.g. MorphGlyphPath("ButtonSearch", "active").
QString MorphGlyphPath(const QString& button, const char* state);

// The same for a screen of `devicePixelRatio` (a widget's devicePixelRatioF()): above 1, the
// twice-size picture. Qt reads the "@2x" in the name and gives what it loads from it (QImage,
// QPixmap, every QMovie frame) a device pixel ratio of 2, so it draws at the plain picture's
// size, sharp. QIcon(PicturePath(file)) finds the twice-size picture by itself.
QString PicturePath(const QString& file, qreal devicePixelRatio);
QString MorphGlyphPath(const QString& button, const char* state, qreal devicePixelRatio);

// The name of a picture's twice-size file: "Foo.png" gives "Foo@2x.png".
QString DoubleSizeName(const QString& file);

struct PictureSpec {
    const char* file;  // file name under ":/pictures/"
    int width;         // the size the windows' layout relies on
    int height;
};

// Every picture the windows load, with its size (the twice-size files are not listed).
std::span<const PictureSpec> PictureCatalogue();

// The sizes at which the application icon is compiled in, and where: ":/pictures/tidora-16.png".
std::span<const int> AppIconSizes();
QString AppIconPath(int size);
// The application icon at every compiled-in size, for the windows' icon and the taskbar.
QIcon AppIcon();

}  // namespace tidora
