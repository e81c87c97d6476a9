/*
 * Gives screen readers access to the painted morph button and status progress panel. Qt asks
 * WidgetAccessibleFactory for each object, and the factory wraps either control in an interface
 * that reads everything live from the widget, so nothing is cached or kept in step. The button
 * interface adds a press action that goes through the button's own click(). The panel interface
 * also exposes Qt's value interface for its position and range.
 */
#include "WidgetAccessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QTextDocumentFragment>

#include "StCtrls.h"
#include "epMorph.h"

namespace tidora {

namespace {

// The hint may be rich text; a screen reader wants the words.
QString PlainHint(const QWidget* widget) {
    // Plain tool tips pass through unchanged; only text Qt judges to be rich is parsed as HTML and
    // stripped to its words.
    const QString hint = widget->toolTip();
    return Qt::mightBeRichText(hint) ? QTextDocumentFragment::fromHtml(hint).toPlainText() : hint;
}

class MorphButtonAccessible : public QAccessibleWidget {
public:
    explicit MorphButtonAccessible(TepMorphButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? PlainHint(widget()) : name;
        }
        if (kind == QAccessible::Description && widget()->accessibleDescription().isEmpty() &&
            widget()->accessibleName().isEmpty()) {
            return {};  // the hint already serves as the name
        }
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        // Pressed is reported only while the mouse is held and still over the button, which is
        // exactly when a release would click.
        state.pressed = button()->pressed() && button()->hot();
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // A disabled button offers no press action, just as click() would do nothing then.
        if (widget()->isEnabled()) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& action) override {
        if (action == pressAction()) {
            button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    // widget() is always the button passed to the constructor, so the cast holds.
    TepMorphButton* button() const { return static_cast<TepMorphButton*>(widget()); }
};

class ProgressPanelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressPanelAccessible(TepStatusProgressPanel* panel)
        : QAccessibleWidget(panel, QAccessible::ProgressBar) {}

    // Assistive technology finds the value, range and step only through this cast.
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            // Falls back to the panel's own caption, trimmed of surrounding spaces.
            return panel()->text().trimmed();
        }
        if (kind == QAccessible::Value) {
            // A percentage of 42 reads as "42%", while currentValue below gives the raw position.
            return QString::number(panel()->percentage()) + QLatin1Char('%');
        }
        return QAccessibleWidget::text(kind);
    }

    // The position is the program's to set; assistive technology only reads it.
    QVariant currentValue() const override { return panel()->progress(); }
    void setCurrentValue(const QVariant& /*value*/) override {}
    QVariant maximumValue() const override { return panel()->maxValue(); }
    QVariant minimumValue() const override { return panel()->minValue(); }
    QVariant minimumStepSize() const override { return 1; }

private:
    TepStatusProgressPanel* panel() const { return static_cast<TepStatusProgressPanel*>(widget()); }
};

}  // namespace

QAccessibleInterface* WidgetAccessibleFactory(const QString& /*key*/, QObject* object) {
    if (auto* button = qobject_cast<TepMorphButton*>(object)) {
        return new MorphButtonAccessible(button);
    }
    if (auto* panel = qobject_cast<TepStatusProgressPanel*>(object)) {
        return new ProgressPanelAccessible(panel);
    }
    // Null lets Qt try its other factories or its default widget interface.
    return nullptr;
}

void InstallWidgetAccessibility() {
    // A function-local static is initialised once, so repeated calls never register the factory
    // twice.
    static const bool installed = (QAccessible::installFactory(&WidgetAccessibleFactory), true);
    (void)installed;
}

}  // namespace tidora
