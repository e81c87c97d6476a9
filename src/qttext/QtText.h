#pragma once

// The window edge of the program's texts: code page 936 bytes in the core, QString in Qt.

#include <QString>
#include <string>
#include <string_view>

#include "text/Encoding.h"

namespace tidora {

inline QString ToQString(std::string_view cp936) {
    return QString::fromStdU16String(Cp936ToUtf16(cp936));
}

// Unicode from a control back to program text; a text that cannot be converted reads as empty.
inline std::string ToCp936(const QString& text) {
    return Utf16ToCp936(text.toStdU16String()).value_or(std::string());
}

}  // namespace tidora
