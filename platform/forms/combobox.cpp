#include "platform/forms/combobox.h"

#include <QComboBox>
#include <QLineEdit>

namespace forms {

ComboBox::ComboBox(ParentRef parent, int style)
    : Control(new QComboBox, parent.widget())
    , m_style(style)
{
    QComboBox *box = combo();
    box->setEditable(style == DropDownCombo);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(12);
    watch(widget(), MouseRoute::Observe, false);
    if (QLineEdit *edit = box->lineEdit()) {
        watchFocus(edit);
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
    ++m_updating;
    const QSignalBlocker blocker(box);
    box->setCurrentIndex(m_listIndex);
    if (box->isEditable() && box->currentText() != m_text)
        box->setEditText(m_text);
    // The edit part shows its text from the first character, as the old control did; Qt leaves the caret at
    // the end, which scrolls a text wider than the box to its end.
    if (QLineEdit *edit = box->lineEdit(); edit && !edit->hasFocus())
        edit->setCursorPosition(0);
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
    raise(Click);
}

} // namespace forms
