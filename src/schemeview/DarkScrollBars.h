#pragma once

// Scroll bars that fit the black windows: a dark groove with a grey handle, no arrow buttons.

class QAbstractScrollArea;

namespace tidora {

void ApplyDarkScrollBars(QAbstractScrollArea& area);

}  // namespace tidora
