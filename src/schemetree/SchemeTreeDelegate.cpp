#include "schemetree/SchemeTreeDelegate.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

#include "platform/Platform.h"
#include "qttext/QtText.h"
#include "resources/Pictures.h"
#include "scheme/SchemeEditor.h"
#include "schemetree/SchemeTreeModel.h"
#include "schemetree/SchemeTreeView.h"
#include "storage/SchemeTree.h"

namespace tidora {

namespace {

// Set on an editor when the tree, not the editor's Enter key, ends the edit: the commit is then
// followed by the tree's own end-of-edit rule.
constexpr const char* kEndedByTree = "tidoraEndedByTree";

QPixmap Picture(const QString& name) {
    return QPixmap(PicturePath(name + QStringLiteral(".png"), qApp->devicePixelRatio()));
}

const QColor kSilver(192, 192, 192);

}  // namespace

// A drive entry of the location list ("  C:\") in the host's form, its indent kept; the entry of
// all local disks is a location word and stays as it is.
QString DisplayLocationEntry(Platform& platform, const std::string& entry) {
    const std::size_t start = entry.find_first_not_of(' ');
    if (start == std::string::npos || entry.find(':', start) != start + 1) {
        return ToQString(entry);
    }
    return ToQString(entry.substr(0, start) + platform.displayPath(entry.substr(start)));
}

namespace {}  // namespace

SchemeTreeDelegate::SchemeTreeDelegate(SchemeTreeView& view)
    : QStyledItemDelegate(&view), m_view(view) {
    InitPictures();
    m_closedLeft = Picture(QStringLiteral("NoOpenTreeleft"));
    m_closedCentre = Picture(QStringLiteral("NoopenTreeCenter"));
    m_closedRight = Picture(QStringLiteral("NoopenTreeright2"));
    m_focusedLeft = Picture(QStringLiteral("forceNoOpenTreeleft"));
    m_focusedCentre = Picture(QStringLiteral("ForceOpenTreeCenter"));
    m_focusedRight = Picture(QStringLiteral("forceNoopenTreeright"));
    m_openLeft = Picture(QStringLiteral("OpenTreeleft"));
    m_openCentre = Picture(QStringLiteral("OpenTreeCenter"));
    m_openRight = Picture(QStringLiteral("openTreeright"));
    m_bandCentre = Picture(QStringLiteral("Image1"));
    m_bandRight = Picture(QStringLiteral("Image2"));
    for (int i = 0; i < 3; ++i) {
        m_itemImages[i] = Picture(QStringLiteral("Tree1ImageList1_%1").arg(i));
    }
}

QSize SchemeTreeDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
}

void SchemeTreeDelegate::initStyleOption(QStyleOptionViewItem* option,
                                         const QModelIndex& index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    const SchemeTreeModel& model = *m_view.schemeModel();
    const SchemeTree& scheme = model.scheme();
    const NodeId node = model.nodeOf(index);
    if (node == kNoNode) {
        return;
    }
    const bool item = scheme.kind(node) == SchemeNodeKind::Item;
    const bool expanded = item && scheme.tree().hasState(node, NodeState::Expanded);

    // The open item's text takes the focused-selection colour, which follows the focus.
    QColor text = Qt::white;
    if (!item) {
        text = Qt::black;
    } else if (expanded) {
        text = m_view.focusedSelectionColour();
    } else if (m_view.anyItemExpanded()) {
        text = kSilver;
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        option->palette.setColor(group, QPalette::Text, text);
        option->palette.setColor(group, QPalette::HighlightedText, text);
        // The check box is filled with Base and marked with Text: white boxes on the white
        // rule rows, dark boxes on the bars so the white mark shows.
        option->palette.setColor(group, QPalette::Base, item ? QColor(64, 64, 64) : Qt::white);
    }
    option->backgroundBrush = Qt::NoBrush;
    option->state &= ~QStyle::State_MouseOver;
    if (item) {
        // No selection highlight covers the bars.
        option->state &= ~QStyle::State_Selected;
        option->state &= ~QStyle::State_HasFocus;
    }
    if (item && index.column() == 0) {
        const bool checked = scheme.tree().attributes(node).checkState == csCheckedNormal;
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->icon = QIcon(m_itemImages[expanded ? 2 : checked ? 0 : 1]);
        option->decorationSize = QSize(20, 20);
    }
}

void SchemeTreeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    const SchemeTreeModel& model = *m_view.schemeModel();
    const SchemeTree& scheme = model.scheme();
    const NodeId node = model.nodeOf(index);
    if (node == kNoNode) {
        return;
    }
    switch (scheme.kind(node)) {
        case SchemeNodeKind::Item:
            if (index.column() == 0) {
                // A selected item takes the focused look too: the delete button removes every
                // selected item, so each of them must be seen as chosen.
                const bool expanded = scheme.tree().hasState(node, NodeState::Expanded);
                const bool marked = m_view.focusedNode() == node ||
                                    scheme.tree().hasState(node, NodeState::Selected);
                paintItemBar(painter, option.rect, expanded, marked);
            }
            break;
        case SchemeNodeKind::CaptionRow:
            painter->fillRect(option.rect, Qt::white);
            paintCaptionBand(painter, option.rect, index.column());
            break;
        case SchemeNodeKind::Rule:
            painter->fillRect(option.rect, Qt::white);
            break;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // A selected rule is tinted with the focused-selection colour, lightly, so its black text
    // stays readable.
    if (scheme.kind(node) == SchemeNodeKind::Rule && (opt.state & QStyle::State_Selected)) {
        const QColor tint =
            m_view.hasFocus() ? m_view.focusedSelectionColour() : QColor(128, 128, 128);
        auto light = [](int channel) { return 255 - (255 - channel) * 35 / 100; };
        painter->fillRect(opt.rect,
                          QColor(light(tint.red()), light(tint.green()), light(tint.blue())));
        opt.state &= ~QStyle::State_Selected;
    }
    if (index.column() == 2) {
        opt.displayAlignment = Qt::AlignCenter;
    }
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
}

// The bar of a collapsed item ends 10 pixels before the cell, leaving the arrow's click area
// inside the bar; an open item's bar reaches the edge.
void SchemeTreeDelegate::paintItemBar(QPainter* painter, const QRect& rect, bool expanded,
                                      bool focused) const {
    const QPixmap& left = expanded ? m_openLeft : focused ? m_focusedLeft : m_closedLeft;
    const QPixmap& centre = expanded ? m_openCentre : focused ? m_focusedCentre : m_closedCentre;
    const QPixmap& right = expanded ? m_openRight : focused ? m_focusedRight : m_closedRight;
    const int x0 = rect.left();
    const int y = rect.top();
    const int r = rect.width();
    const int rightX = expanded ? r - 15 : r - 25;
    painter->drawPixmap(x0, y, left);
    if (rightX >= 0 && !centre.isNull()) {
        painter->drawTiledPixmap(QRect(x0 + 6, y, rightX, rect.height()), centre);
    }
    painter->drawPixmap(x0 + rightX, y, right);
}

void SchemeTreeDelegate::paintCaptionBand(QPainter* painter, const QRect& rect, int column) const {
    const int r = rect.width();
    if (r - 1 > 5 && !m_bandCentre.isNull()) {
        painter->drawTiledPixmap(QRect(rect.left() + 5, rect.top(), r - 6, rect.height()),
                                 m_bandCentre);
    }
    painter->save();
    painter->setClipRect(rect);
    painter->drawPixmap(rect.left() + r - (column == 2 ? 2 : 1), rect.top(), m_bandRight);
    painter->restore();
}

