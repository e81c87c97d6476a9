#pragma once

// A short note shown over a window for a moment: a borderless pale-green text box that removes
// itself after 1500 ms while the window stays responsive.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace tidora {

inline constexpr int kTransientMessageMilliseconds = 1500;

// `place` is in the window's coordinates; the box grows beyond it when its text needs more
// room. The box is named "TransientMessage".
QLabel* ShowTransientMessage(QWidget* window, const QString& text, const QRect& place);

}  // namespace tidora
