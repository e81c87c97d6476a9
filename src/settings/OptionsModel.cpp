/*
 * Implements the options model. Public setters change one field and then call private *Changed
 * helpers, which write the matching settings lines and apply the knock-on effects. notify runs the
 * view's handler last. methodChanged and emptyRecycleBinChanged call each other, but each leaves
 * method_ and emptyRecycleBin_ consistent, so the chain ends after one round. The free *Setting
 * functions read the list directly and do not depend on any model's fields.
 */
#include "settings/OptionsModel.h"

#include "settings/SettingsKeys.h"

namespace tidora {

using namespace settings;

void OptionsModel::applyLoadedLines() {
    const std::string& method = settings_.line(kDeletionMethodLine);
    if (method == kRecycleBinLine) {
        selectDeletionMethod(DeletionMethod::RecycleBin);
    } else if (method == kDirectDeletionLine) {
        // The tick goes first: ticking selects direct deletion itself, and selecting it then
        // writes line 2 back from the box in its canonical form.
        setEmptyRecycleBin(settings_.line(kEmptyRecycleBinLine) == kEmptyRecycleBinOnLine);
        selectDeletionMethod(DeletionMethod::Direct);
    }
    // Line 4 keeps its loaded text until the save at close rebuilds it.
    separateThreadWalk_ = SeparateThreadWalkSetting(settings_);
    notify();
}

void OptionsModel::applySystemIconsLine() {
    systemIcons_ = SystemIconsSetting(settings_);
    systemIconsChanged();
    notify();
}

void OptionsModel::selectDeletionMethod(DeletionMethod method) {
    if (method == DeletionMethod::None || method == method_) {
        return;
    }
    method_ = method;
    methodChanged();
    notify();
}

void OptionsModel::setEmptyRecycleBin(bool checked) {
    if (checked == emptyRecycleBin_) {
        return;
    }
    emptyRecycleBin_ = checked;
    emptyRecycleBinChanged();
    notify();
}

void OptionsModel::pressEmptyRecycleBinCaption() {
    // Selecting direct deletion first means that, from the recycle-bin state, methodChanged runs
    // before the box turns on. From direct deletion, only the box toggles.
    selectDeletionMethod(DeletionMethod::Direct);
    setEmptyRecycleBin(!emptyRecycleBin_);
}

void OptionsModel::setSystemIcons(bool checked) {
    if (checked == systemIcons_) {
        return;
    }
    systemIcons_ = checked;
    systemIconsChanged();
    notify();
}

void OptionsModel::setSeparateThreadWalk(bool checked) {
    if (checked == separateThreadWalk_) {
        return;
    }
    separateThreadWalk_ = checked;
    notify();
}

bool OptionsModel::protectionActive() const {
    return ProtectionActiveSetting(settings_);
}

void OptionsModel::setProtectionActive(bool active) {
    // There is no equality check here, so the line is rewritten and the handler runs even when the
    // state does not change.
    settings_.setLine(kProtectionLine, active ? kProtectionOnLine : kProtectionOffLine);
    notify();
}

Status OptionsModel::saveAtClose(Platform& platform) {
    settings_.setLine(kSeparateThreadLine,
                      separateThreadWalk_
                          ? std::string(kSeparateThreadKey) + kSeparator + BootStamp(platform)
                          : std::string(kSeparateThreadOffLine));
    return settings_.save(platform);
}

void OptionsModel::methodChanged() {
    emptyRecycleBinEnabled_ = method_ == DeletionMethod::Direct;
    if (method_ == DeletionMethod::Direct) {
        settings_.setLine(kDeletionMethodLine, kDirectDeletionLine);
    } else {
        settings_.setLine(kDeletionMethodLine, kRecycleBinLine);
        settings_.setLine(kEmptyRecycleBinLine, kEmptyRecycleBinOffLine);
        // This is cleared directly rather than through setEmptyRecycleBin, so notify runs once
        // from the public caller and not again here.
        emptyRecycleBin_ = false;
    }
    emptyRecycleBinChanged();
}

void OptionsModel::emptyRecycleBinChanged() {
    if (!emptyRecycleBin_) {
        settings_.setLine(kEmptyRecycleBinLine, kEmptyRecycleBinOffLine);
        return;
    }
    settings_.setLine(kEmptyRecycleBinLine, kEmptyRecycleBinOnLine);
    // Emptying the bin only makes sense when files do not go there.
    if (method_ != DeletionMethod::Direct) {
        // method_ is set before methodChanged, so the call back into this function sees Direct and
        // stops instead of recursing.
        method_ = DeletionMethod::Direct;
        methodChanged();
    }
}

void OptionsModel::systemIconsChanged() {
    settings_.setLine(kSystemIconsLine, systemIcons_ ? kSystemIconsOnLine : kSystemIconsOffLine);
}

void OptionsModel::notify() {
    if (changed_) {
        changed_();
    }
}

DeletionMethod DeletionMethodSetting(const SettingsList& settings) {
    const std::string& line = settings.line(kDeletionMethodLine);
    if (line == kDirectDeletionLine) {
        return DeletionMethod::Direct;
    }
    // Any other text, an empty line included, reads as None.
    return line == kRecycleBinLine ? DeletionMethod::RecycleBin : DeletionMethod::None;
}

bool EmptyRecycleBinSetting(const SettingsList& settings) {
    return settings.line(kEmptyRecycleBinLine) == kEmptyRecycleBinOnLine &&
           DeletionMethodSetting(settings) == DeletionMethod::Direct;
}

bool SystemIconsSetting(const SettingsList& settings) {
    return settings.line(kSystemIconsLine) == kSystemIconsOnLine;
}

bool SeparateThreadWalkSetting(const SettingsList& settings) {
    const std::string& line = settings.line(kSeparateThreadLine);
    // Any non-empty line other than the Off text counts as on, so the key-plus-stamp line that
    // saveAtClose writes reads as true.
    return !line.empty() && line != kSeparateThreadOffLine;
}

bool ProtectionActiveSetting(const SettingsList& settings) {
    return settings.line(kProtectionLine) == kProtectionOnLine;
}

}  // namespace tidora
