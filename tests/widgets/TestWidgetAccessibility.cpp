/*
 * Checks what assistive tools see of a TepMorphButton and a TepStatusProgressPanel through Qt's
 * accessibility layer. Each test builds a widget without showing it, sets properties, fetches its
 * interface with Accessible, and compares role, texts, state, actions and values. buttonName is
 * table-driven: buttonName_data supplies the accessible name and tooltip to set, plus the expected
 * Name and Description, which QTEST reads by column name.
 */
#include <QAccessible>
#include <QSignalSpy>
#include <QtTest>

#include "StCtrls.h"
#include "epMorph.h"

using tidora::TepMorphButton;
using tidora::TepStatusProgressPanel;

namespace {

QAccessibleInterface* Accessible(QWidget& widget) {
    return QAccessible::queryAccessibleInterface(&widget);
}

}  // namespace

class TestWidgetAccessibility : public QObject {
    Q_OBJECT

private slots:
    void buttonName_data();
    void buttonName();
    void buttonIsPressedByItsAction();
    void disabledButtonOffersNoPress();
    void panelNamesItsTextAndValue();
};

// The expected columns encode the rule under test: an accessible name becomes the Name and the
// tooltip then becomes the Description. With no accessible name, the tooltip becomes the Name with
// its markup tags removed, and the Description stays empty.
void TestWidgetAccessibility::buttonName_data() {
    QTest::addColumn<QString>("accessibleName");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    // clang-format off
    QTest::newRow("hint only")          << ""     << "搜索"               << "搜索" << "";
    QTest::newRow("rich hint")          << ""     << "<b>返回</b> 方案列表" << "返回 方案列表" << "";
    QTest::newRow("name and hint")      << "删除" << "删除选中的文件"     << "删除" << "删除选中的文件";
    QTest::newRow("name only")          << "选项" << ""                   << "选项" << "";
    QTest::newRow("neither")            << ""     << ""                   << "" << "";
    // clang-format on
}

void TestWidgetAccessibility::buttonName() {
    QFETCH(QString, accessibleName);
    QFETCH(QString, hint);
    TepMorphButton button;
    button.setAccessibleName(accessibleName);
    button.setToolTip(hint);
    QAccessibleInterface* accessible = Accessible(button);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::Button);
    QTEST(accessible->text(QAccessible::Name), "name");
    QTEST(accessible->text(QAccessible::Description), "description");
}

void TestWidgetAccessibility::buttonIsPressedByItsAction() {
    TepMorphButton button;
    button.setToolTip(QStringLiteral("搜索"));
    QSignalSpy clicks(&button, &TepMorphButton::clicked);
    QAccessibleActionInterface* actions = Accessible(button)->actionInterface();
    QVERIFY(actions != nullptr);
    // Press must be the first listed action, and performing it must emit clicked exactly once, as
    // a mouse click would.
    QCOMPARE(actions->actionNames().value(0), QAccessibleActionInterface::pressAction());
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 1);
    QVERIFY(Accessible(button)->state().focusable);
}

void TestWidgetAccessibility::disabledButtonOffersNoPress() {
    TepMorphButton button;
    button.setEnabled(false);
    QSignalSpy clicks(&button, &TepMorphButton::clicked);
    QAccessibleInterface* accessible = Accessible(button);
    // A disabled button must report the disabled state and leave press out of its action list. A
    // press requested anyway must not emit clicked.
    QVERIFY(accessible->state().disabled);
    QVERIFY(!accessible->actionInterface()->actionNames().contains(
        QAccessibleActionInterface::pressAction()));
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(clicks.size(), 0);
}

void TestWidgetAccessibility::panelNamesItsTextAndValue() {
    TepStatusProgressPanel panel;
    panel.setText(QStringLiteral("正在清理 "));
    panel.setMinValue(10);
    panel.setMaxValue(60);
    panel.setProgress(35);
    // With the range 10 to 60 and progress 35, the value text is (35 - 10) / (60 - 10) = 50%. The
    // Name is the panel text without its trailing space.
    QAccessibleInterface* accessible = Accessible(panel);
    QVERIFY(accessible != nullptr);
    QCOMPARE(accessible->role(), QAccessible::ProgressBar);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("正在清理"));
    QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("50%"));
    QAccessibleValueInterface* value = accessible->valueInterface();
    QVERIFY(value != nullptr);
    QCOMPARE(value->currentValue().toInt(), 35);
    QCOMPARE(value->minimumValue().toInt(), 10);
    QCOMPARE(value->maximumValue().toInt(), 60);
    value->setCurrentValue(60);  // read-only: the program alone moves the bar
    QCOMPARE(panel.progress(), 35);

    // An explicit accessible name replaces the panel text. The interface obtained earlier is
    // queried again, so it must reflect the change.
    panel.setAccessibleName(QStringLiteral("清理进度"));
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("清理进度"));
}

QTEST_MAIN(TestWidgetAccessibility)
#include "TestWidgetAccessibility.moc"
