// Loads every picture of the windows through the compiled-in resources, the way the windows load
// them, and writes them out as PNG files for a person to look at:
//
//   <out>/pictures/<name>.png        every still picture, also the "@2x" ones
//   <out>/frames/<name>_<nn>.png     every frame of every animation, also the "@2x" ones
//   <out>/contact-sheet.png          all of them, labelled and magnified, plus the pieces
//                                    assembled the way the windows put them together
//   <out>/contact-sheet@2x.png       the same from the twice-size pictures, assembled on a
//                                    canvas with a device pixel ratio of 2
//
// Exits with 1, listing the faults, when a picture is missing, does not decode, has another size
// than the windows' layout needs, is not in the format its name says, when its twice-size file
// is missing, not exactly twice its size, not read at a device pixel ratio of 2 or has other
// frames, when the shield is not clear around it or a red line crosses the search summary's place
// on the lower band, when an application icon is missing or has another size, or when a picture
// is compiled in that the catalogue does not know.
//
// Usage: picture_gallery <output folder>   (QT_QPA_PLATFORM=offscreen works without a display)

#include <QDir>
#include <QDirIterator>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMovie>
#include <QPainter>
#include <QSet>
#include <cstdio>
#include <map>
#include <vector>

#include "resources/Pictures.h"

namespace {

struct Loaded {
    QString file;  // the plain picture's name, also for a twice-size picture
    QSize size;
    std::vector<QImage> frames;  // one for a still picture
    int delayMs = 0;             // animations only
};

QString baseName(const QString& file) {
    return file.left(file.lastIndexOf(QLatin1Char('.')));
}

QByteArray expectedFormat(const QString& file) {
    if (file.endsWith(QLatin1String(".jpg")))
        return "jpeg";
    if (file.endsWith(QLatin1String(".gif")))
        return "gif";
    if (file.endsWith(QLatin1String(".png")))
        return "png";
    return {};
}

// Button pictures may be drawn with the colour of their bottom-left pixel left out; that pixel
// must be the black of the windows, or a colour inside the button would vanish.
bool isButtonPicture(const QString& file) {
    static const QStringList suffixes = {QStringLiteral("_up.png"),
                                         QStringLiteral("_active.png"),
                                         QStringLiteral("_down.png"),
                                         QStringLiteral("VideragButton.png"),
                                         QStringLiteral("VideragButtonActrive.png"),
                                         QStringLiteral("StopButton.png")};
    for (const QString& suffix : suffixes) {
        if (file.endsWith(suffix))
            return true;
    }
    return false;
}

// Loads `file` (the plain picture's name, or its twice-size name when `zoom` is 2) and checks it
// is `size` times `zoom`.
// Pictures that stand on the coloured bands: clear in the corners of every frame, so that no
// dark square shows around them.
bool isClearOutside(const QString& plainFile) {
    return plainFile == QLatin1String("ShowOrHintVideraNode.gif");
}

bool clearInCorners(const QImage& frame) {
    const int right = frame.width() - 1;
    const int bottom = frame.height() - 1;
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(right, 0), QPoint(0, bottom), QPoint(right, bottom)}) {
        if (qAlpha(frame.pixel(corner)) != 0)
            return false;
    }
    return true;
}

// The search summary stands on the middle of the lower band (its text box lies at 70..535 x
// 6..22 of the band); no accent line may run through it.
bool accentLineCrossesSummary(const QString& plainFile, const QImage& band, int zoom) {
    if (plainFile != QLatin1String("BackDownImage.jpg"))
        return false;
    const QRect summary(QPoint(60 * zoom, 4 * zoom), QPoint(600 * zoom, 24 * zoom - 1));
    for (int y = summary.top(); y <= summary.bottom(); ++y) {
        for (int x = summary.left(); x <= summary.right(); ++x) {
            const QRgb pixel = band.pixel(x, y);
            if (qRed(pixel) - std::max(qGreen(pixel), qBlue(pixel)) > 60)
                return true;
        }
    }
    return false;
}

