#pragma once

// The program's icon for both windows and the taskbar.

#include <QIcon>

namespace tidora {

// The application icon at the sizes compiled in (16, 32, 48 and 256 pixels); a size that is not
// compiled in is left out, and with none the icon is empty.
QIcon ProgramIcon();

}  // namespace tidora
