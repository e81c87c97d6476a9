// Feeds arbitrary names to the reading of a trash's info folder while it is emptied: a record's
// name decides which entry of the files folder is removed, so it must never name anything but
// one entry inside that folder.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/posix/Trash.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view record(reinterpret_cast<const char*>(data), size);
    const auto name = tidora::posix::TrashedNameOfRecord(record);
    if (!name) {
        return 0;
    }
    if (name->empty() || *name == "." || *name == ".." ||
        name->find_first_of(std::string_view("/\0", 2)) != std::string::npos ||
        *name + ".trashinfo" != record) {
        __builtin_trap();
    }
    return 0;
}