bool load(const QString& plainFile, QSize size, int zoom, Loaded& out, QStringList& faults) {
    const QString file = zoom == 1 ? plainFile : tidora::DoubleSizeName(plainFile);
    const QString path = tidora::PicturePath(file);
    const QSize expected = size * zoom;
    out.file = plainFile;
    out.size = expected;
    auto fault = [&](const QString& what) {
        faults << file + QLatin1String(": ") + what;
        return false;
    };

    const QByteArray format = expectedFormat(file);
    if (format.isEmpty())
        return fault(QStringLiteral("unknown extension"));
    QImageReader reader(path);
    if (!reader.canRead())
        return fault(QStringLiteral("missing or unreadable: ") + reader.errorString());
    if (reader.format() != format) {
        return fault(QStringLiteral("is %1, the name says %2")
                         .arg(QString::fromLatin1(reader.format()), QString::fromLatin1(format)));
    }

    if (format != "gif") {
        const QImage image = reader.read();
        if (image.isNull())
            return fault(QStringLiteral("does not decode: ") + reader.errorString());
        if (image.size() != expected) {
            return fault(QStringLiteral("is %1 x %2, needs %3 x %4")
                             .arg(image.width())
                             .arg(image.height())
                             .arg(expected.width())
                             .arg(expected.height()));
        }
        if (isButtonPicture(file) && image.pixel(0, image.height() - 1) != qRgb(0, 0, 0)) {
            return fault(QStringLiteral("bottom-left pixel is not black"));
        }
        if (accentLineCrossesSummary(plainFile, image, zoom))
            return fault(QStringLiteral("a red line runs where the search summary stands"));
        if (image.devicePixelRatio() != zoom) {
            return fault(QStringLiteral("is read at a device pixel ratio of %1, not %2")
                             .arg(image.devicePixelRatio())
                             .arg(zoom));
        }
        out.frames.push_back(image);
        return true;
    }

    QMovie movie(path);
    if (!movie.isValid())
        return fault(QStringLiteral("QMovie cannot play it"));
    const int count = movie.frameCount();
    if (count < 2)
        return fault(QStringLiteral("has %1 frame(s); an animation needs two or more").arg(count));
    for (int i = 0; i < count; ++i) {
        if (!movie.jumpToFrame(i))
            return fault(QStringLiteral("frame %1 does not decode").arg(i));
        const QImage frame = movie.currentImage();
        if (frame.size() != expected) {
            return fault(QStringLiteral("frame %1 is %2 x %3, needs %4 x %5")
                             .arg(i)
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(expected.width())
                             .arg(expected.height()));
        }
        if (frame.devicePixelRatio() != zoom) {
            return fault(QStringLiteral("frame %1 is read at a device pixel ratio of %2, not %3")
                             .arg(i)
                             .arg(frame.devicePixelRatio())
                             .arg(zoom));
        }
        if (isClearOutside(plainFile) && !clearInCorners(frame))
            return fault(QStringLiteral("frame %1 is not clear in its corners").arg(i));
        if (i == 0)
            out.delayMs = movie.nextFrameDelay();
        out.frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
    }
    if (out.delayMs <= 0)
        return fault(QStringLiteral("has no frame delay"));
    return true;
}

// ------------------------------------------------------------------ contact sheet

const QColor kSheet(38, 40, 46);
const QColor kLabel(200, 206, 216);
const QColor kFrame(84, 88, 98);

