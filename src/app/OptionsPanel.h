#pragma once

// OptrionPanel: the options panel of the main window. Four pages stepped through in a cycle
// (deletion method, protection rules, environment directories, other settings); every option
// control forwards to the OptionsModel and mirrors its state back, so the knock-on rules between
// the options live in the model alone.

#include <QHash>
#include <QWidget>
#include <memory>

#include "protection/ProtectionRuleList.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStandardItemModel;
class QTextEdit;
class QTreeView;

namespace tidora {

class OptionsModel;
class Platform;
class ProtectionRuleModel;
class SettingsList;
class TepMorphButton;

class OptionsPanel : public QWidget {
    Q_OBJECT

public:
    // The four pages, by their titles' captions.
    static const QString kDeletionPage;     // 删除方式
    static const QString kProtectionPage;   // 防止误删
    static const QString kEnvironmentPage;  // 环境目录
    static const QString kOtherPage;        // 其它设置

    // `mainWindow` hosts the panel and the four page icons.
    OptionsPanel(Platform& platform, SettingsList& settings, OptionsModel& options,
                 QWidget* mainWindow);
    ~OptionsPanel() override;

    // OptrionButton: lays the panel out over the catalogue, builds the current page, shows it.
    void open();
    // CloseOptrionPanelButton1: empties the tree, hides the panel and the page icons.
    void CloseOptrionPanelButton1Click();
    void OptrionNextClick();
    void OptrionBackClick();
    void ActriveViDeraButtonClick();
    void ButtonNewVideraClick();
    void buttonDelVideraClick();

    // The page whose title is shown; it survives closing the panel.
    QString currentPage() const;
    // Loading the protection rules for a scheme leaves the title on the protection page.
    void setCurrentPage(const QString& title);

    // Mirrors the model into the controls (the model's change handler).
    void refreshFromModel();

    QTreeView* optionsTree() const { return m_OptrionTreeview; }
    ProtectionRuleModel* protectionModel() const { return m_protectionModel.get(); }
    QStandardItemModel* environmentModel() const { return m_environmentModel.get(); }
    QTextEdit* readme() const { return m_Readme; }

signals:
    // The panel was closed: the main window shows its own buttons again.
    void closed();
    // An error for an error box (a failed save of Videra.dat).
    void errorMessage(const QString& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createDeletionPage();
    void createOtherPage();
    void createProtectionPage();
    void layOut();
    void hostPage(QWidget* page);
    void buildPage();
    void buildProtectionPage();
    void buildEnvironmentPage();
    void setToggleGlyphs();
    // The add and delete buttons of the protection page, shown only while the rules can change.
    void showRuleButtons();
    void commitOpenEditor();
    void describe(int number);
    void watchForDescription(QWidget* widget, int number);

    Platform& m_platform;
    SettingsList& m_settings;
    OptionsModel& m_options;
    QWidget* m_mainWindow;

    ProtectionRuleList m_rules;
    std::unique_ptr<ProtectionRuleModel> m_protectionModel;
    std::unique_ptr<QStandardItemModel> m_environmentModel;
    QHash<QObject*, int> m_descriptionOf;  // control → description number
    int m_describedOption = 0;             // 1 to 5, the description shown last

    TepMorphButton* m_OptrionBack = nullptr;
    TepMorphButton* m_OptrionNext = nullptr;
    QLabel* m_OptrionTitleLabel = nullptr;
    QTextEdit* m_Readme = nullptr;
    QWidget* m_PanelAll = nullptr;
    TepMorphButton* m_CloseOptrionPanelButton1 = nullptr;
    TepMorphButton* m_ActriveViDeraButton = nullptr;

    QWidget* m_PanelShanChuFangShi = nullptr;
    QWidget* m_panelDirandWuah = nullptr;
    QWidget* m_PanelSystemPanel = nullptr;

    QButtonGroup* m_methodGroup = nullptr;
    QRadioButton* m_RadioDel = nullptr;
    QRadioButton* m_RedioDeltoRecy = nullptr;
    QCheckBox* m_CheckBoxEmptyRecy = nullptr;
    QLineEdit* m_RadioDelEdit = nullptr;
    QLineEdit* m_RedioDeltoRecyEdit = nullptr;
    QLineEdit* m_CheckBoxEmptyRecyedit = nullptr;
    QCheckBox* m_CheckUseSystemIcon = nullptr;
    QCheckBox* m_CheckFirstRunCanuseThread = nullptr;
    QLineEdit* m_UseSystemIconEdit = nullptr;
    QLineEdit* m_CheckFirstRunCanuseThreadEdit = nullptr;

    QTreeView* m_OptrionTreeview = nullptr;
    TepMorphButton* m_ButtonNewVidera = nullptr;
    TepMorphButton* m_buttonDelVidera = nullptr;

    QLabel* m_DelFangShiimage = nullptr;
    QLabel* m_ViDeraImage = nullptr;
    QLabel* m_EmuFolderImage = nullptr;
    QLabel* m_SystemPanelImage = nullptr;
};

}  // namespace tidora
