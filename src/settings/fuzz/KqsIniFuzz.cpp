// Feeds arbitrary bytes to the kqs.ini reader. Whatever it reads, it writes back into a text
// that reads as the same lines, and it always holds at least the five fixed lines.

#include <cstddef>
#include <cstdint>
#include <span>

#include "settings/SettingsKeys.h"
#include "settings/SettingsList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tidora::SettingsList list;
    list.assignFileText(std::span<const std::uint8_t>(data, size));
    if (list.count() < tidora::settings::kLineCount) {
        __builtin_trap();
    }
    const auto text = list.fileText();
    tidora::SettingsList again;
    again.assignFileText(text);
    if (again.lines() != list.lines()) {
        __builtin_trap();
    }
    return 0;
}