QFont uiFont(int pixels, bool bold = false) {
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Pictures side by side, magnified without smoothing, each on black inside a thin frame that
// shows its bounds, with a label underneath.
QImage tile(const std::vector<QImage>& images, int zoom, const QString& label) {
    const int gap = 6;
    int width = 0, height = 0;
    for (const QImage& image : images) {
        width += image.width() * zoom + 2 + gap;
        height = std::max(height, image.height() * zoom + 2);
    }
    width -= gap;
    const QFont font = uiFont(11);
    const int textWidth = QFontMetrics(font).horizontalAdvance(label);
    QImage out(std::max(width, textWidth) + 4, height + 20, QImage::Format_ARGB32);
    out.fill(kSheet);
    QPainter p(&out);
    int x = 0;
    for (const QImage& image : images) {
        const QSize size = image.size() * zoom;
        p.fillRect(x, 0, size.width() + 2, size.height() + 2, kFrame);
        p.fillRect(x + 1, 1, size.width(), size.height(), Qt::black);
        p.drawImage(QRect(QPoint(x + 1, 1), size), image);
        x += size.width() + 2 + gap;
    }
    p.setFont(font);
    p.setPen(kLabel);
    p.drawText(0, height + 14, label);
    return out;
}

struct Section {
    QString title;
    std::vector<QImage> tiles;
};

QImage layOut(const std::vector<Section>& sections, int width) {
    const int margin = 16, gap = 14;
    struct Placed {
        const QImage* image;
        QPoint at;
    };
    std::vector<Placed> placed;
    std::vector<std::pair<QString, int>> titles;
    int y = margin;
    for (const Section& section : sections) {
        titles.push_back({section.title, y});
        y += 26;
        int x = margin, rowHeight = 0;
        for (const QImage& t : section.tiles) {
            if (x > margin && x + t.width() > width - margin) {
                x = margin;
                y += rowHeight + gap;
                rowHeight = 0;
            }
            placed.push_back({&t, QPoint(x, y)});
            x += t.width() + gap;
            rowHeight = std::max(rowHeight, t.height());
        }
        y += rowHeight + 2 * gap;
    }
    QImage sheet(width, y + margin, QImage::Format_ARGB32);
    sheet.fill(kSheet);
    QPainter p(&sheet);
    p.setFont(uiFont(15, true));
    p.setPen(Qt::white);
    for (const auto& [title, top] : titles)
        p.drawText(margin, top + 16, title);
    for (const Placed& item : placed)
        p.drawImage(item.at, *item.image);
    return sheet;
}

// ------------------------------------------------------------------ assembled views
// These put the pieces together the way the windows draw them, so that seams, alignment and
// the overall look can be judged.

// A black canvas of `size` logical pixels at `ratio`: the assembled views draw on it in logical
// coordinates, so twice-size pictures land at their logical size.
QImage blackCanvas(QSize size, qreal ratio) {
    QImage canvas(size * ratio, QImage::Format_ARGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::black);
    return canvas;
}

class Pictures {
public:
    explicit Pictures(const std::vector<Loaded>& loaded) {
        for (const Loaded& l : loaded)
            m_images[l.file] = l.frames.front();
    }
    const QImage& operator[](const char* file) const {
        static const QImage empty;
        auto it = m_images.find(QString::fromLatin1(file));
        return it == m_images.end() ? empty : it->second;
    }

private:
    std::map<QString, QImage> m_images;
};

enum class Bar { Collapsed, Focused, Expanded };

// An item row of the scheme tree: the bar from its pieces (a collapsed bar ends 10 pixels short
// of the right edge R), the state image and the item's text.
void drawItemRow(QPainter& p, const Pictures& pics, int left, int top, int R, Bar bar, int image,
                 const QString& text, const QColor& textColour) {
    const char* names[3][3] = {
        {"NoOpenTreeleft.png", "NoopenTreeCenter.png", "NoopenTreeright2.png"},
        {"forceNoOpenTreeleft.png", "ForceOpenTreeCenter.png", "forceNoopenTreeright.png"},
        {"OpenTreeleft.png", "OpenTreeCenter.png", "openTreeright.png"},
    };
    const auto& n = names[static_cast<int>(bar)];
    const int end = bar == Bar::Expanded ? R - 15 : R - 25;
    p.drawImage(left, top, pics[n[0]]);
    for (int x = 6; x < end + 6; ++x)
        p.drawImage(left + x, top, pics[n[1]]);
    if (end >= 0)
        p.drawImage(left + end, top, pics[n[2]]);
    const std::string icon = "Tree1ImageList1_" + std::to_string(image) + ".png";
    p.drawImage(left + 18, top + 2, pics[icon.c_str()]);
    p.setFont(uiFont(13));
    p.setPen(textColour);
    p.drawText(QRect(left + 44, top, R - 60, 23), Qt::AlignVCenter, text);
}

// A level-1 row: white, and for the caption row the band in each of the three columns.
void drawRuleRow(QPainter& p, const Pictures& pics, int left, int top, const int widths[3],
                 const QStringList& texts, bool caption) {
    int x = left;
    for (int column = 0; column < 3; ++column) {
        const int R = widths[column];
        p.save();
        p.setClipRect(x, top, R, 23);
        p.fillRect(x, top, R, 23, Qt::white);
        if (caption) {
            for (int cx = 5; cx < R - 1; ++cx)
                p.drawImage(x + cx, top, pics["Image1.png"]);
            p.drawImage(x + R - (column == 2 ? 2 : 1), top, pics["Image2.png"]);
        }
        p.setFont(uiFont(13));
        p.setPen(Qt::black);
        p.drawText(QRect(x + (column == 0 ? 24 : 6), top, R - 10, 23), Qt::AlignVCenter,
                   texts.value(column));
        p.restore();
        x += R;
    }
}

QImage schemeWindow(const Pictures& pics, qreal ratio) {
    QImage w = blackCanvas({750, 450}, ratio);
    QPainter p(&w);
    p.drawImage(45, 10, pics["BackUPImage.jpg"]);
    p.drawImage(45, 335, pics["BackDownImage.jpg"]);
    p.drawImage(11, 11, pics["BackButton_up.png"]);
    p.drawImage(560, 54, pics["ButtonNewSCFA_active.png"]);
    p.drawImage(610, 55, pics["buttonDelSCFA_up.png"]);
    p.drawImage(623, 356, pics["ButtonSearch_up.png"]);

    const int left = 30, top = 72, width = 670;
    const QColor silver(192, 192, 192);
    drawItemRow(p, pics, left, top, width, Bar::Collapsed, 0, QStringLiteral("临时文件"), silver);
    drawItemRow(p, pics, left, top + 23, width, Bar::Expanded, 2, QStringLiteral("日志文件"),
                QColor(0, 0, 255));
    const int widths[3] = {width / 3, width - width / 3 - 90, 90};
    drawRuleRow(p, pics, left, top + 46, widths,
                {QStringLiteral("全部或部分文件名"), QStringLiteral("在这里寻找"),
                 QStringLiteral("包含子文件夹")},
                true);
    drawRuleRow(p, pics, left, top + 69, widths,
                {QStringLiteral("*.log"), QStringLiteral("本地硬盘"), QStringLiteral("是")}, false);
    drawRuleRow(p, pics, left, top + 92, widths,
                {QStringLiteral("*.old"), QStringLiteral("%WinDir%\\"), QStringLiteral("否")},
                false);
    drawItemRow(p, pics, left, top + 115, width, Bar::Focused, 1, QStringLiteral("浏览器缓存"),
                silver);
    drawItemRow(p, pics, left, top + 138, width, Bar::Collapsed, 1, QStringLiteral("回收站"),
                silver);
    p.drawImage(left + width + 8, top + 260 - 20 - 25, pics["SeleAll_up.png"]);
    p.drawImage(left + width + 8, top + 260 - 20, pics["fsel_active.png"]);
    return w;
}

QImage mainWindow(const Pictures& pics, qreal ratio) {
    QImage w = blackCanvas({750, 450}, ratio);
    QPainter p(&w);
    p.drawImage(45, 65, pics["BackUPImage.jpg"]);
    p.drawImage(45, 300, pics["BackDownImage.jpg"]);
    p.drawImage(45, 105, pics["OptrionButton_up.png"]);
    const int gridLeft = 75, gridTop = 156, selected = 1;
    p.setFont(uiFont(12));
    for (int column = 0; column < 5; ++column) {
        const int x = gridLeft + column * 120;
        p.drawImage(x + 36, gridTop - 1, pics["Noselect.png"]);
        p.setPen(QColor(192, 192, 192));
        p.drawText(QRect(x, gridTop + 50 + 15 - 3, 120, 16), Qt::AlignHCenter,
                   QStringLiteral("新建清理方案 (%1)").arg(column + 1));
    }
    const int slot = gridLeft + selected * 120;
    p.fillRect(slot, gridTop, 120, 50, Qt::black);
    p.drawImage(slot + 36, gridTop - 1, pics["StringGrid1SelBmp.png"]);
    p.drawImage(slot + 6, gridTop - 18, pics["backgroundUPImage.png"]);
    p.drawImage(slot + 6, gridTop + 42, pics["BackgroundDownImage.png"]);
    p.drawImage(650, 265, pics["PreviousPageMorphButton_up.png"]);
    p.drawImage(680, 265, pics["NextPageMorphButton_active.png"]);
    p.drawImage(618, 336, pics["NewKqsFileButton_up.png"]);
    p.fillRect(0, 449, 300, 1, QColor(255, 0, 0));
    return w;
}

QImage logList(const Pictures& pics, const Loaded& pointer, const Loaded& clock, qreal ratio) {
    QImage w = blackCanvas({620, 210}, ratio);
    QPainter p(&w);
    p.drawImage(0, 0, clock.frames.front());
    p.setFont(uiFont(13));
    p.setPen(Qt::white);
    p.drawText(23, 17, QStringLiteral("正在搜集清理信息，请等待..."));
    p.setFont(uiFont(12));
    const QColor ink(233, 239, 245);
    const int listTop = 30;
    const QStringList lines = {QStringLiteral("16:42:09  搜索文件夹 C:\\ 已完成"),
                               QStringLiteral("16:42:11  正在搜索文件夹  D:\\"),
                               QStringLiteral("准备搜索文件夹 E:\\")};
    for (int i = 0; i < lines.size(); ++i) {
        const int top = listTop + i * 25;
        if (i == 0)
            p.drawImage(0, top + 2, pics["OkImage.png"]);
        if (i == 1)
            p.drawImage(0, top + 4, pointer.frames.front());
        if (i == 2)
            p.drawImage(3, top + 6, pics["ListBoxLists.png"]);
        p.setPen(ink);
        p.drawText(20, top + 5 + 12, lines[i]);
    }
    const int cleanTop = 115;
    p.drawImage(0, cleanTop, pics["Image3.png"]);
    p.setFont(uiFont(13));
    p.setPen(Qt::white);
    p.drawText(38, cleanTop + 21, QStringLiteral("清理记录："));
    p.setFont(uiFont(12));
    p.drawImage(3, cleanTop + 42 + 6, pics["ListBoxLists.png"]);
    p.setPen(ink);
    p.drawText(20, cleanTop + 42 + 17, QStringLiteral("16:43:20  开始清理  进度"));
    p.fillRect(170, cleanTop + 42 + 4, 200, 13, Qt::black);
    p.fillRect(170, cleanTop + 42 + 4, 120, 13, QColor(255, 124, 88));
    p.drawImage(0, cleanTop + 67 + 6, pics["StopButton.png"]);
    return w;
}

// The lower band of the scheme window after a search, as the window places its pieces: the
// shield of held-back results, the summary text and the delete button. The band's accent line
// must stay clear of the text.
QImage resultsSummary(const Pictures& pics, const Loaded& shield, qreal ratio) {
    QImage w = blackCanvas({700, 57}, ratio);
    QPainter p(&w);
    const QPoint band(20, 10);
    p.drawImage(band, pics["BackDownImage.jpg"]);
    p.drawImage(band + QPoint(47, 3), shield.frames[shield.frames.size() / 2]);
    p.setFont(uiFont(12));
    p.setPen(Qt::white);
    p.drawText(QRect(band + QPoint(70, 6), QSize(470, 16)), Qt::AlignVCenter,
               QStringLiteral("共找到 1204 个文件，86.3 MB；3 个文件已被阻止删除"));
    p.drawImage(band + QPoint(659 - 70, 3), pics["DelButton_up.png"]);
    return w;
}

// Every picture in its section, and the assembled views when nothing is missing. `ratio` is 1
// for the plain pictures and 2 for the twice-size ones, which are shown at half the zoom.
std::vector<Section> sheetSections(const std::vector<Loaded>& loaded, int ratio, bool complete) {
    std::vector<Section> sections(4);
    const QString twice = ratio == 1 ? QString() : QStringLiteral(", twice the size");
    const int zoom = ratio == 1 ? 3 : 2;
    sections[0].title =
        QStringLiteral("Morph button glyphs: up, active, down (x%1%2)").arg(zoom).arg(twice);
    sections[1].title = QStringLiteral("Pictures (x%1; bands x1%2)").arg(zoom).arg(twice);
    sections[2].title = QStringLiteral("Animations: every frame (x%1%2)").arg(zoom + 1).arg(twice);
    sections[3].title =
        QStringLiteral("Assembled as the windows draw them (device pixels%1)").arg(twice);
    const Loaded* pointer = nullptr;
    const Loaded* clock = nullptr;
    const Loaded* shield = nullptr;
    for (size_t i = 0; i < loaded.size(); ++i) {
        const Loaded& l = loaded[i];
        const QString size = QStringLiteral("  %1 x %2").arg(l.size.width()).arg(l.size.height());
        if (l.file.endsWith(QLatin1String("_up.png"))) {
            std::vector<QImage> set = {l.frames.front()};
            for (size_t j = i + 1; j < loaded.size() && j <= i + 2; ++j) {
                if (baseName(loaded[j].file).startsWith(baseName(l.file).chopped(2))) {
                    set.push_back(loaded[j].frames.front());
                }
            }
            sections[0].tiles.push_back(tile(set, zoom, baseName(l.file).chopped(3) + size));
        } else if (l.file.endsWith(QLatin1String("_active.png")) ||
                   l.file.endsWith(QLatin1String("_down.png"))) {
            continue;
        } else if (l.frames.size() > 1) {
            sections[2].tiles.push_back(
                tile(l.frames, zoom + 1,
                     l.file + size +
                         QStringLiteral(", %1 frames, %2 ms").arg(l.frames.size()).arg(l.delayMs)));
            if (l.file == QLatin1String("ZhiZengGif.gif"))
                pointer = &l;
            if (l.file == QLatin1String("clockgif.gif"))
                clock = &l;
            if (isClearOutside(l.file))
                shield = &l;
        } else {
            const int pictureZoom = l.size.width() > 200 ? 1 : zoom;
            sections[1].tiles.push_back(tile(l.frames, pictureZoom, baseName(l.file) + size));
        }
    }
    if (complete && pointer && clock && shield) {
        const Pictures pics(loaded);
        sections[3].tiles.push_back(
            tile({mainWindow(pics, ratio)}, 1, QStringLiteral("main window")));
        sections[3].tiles.push_back(
            tile({schemeWindow(pics, ratio)}, 1, QStringLiteral("scheme window, one item open")));
        sections[3].tiles.push_back(tile({logList(pics, *pointer, *clock, ratio)}, 1,
                                         QStringLiteral("search and cleanup log")));
        sections[3].tiles.push_back(tile({resultsSummary(pics, *shield, ratio)}, 1,
                                         QStringLiteral("results: the summary on the lower band")));
    }
    return sections;
}

// The application icon at each compiled-in size: square, of that size, with an alpha channel.
std::vector<QImage> loadAppIcons(QStringList& faults, QSet<QString>& known) {
    std::vector<QImage> icons;
    for (int size : tidora::AppIconSizes()) {
        const QString path = tidora::AppIconPath(size);
        known.insert(QFileInfo(path).fileName());
        QImageReader reader(path);
        const QImage icon = reader.read();
        if (icon.isNull()) {
            faults << path + QStringLiteral(": missing or unreadable: ") + reader.errorString();
        } else if (icon.size() != QSize(size, size) || !icon.hasAlphaChannel()) {
            faults << path + QStringLiteral(": is %1 x %2%3, needs %4 x %4 with alpha")
                                 .arg(icon.width())
                                 .arg(icon.height())
                                 .arg(icon.hasAlphaChannel() ? "" : " without alpha")
                                 .arg(size);
        } else {
            icons.push_back(icon);
        }
    }
    if (tidora::AppIcon().availableSizes().size() != static_cast<qsizetype>(icons.size()))
        faults << QStringLiteral("the application icon does not offer every size");
    return icons;
}

void writeFrames(const QDir& out, const Loaded& l, const QString& name) {
    if (l.frames.size() == 1) {
        l.frames.front().save(out.filePath(QStringLiteral("pictures/") + name + ".png"));
        return;
    }
    for (size_t i = 0; i < l.frames.size(); ++i) {
        l.frames[i].save(out.filePath(
            QStringLiteral("frames/%1_%2.png").arg(name).arg(i, 2, 10, QLatin1Char('0'))));
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: picture_gallery <output folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    tidora::InitPictures();
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(out.filePath(QStringLiteral("pictures"))) ||
        !QDir().mkpath(out.filePath(QStringLiteral("frames")))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 2;
    }

    QStringList faults;
    std::vector<Loaded> loaded;
    std::vector<Loaded> doubled;
    QSet<QString> known;
    for (const tidora::PictureSpec& spec : tidora::PictureCatalogue()) {
        const QString file = QString::fromLatin1(spec.file);
        const QString doubleFile = tidora::DoubleSizeName(file);
        if (known.contains(file))
            faults << file + QStringLiteral(": listed twice");
        known.insert(file);
        known.insert(doubleFile);
        const QSize size(spec.width, spec.height);
        Loaded plain;
        if (load(file, size, 1, plain, faults))
            loaded.push_back(plain);
        Loaded twice;
        if (!load(file, size, 2, twice, faults))
            continue;
        if (!plain.frames.empty() && twice.frames.size() != plain.frames.size()) {
            faults << doubleFile + QStringLiteral(": has %1 frame(s), the plain picture %2")
                                       .arg(twice.frames.size())
                                       .arg(plain.frames.size());
        }
        if (tidora::PicturePath(file, 2.0) != tidora::PicturePath(doubleFile))
            faults << file + QStringLiteral(": a ratio of 2 does not choose the twice-size file");
        doubled.push_back(twice);
    }
    const std::vector<QImage> icons = loadAppIcons(faults, known);
    for (QDirIterator it(QStringLiteral(":/pictures")); it.hasNext();) {
        const QString file = QFileInfo(it.next()).fileName();
        if (!known.contains(file))
            faults << file + QStringLiteral(": compiled in but not catalogued");
    }

    for (const Loaded& l : loaded)
        writeFrames(out, l, baseName(l.file));
    for (const Loaded& l : doubled)
        writeFrames(out, l, baseName(tidora::DoubleSizeName(l.file)));

    const bool complete = faults.isEmpty();
    std::vector<Section> sections = sheetSections(loaded, 1, complete);
    Section iconSection{QStringLiteral("Application icon, every compiled-in size (x1)"), {}};
    for (const QImage& icon : icons)
        iconSection.tiles.push_back(tile({icon}, 1, QStringLiteral("%1 px").arg(icon.width())));
    sections.push_back(iconSection);
    const QString sheetPath = out.filePath(QStringLiteral("contact-sheet.png"));
    if (!layOut(sections, 1560).save(sheetPath))
        faults << QStringLiteral("cannot write ") + sheetPath;
    const QString doubleSheetPath = out.filePath(QStringLiteral("contact-sheet@2x.png"));
    if (!layOut(sheetSections(doubled, 2, complete), 1560).save(doubleSheetPath))
        faults << QStringLiteral("cannot write ") + doubleSheetPath;

    for (const QString& fault : faults)
        std::fprintf(stderr, "%s\n", qPrintable(fault));
    std::printf("%lld pictures checked, %lld faults; contact sheets: %s, %s\n",
                static_cast<long long>(known.size()), static_cast<long long>(faults.size()),
                qPrintable(sheetPath), qPrintable(doubleSheetPath));
    return faults.isEmpty() ? 0 : 1;
}
