// The windows' dark look for the controls Qt draws itself.
#pragma once

#include <QColor>
#include <QString>

class QAbstractScrollArea;

namespace tidora {

// Scroll bars drawn with colours alone, no pictures: a near-black track, a charcoal handle that
// turns steel blue under the mouse and navy while dragged, no arrow buttons. Set on a widget,
// every scroll bar and scroll-area corner inside takes it; for a window whose controls are set
// up by palette, use ApplyDarkScrollBars on its scroll areas instead.
QString DarkScrollBarStyleSheet();

// The same sheet on the two scroll bars of one area only. A sheet on a whole window makes Qt
// draw every control in it through the style-sheet style, which paints line edits set up by
// palette otherwise (white boxes without their text); this leaves them alone.
void ApplyDarkScrollBars(QAbstractScrollArea& area);

namespace dark {
inline const QColor kScrollTrack(17, 18, 22);
inline const QColor kScrollHandle(74, 78, 88);
inline const QColor kScrollHandleHot(110, 150, 210);
inline const QColor kScrollHandleDragged(44, 86, 168);
inline const QColor kScrollHandleDisabled(40, 42, 48);
}  // namespace dark

}  // namespace tidora
