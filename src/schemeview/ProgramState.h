#pragma once

// The program's state for the whole run, shared by both windows: the platform, the settings and
// the options over them, the protection rules, the open scheme, and how errors are shown. The
// windows only refer to it; it outlives them.

#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "protection/ProtectionStore.h"
#include "settings/OptionsModel.h"
#include "settings/SettingsList.h"
#include "storage/SchemeTree.h"

namespace tidora {

class Platform;

struct ProgramState {
    // `errorBox` shows an error; empty means a modal message box. Tests collect the texts.
    explicit ProgramState(Platform& platform, std::function<void(const QString&)> errorBox = {})
        : platform(platform), errorBox(std::move(errorBox)) {}
    ProgramState(const ProgramState&) = delete;
    ProgramState& operator=(const ProgramState&) = delete;

    Platform& platform;
    SettingsList settings;
    OptionsModel options{settings};
    ProtectionStore protection;
    SchemeTree scheme;
    std::function<void(const QString&)> errorBox;
    // Why the protection rules of the open scheme could not be loaded; while set, no search
    // runs, as it would not know what to leave alone.
    std::optional<std::string> protectionLoadError;
};

}  // namespace tidora
