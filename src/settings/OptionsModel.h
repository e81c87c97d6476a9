#pragma once

// The option controls of the options panel without the windows: each setter behaves like the
// control it stands for, writes its line of the settings list at once and carries the knock-on
// effects on the other options. The panel binds its check boxes and option buttons to it.
//
// A change handler runs only when a control's state changes, as with the controls themselves:
// selecting the method already selected, or setting a check box to the state it has, does
// nothing.

#include <functional>

#include "settings/SettingsList.h"

namespace tidora {

enum class DeletionMethod { None, Direct, RecycleBin };

class OptionsModel {
public:
    explicit OptionsModel(SettingsList& settings) : settings_(settings) {}

    // Called after any option changed, so that a view can refresh its controls.
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

    // Applies the loaded lines 1, 2 and 4 at start-up, in the order that keeps lines 1 and 2
    // consistent: the recycle bin forces empty-recycle-bin off, direct deletion keeps it.
    void applyLoadedLines();

    // Applies line 3 once, when the scheme window is created: sets the check box from the line
    // and then runs its handler whatever the result, so the line is rewritten in its canonical
    // form and the icon lists can be installed.
    void applySystemIconsLine();

    // --- Deletion-method page ----------------------------------------------------------------

    DeletionMethod deletionMethod() const { return method_; }
    // Selecting the recycle bin clears empty-recycle-bin; selecting `None` is not possible.
    void selectDeletionMethod(DeletionMethod method);

    bool emptyRecycleBin() const { return emptyRecycleBin_; }
    // The check box and its caption are usable only with direct deletion, or before any
    // method is chosen.
    bool emptyRecycleBinEnabled() const { return emptyRecycleBinEnabled_; }
    // Ticking it selects direct deletion.
    void setEmptyRecycleBin(bool checked);
    // A press on the box's caption: the focus moves to the direct-deletion button, which
    // selects it, and the box toggles.
    void pressEmptyRecycleBinCaption();

    // --- Other-settings page -----------------------------------------------------------------

    bool systemIcons() const { return systemIcons_; }
    void setSystemIcons(bool checked);

    // Writes nothing now; line 4 is rebuilt from it by prepareForSave.
    bool separateThreadWalk() const { return separateThreadWalk_; }
    void setSeparateThreadWalk(bool checked);

    // --- Protection page ---------------------------------------------------------------------

    // Read from line 0 every time, never cached.
    bool protectionActive() const;
    void setProtectionActive(bool active);
    void toggleProtection() { setProtectionActive(!protectionActive()); }

    // Saves the settings when the main window closes: line 4 is rebuilt first (the key and the
    // current boot stamp while the separate-thread walk is on, otherwise the Off line), then the
    // whole list is written.
    Status saveAtClose(Platform& platform);

private:
    void methodChanged();
    void emptyRecycleBinChanged();
    void systemIconsChanged();
    void notify();

    SettingsList& settings_;
    std::function<void()> changed_;
    DeletionMethod method_ = DeletionMethod::None;
    bool emptyRecycleBin_ = false;
    bool emptyRecycleBinEnabled_ = true;
    bool systemIcons_ = false;
    bool separateThreadWalk_ = false;
};

// How other parts of the program read a setting from the list: each line recognised only when
// it equals its exact text.
DeletionMethod DeletionMethodSetting(const SettingsList& settings);
bool EmptyRecycleBinSetting(const SettingsList& settings);
bool SystemIconsSetting(const SettingsList& settings);
bool SeparateThreadWalkSetting(const SettingsList& settings);
bool ProtectionActiveSetting(const SettingsList& settings);

}  // namespace tidora
