#include "platform/forms/combobox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComplex>
#include <QTimer>

namespace forms {

namespace {

// The old combo box was compact: a frame of two pixels, a narrow arrow button, and its text one pixel inside
// the frame. Qt's styles give the arrow about 20 pixels and the text wider margins, which at the design
// widths cut the texts the old control showed whole.
constexpr int kComboFramePixels = 2;
constexpr int kComboArrowPixels = 15;
// A line edit keeps two pixels between its edge and its text, and the style draws a list's text one pixel
// inside the field: the field goes into the frame by as much as puts the text one pixel inside the frame.
constexpr int kLineEditMarginPixels = 2;
constexpr int kLabelMarginPixels = 1;
constexpr int kComboTextInsetPixels = 1;

class CompactComboStyle : public QProxyStyle
{
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        if (control != CC_ComboBox || !option)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect r = option->rect;
        const int inner = r.height() - 2 * kComboFramePixels;
        const int arrowLeft = r.right() - kComboFramePixels - kComboArrowPixels + 1;
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        const int margin = combo && !combo->editable ? kLabelMarginPixels : kLineEditMarginPixels;
        const int fieldLeft = r.left() + kComboFramePixels + kComboTextInsetPixels - margin;
        switch (sub) {
        case SC_ComboBoxArrow:
            return visualRect(option->direction, r,
                              QRect(arrowLeft, r.top() + kComboFramePixels, kComboArrowPixels, inner));
        case SC_ComboBoxEditField:
            return visualRect(option->direction, r,
                              QRect(fieldLeft, r.top() + kComboFramePixels, arrowLeft - fieldLeft, inner));
        default:
            return QProxyStyle::subControlRect(control, option, sub, widget);
        }
    }
};

QStyle *compactComboStyle()
{
    // One style for every combo box, made on the application's style and owned by the application.
    static QPointer<CompactComboStyle> style;
    if (!style) {
        style = new CompactComboStyle;
        style->setParent(qApp);
    }
    return style;
}

// Shows an edit field's text from its first character: the caret goes to the start, and a selection of the
// whole text (Qt selects it when the field gets the focus from the keyboard, and after a pick from the list)
// is kept but made from the end back to the start, so that the caret stands at the start.
void showFromStart(QLineEdit *edit)
{
    const int length = int(edit->text().size());
    if (length > 0 && edit->selectedText() == edit->text())
        edit->setSelection(length, -length);
    else
        edit->setCursorPosition(0);
}

// After an editable box takes the focus (and Qt has placed its edit field's caret and selection), shows the
// field from the start.
class FocusInFromStart : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn) {
            QPointer<QLineEdit> edit = static_cast<QComboBox *>(watched)->lineEdit();
            QTimer::singleShot(0, this, [edit] {
                if (edit)
                    showFromStart(edit);
            });
        }
        return false;
    }
};

} // namespace

ComboBox::ComboBox(ParentRef parent, int style)
    : Control(new QComboBox, parent.widget())
    , m_style(style)
{
    QComboBox *box = combo();
    box->setEditable(style == DropDownCombo);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(12);
    box->setStyle(compactComboStyle());
    watch(widget(), MouseRoute::Observe, false);
    if (QLineEdit *edit = box->lineEdit()) {
        watchFocus(edit);
        // The box takes the focus for its edit field (its focus proxy) and hands the event on to it.
        box->installEventFilter(new FocusInFromStart(box));
        QObject::connect(edit, &QLineEdit::textEdited, box, [this](const QString &text) { userTyped(text); });
    }
    // activated is emitted only for the user's choice, also when the same item is chosen again.
    QObject::connect(box, &QComboBox::activated, box, [this](int index) {
        if (!m_updating)
            pickItem(index);
    });
    syncWidget();
}

QComboBox *ComboBox::combo() const
{
    return static_cast<QComboBox *>(widget());
}

void ComboBox::syncWidget()
{
    QComboBox *box = combo();
    QLineEdit *edit = box->lineEdit();
    const QString shown = edit ? edit->text() : QString();
    ++m_updating;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(m_listIndex);
    if (box->isEditable() && box->currentText() != m_text)
        box->setEditText(m_text);
    // The edit part shows its text from the first character, as the old control did; Qt leaves the caret at
    // the end, which scrolls a text wider than the box to its end. While the user types in it, the caret
    // stays where it is unless code put another text there.
    if (edit && (!edit->hasFocus() || edit->text() != shown))
        showFromStart(edit);
    --m_updating;
}

void ComboBox::setText(const QString &text)
{
    if (m_style == DropDownList) {
        for (int i = 0; i < m_items.size(); ++i) {
            if (m_items.at(i).compare(text, Qt::CaseInsensitive) == 0) {
                setListIndex(i);
                return;
            }
        }
        throw Error(QStringLiteral("'Text' property is read-only: no list item \"%1\"").arg(text));
    }
    if (text == m_text)
        return;
    m_text = text;
    m_listIndex = int(m_items.indexOf(text));
    syncWidget();
    raise(Change);
}

void ComboBox::userTyped(const QString &text)
{
    if (m_updating || text == m_text)
        return;
    m_text = text;
    m_listIndex = -1;
    raise(Change);
}

void ComboBox::addItem(const QString &item, int index)
{
    if (index > m_items.size())
        throw Error(QStringLiteral("Invalid argument: item index %1").arg(index));
    const int at = index < 0 ? int(m_items.size()) : index;
    m_items.insert(at, item);
    if (m_listIndex >= at)
        ++m_listIndex;
    ++m_updating;
    {
        const QSignalBlocker blocker(combo());
        combo()->insertItem(at, item);
    }
    --m_updating;
    syncWidget();
}

void ComboBox::removeItem(int index)
{
    if (index < 0 || index >= m_items.size())
        throw Error(QStringLiteral("Invalid argument: item index %1").arg(index));
    m_items.removeAt(index);
    if (m_listIndex == index) {
        m_listIndex = -1;
        if (m_style == DropDownList)
            m_text.clear();
    } else if (m_listIndex > index) {
        --m_listIndex;
    }
    ++m_updating;
    {
        const QSignalBlocker blocker(combo());
        combo()->removeItem(index);
    }
    --m_updating;
    syncWidget();
}

void ComboBox::clear()
{
    m_items.clear();
    m_listIndex = -1;
    // Clearing empties the edit field too, as it did.
    m_text.clear();
    ++m_updating;
    {
        const QSignalBlocker blocker(combo());
        combo()->clear();
    }
    --m_updating;
    syncWidget();
}

QString ComboBox::list(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items.at(index) : QString();
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= m_items.size())
        throw Error(QStringLiteral("Invalid property value: ListIndex %1").arg(index));
    if (index == m_listIndex)
        return;
    m_listIndex = index;
    m_text = index >= 0 ? m_items.at(index) : QString();
    syncWidget();
    raise(Click);
}

void ComboBox::restoreListIndex(int index)
{
    if (index < -1 || index >= m_items.size())
        throw Error(QStringLiteral("Invalid property value: ListIndex %1").arg(index));
    m_listIndex = index;
    m_text = index >= 0 ? m_items.at(index) : QString();
    syncWidget();
}

void ComboBox::pickItem(int index)
{
    if (index < 0 || index >= m_items.size())
        return;
    m_listIndex = index;
    m_text = m_items.at(index);
    syncWidget();
    // Qt has put the item into the edit field already: shown from its start like a text that code writes.
    if (QLineEdit *edit = combo()->lineEdit())
        showFromStart(edit);
    raise(Click);
}

} // namespace forms