QWidget* SchemeTreeDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex& index) const {
    SchemeTreeModel& model = *m_view.schemeModel();
    const NodeId node = model.nodeOf(index);
    const std::optional<EditorValue> start = m_view.editor().StartEdit(node, index.column());
    if (!start) {
        return nullptr;
    }
    // Starting an edit unchecks the node without a check event.
    const QModelIndex checkCell = model.indexOf(node);
    emit model.dataChanged(checkCell, checkCell, {Qt::CheckStateRole});

    QWidget* editor = nullptr;
    const QString white = QStringLiteral("background: white; color: black;");
    switch (index.column()) {
        case 0: {
            auto* edit = new QLineEdit(parent);
            edit->setText(ToQString(start->text));
            editor = edit;
            break;
        }
        case 1: {
            auto* combo = new QComboBox(parent);
            combo->setEditable(true);
            combo->setInsertPolicy(QComboBox::NoInsert);
            // Folders are shown and typed in the host's form; the scheme keeps the drive form.
            for (const std::string& entry : m_view.editor().LocationEntries()) {
                combo->addItem(DisplayLocationEntry(m_view.platform(), entry));
            }
            combo->setEditText(ToQString(m_view.platform().displayPath(start->text)));
            // Choosing an entry commits at once, and the tree ends the edit as well.
            connect(combo, &QComboBox::activated, this, [this, combo](int) {
                combo->setProperty(kEndedByTree, true);
                emit const_cast<SchemeTreeDelegate*>(this)->commitData(combo);
                emit const_cast<SchemeTreeDelegate*>(this)->closeEditor(combo);
            });
            editor = combo;
            break;
        }
        case 2: {
            auto* box = new QCheckBox(parent);
            box->setChecked(start->checked);
            box->setAutoFillBackground(true);
            editor = box;
            break;
        }
        default:
            return nullptr;
    }
    editor->setStyleSheet(white);
    editor->setProperty(kEndedByTree, true);
    return editor;
}

void SchemeTreeDelegate::setEditorData(QWidget*, const QModelIndex&) const {
    // The editor got its value when it was made; the model never pushes a value into it.
}

void SchemeTreeDelegate::setModelData(QWidget* editor, QAbstractItemModel*,
                                      const QModelIndex& index) const {
    SchemeTreeModel& model = *m_view.schemeModel();
    const NodeId node = model.nodeOf(index);
    if (node == kNoNode || !model.scheme().tree().isValid(node)) {
        return;
    }
    EditorValue value;
    if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        value.text = ToCp936(edit->text());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        value.text = m_view.platform().pathFromUser(ToCp936(combo->currentText().trimmed()));
    } else if (auto* box = qobject_cast<QCheckBox*>(editor)) {
        value.checked = box->isChecked();
    }
    const int column = index.column();
    TreeStreamStatus status = m_view.editor().CommitEdit(node, column, value);
    m_view.reportSave(status.ok(), status.ok() ? std::string() : status.error->message);
    if (editor->property(kEndedByTree).toBool()) {
        if (std::optional<TreeStreamStatus> edited = m_view.editor().Tree1Edited(node, column)) {
            m_view.reportSave(edited->ok(), edited->ok() ? std::string() : edited->error->message);
        }
    }
    model.refreshAll();
}

// The editor covers the cell's text area (after the check box and image) to the column's edge;
// columns 0 and 1 end 3 pixels before it, and the check box sits 4 pixels in.
void SchemeTreeDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    rect.setTop(option.rect.top());
    rect.setBottom(option.rect.bottom());
    rect.setRight(option.rect.right());
    if (index.column() == 2) {
        rect.setLeft(rect.left() + 4);
    } else {
        rect.setRight(rect.right() - 3);
    }
    editor->setGeometry(rect);
}

// Enter commits without the tree's end-of-edit rule; Up and Down belong to the tree, which
// moves the focus and so ends the edit.
bool SchemeTreeDelegate::eventFilter(QObject* object, QEvent* event) {
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                editor->setProperty(kEndedByTree, false);
                break;
            case Qt::Key_Up:
            case Qt::Key_Down: {
                QKeyEvent copy(QEvent::KeyPress, key->key(), Qt::NoModifier);
                QApplication::sendEvent(&m_view, &copy);
                return true;
            }
            default:
                break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

}  // namespace tidora
