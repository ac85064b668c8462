/*
 * Supplies the dialogs the handlers open: message box, file open, font and colour. dialogs() first
 * flushes pending control changes, then returns the set installed by setDialogs or, without one,
 * the built-in QtDialogs. QtDialogs turns the style bits into a QMessageBox with buttons from
 * buttonText and maps the clicked button back to an answer code. openFile converts the filter,
 * shows and stores process aliases by their names, and returns the chosen path only when the
 * dialog is accepted. msgBox fills a request and uses the application name when no title is given.
 */
#include "platform/forms/dialogs.h"

#include "platform/forms/control.h"
#include "platform/forms/filefilter.h"
#include "platform/system/nativenames.h"

#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

#include <vector>

namespace forms {

namespace {

// Qt's file dialog names the folder it shows by its path, in the "Look in" list and its tip: an alias of this
// process ("/proc/self/fd/4") is shown as the real name instead, its parts that are not UTF-8 read as code
// page 936. The list's items are written anew whenever the dialog changes folder.
void showAliasesByName(QFileDialog &dialog)
{
    // The combo box is found by Qt's internal object name. If it is absent, the dialog is shown
    // unchanged.
    auto *lookIn = dialog.findChild<QComboBox *>(QStringLiteral("lookInCombo"));
    if (!lookIn)
        return;
    QAbstractItemModel *model = lookIn->model();
    // Each row whose display text is an alias is rewritten with its shown path, and the tooltip
    // likewise.
    const auto rename = [model, lookIn] {
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString path = index.data(Qt::DisplayRole).toString();
            if (sys::isAlias(path))
                model->setData(index, sys::shownPath(path), Qt::DisplayRole);
        }
        if (sys::isAlias(lookIn->toolTip()))
            lookIn->setToolTip(sys::shownPath(lookIn->toolTip()));
    };
    // The combo box is the context object, so these connections end when it is destroyed.
    QObject::connect(model, &QAbstractItemModel::dataChanged, lookIn, rename);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, lookIn, rename);
    QObject::connect(model, &QAbstractItemModel::modelReset, lookIn, rename);
    QObject::connect(&dialog, &QFileDialog::directoryEntered, lookIn, rename);
    // One pass now covers the folder the dialog opens on.
    rename();
}

// Qt's own dialogs, with Chinese button texts in the message boxes.
class QtDialogs : public Dialogs
{
public:
    int messageBox(const MessageBoxRequest &request) override
    {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(request.title);
        box.setText(request.text);
        // Only the icon bits are read here. Any other value shows no icon.
        switch (request.style & kMsgBoxIconMask) {
        case vbCritical:
            box.setIcon(QMessageBox::Critical);
            break;
        case vbQuestion:
            box.setIcon(QMessageBox::Question);
            break;
        case vbExclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case vbInformation:
            box.setIcon(QMessageBox::Information);
            break;
        default:
            break;
        }
        std::vector<int> answers;
        // A button style not listed gives a single OK button.
        switch (request.style & kMsgBoxButtonsMask) {
        case vbOKCancel:
            answers = {vbOK, vbCancel};
            break;
        case vbAbortRetryIgnore:
            answers = {vbAbort, vbRetry, vbIgnore};
            break;
        case vbYesNoCancel:
            answers = {vbYes, vbNo, vbCancel};
            break;
        case vbYesNo:
            answers = {vbYes, vbNo};
            break;
        case vbRetryCancel:
            answers = {vbRetry, vbCancel};
            break;
        default:
            answers = {vbOK};
            break;
        }
        std::vector<QPushButton *> buttons;
        for (int answer : answers) {
            // Cancel and No take the reject role; every other answer accepts.
            const auto role = answer == vbCancel || answer == vbNo ? QMessageBox::RejectRole : QMessageBox::AcceptRole;
            buttons.push_back(box.addButton(buttonText(answer), role));
        }
        // DefaultButton3 is tested first, and the index is clamped to the last button. With Yes/No
        // and DefaultButton3, index 2 becomes 1, so No is the default.
        const size_t defaultIndex = (request.style & vbDefaultButton3) ? 2 : (request.style & vbDefaultButton2) ? 1 : 0;
        box.setDefaultButton(buttons.at(qMin(defaultIndex, buttons.size() - 1)));
        // Escape answers only where the box has a Cancel button (or is a plain OK box), as before.
        for (size_t i = 0; i < answers.size(); ++i) {
            if (answers[i] == vbCancel || answers.size() == 1)
                box.setEscapeButton(buttons[i]);
        }
        box.exec();
        for (size_t i = 0; i < buttons.size(); ++i) {
            if (box.clickedButton() == buttons[i])
                return answers[i];
        }
        // When no listed button matches, a one-button box answers OK and any other box answers
        // Cancel.
        return answers.size() == 1 ? vbOK : vbCancel;
    }

