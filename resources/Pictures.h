// The pictures of both windows, compiled into the program as Qt resources.
//
// Every picture lives under the resource prefix ":/pictures/" and is named after the control that
// shows it. A morph button has three glyphs, "<button>_up.png", "<button>_active.png" and
// "<button>_down.png"; an image list has one file per index, "<list>_<index>.png". The decoration
// bands are JPEG, the three busy pictures animated GIF, everything else PNG.
#pragma once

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

struct PictureSpec {
    const char* file;  // file name under ":/pictures/"
    int width;         // the size the windows' layout relies on
    int height;
};

// Every picture the windows load, with its size.
std::span<const PictureSpec> PictureCatalogue();

}  // namespace tidora
