#pragma once

// The scheme catalogue of the main window: the grid of scheme files of the Program folder with
// its paging, selection panel, highlight strips, new/rename/delete, and opening a scheme. Its
// controls are children of the main window, placed where the main window's layout puts them.

#include <QObject>
#include <string>

class QWidget;

namespace tidora {

class Platform;

class SchemeCatalogue : public QObject {
    Q_OBJECT

public:
    SchemeCatalogue(Platform& platform, QWidget* mainWindow);
    ~SchemeCatalogue() override;

    // Lists the schemes of the Program folder again (every activation of the main window).
    void ListSchemes();

    // The options panel covers the catalogue while it is open.
    void setCoveredByOptions(bool covered);

signals:
    // The user opens a scheme: its full path (code page 936) and its name for the caption.
    void openScheme(const std::string& path, const QString& name);
    // A transient message over the main window (text, width, left, top, height).
    void transientMessage(const QString& text, int width, int left, int top, int height);
};

}  // namespace tidora