    std::optional<QString> openFile(const OpenFileRequest &request) override
    {
        QFileDialog dialog(QApplication::activeWindow(), request.title);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setOption(QFileDialog::HideNameFilterDetails);
        const QStringList filters = qtNameFilters(request.filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // filterIndex counts from 1 and is clamped: 0 picks the first filter, and 5 with three
            // filters picks the third.
            const int index = qBound(1, request.filterIndex, int(filters.size())) - 1;
            dialog.selectNameFilter(filters.at(index));
        }
        if (!request.initialFolder.isEmpty())
            dialog.setDirectory(request.initialFolder);
        showAliasesByName(dialog);
        if (!request.fileName.isEmpty())
            dialog.selectFile(request.fileName);
        std::optional<QString> chosen;
        // A path is returned only when the dialog was accepted and a file is selected; otherwise
        // the result is empty.
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
            chosen = dialog.selectedFiles().constFirst();
        // The dialog keeps its last folder and its history in the user's Qt settings, for every program's next
        // dialog: an alias of this process must not go there.
        if (sys::isAlias(dialog.directory().absolutePath()))
            dialog.setDirectory(sys::nearestNamedFolder(dialog.directory().absolutePath()));
        // Alias folders are removed from the history while the dialog still exists, before it
        // leaves this scope.
        QStringList history = dialog.history();
        history.removeIf([](const QString &folder) { return sys::isAlias(folder); });
        dialog.setHistory(history);
        return chosen;
    }

    std::optional<FontChoice> chooseFont(const FontChoice &initial, int) override
    {
        QFont font(initial.name);
        // A size of zero or less opens the dialog at 9 points. The unnamed int argument is not
        // used.
        font.setPointSizeF(initial.size > 0 ? initial.size : 9);
        font.setBold(initial.bold);
        font.setItalic(initial.italic);
        font.setUnderline(initial.underline);
        font.setStrikeOut(initial.strikethrough);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, font, QApplication::activeWindow());
        if (!ok)
            return std::nullopt;
        // Starting from initial keeps any fields the dialog does not edit.
        FontChoice choice = initial;
        choice.name = chosen.family();
        choice.size = static_cast<float>(chosen.pointSizeF());
        choice.bold = chosen.bold();
        choice.italic = chosen.italic();
        choice.underline = chosen.underline();
        choice.strikethrough = chosen.strikeOut();
        return choice;
    }

    std::optional<OleColor> chooseColor(OleColor initial) override
    {
        const QColor chosen = QColorDialog::getColor(toQColor(initial), QApplication::activeWindow());
        // An invalid colour means the dialog was cancelled.
        if (!chosen.isValid())
            return std::nullopt;
        return fromQColor(chosen);
    }
};

// Null means the built-in Qt dialogs are used.
Dialogs *g_dialogs = nullptr;

} // namespace

Dialogs::~Dialogs() = default;

Dialogs &dialogs()
{
    // A dialog comes up over the window as the running handler has left it so far.
    applyPendingChanges();
    // The built-in set is created on first use and lives until the program exits. An installed
    // replacement takes precedence over it.
    static QtDialogs qt;
    return g_dialogs ? *g_dialogs : qt;
}

void setDialogs(Dialogs *replacement)
{
    // Passing null brings back the built-in dialogs.
    g_dialogs = replacement;
}

QString buttonText(int answer)
{
    switch (answer) {
    case vbOK:
        return QStringLiteral("确定");
    case vbCancel:
        return QStringLiteral("取消");
    case vbAbort:
        return QStringLiteral("中止");
    case vbRetry:
        return QStringLiteral("重试");
    case vbIgnore:
        return QStringLiteral("忽略");
    case vbYes:
        return QStringLiteral("是");
    case vbNo:
        return QStringLiteral("否");
    default:
        // An unknown answer gives an empty text.
        return QString();
    }
}

int msgBox(const QString &text, int style, const QString &title)
{
    MessageBoxRequest request;
    request.text = text;
    request.style = style;
    // An empty title falls back to the application name.
    request.title = title.isEmpty() ? QCoreApplication::applicationName() : title;
    return dialogs().messageBox(request);
}

} // namespace forms
