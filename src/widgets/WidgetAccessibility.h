// What assistive technology learns about the painted controls: a morph button is a button that
// can be pressed, named by its accessible name or else its hint (tool tip); a status progress
// panel is a progress bar named by its text, whose value is its position.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace tidora {

// Registers the interfaces with Qt's accessibility. The controls call it themselves when they
// are made; calling it again does no harm.
void InstallWidgetAccessibility();

// The factory Qt asks for each object; null for anything that is not one of these controls.
QAccessibleInterface* WidgetAccessibleFactory(const QString& key, QObject* object);

}  // namespace tidora
