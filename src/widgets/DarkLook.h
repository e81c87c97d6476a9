// The windows' dark look for the controls Qt draws itself.
#pragma once

#include <QColor>
#include <QString>

class QAbstractScrollArea;

namespace tidora {

// Scroll bars drawn with colours alone, no pictures: a near-black track, a charcoal handle that
// turns steel blue under the mouse and navy while dragged, no arrow buttons. Apply it to a
// window (setStyleSheet) and every scroll bar and scroll-area corner inside takes it.
QString DarkScrollBarStyleSheet();

// The same sheet on the two scroll bars of one area only. A sheet on a whole window makes Qt
// draw every control in it through the style-sheet style, which paints line edits and check
// boxes set up by palette otherwise (white boxes without their text); this leaves them alone.
void ApplyDarkScrollBars(QAbstractScrollArea& area);

namespace dark {
inline const QColor kScrollTrack(17, 18, 22);
inline const QColor kScrollHandle(74, 78, 88);
inline const QColor kScrollHandleHot(110, 150, 210);
inline const QColor kScrollHandleDragged(44, 86, 168);
inline const QColor kScrollHandleDisabled(40, 42, 48);
}  // namespace dark

}  // namespace tidora
