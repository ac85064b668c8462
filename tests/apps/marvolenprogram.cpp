// marvolen as the program-folder tests start it: copied into a program folder as "marvolen", it starts as
// marvolen does (the folder from its own file, the hand-off file, the early picture) with message boxes
// answered by their first button and the real desktop shell, and reports what it shows (report.h).
// $TESSAN_TEST_MARVOLEN asks for actions after the start: "right-click:KEY" on a catalogue node, "help",
// "open:NAME" (the open button, choosing NAME in the folder the dialog starts in).
#include "tests/apps/report.h"

#include "library/earlypicture.h"
#include "platform/forms/fonts.h"
#include "platform/forms/runtime.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"
#include "viewer/window/statement.h"

#include <QApplication>
#include <QDir>
#include <QImageReader>

namespace {

class ReportingDialogs : public forms::ScriptedDialogs
{
public:
    explicit ReportingDialogs(apps_test::Report &report) : m_report(report)
    {
        onMessageBox = [this](const forms::MessageBoxRequest &box) {
            m_report.line(QStringLiteral("box ") + box.title + QLatin1Char('|')
                          + QString(box.text).replace(QStringLiteral("\r\n"), QStringLiteral("/")));
            return 0;
        };
    }
    QString choice;

    std::optional<QString> openFile(const forms::OpenFileRequest &request) override
    {
        const QString start = request.initialFolder.isEmpty() ? QDir::currentPath() : request.initialFolder;
        m_report.bytes("dialog-start " + sys::nativePath(start).toHex());
        if (choice.isEmpty())
            return std::nullopt;
        return start + QLatin1Char('/') + choice;
    }

private:
    apps_test::Report &m_report;
};

} // namespace

int main(int argc, char *argv[])
{
    const QStringList actions = apps_test::takeActions("TESSAN_TEST_MARVOLEN");
    apps_test::Report report("marvolen");
    forms::useShippedFontAliases();
    QImageReader::setAllocationLimit(0);
    library::EarlyPicture earlyPicture(sys::programFolder());
    QApplication app(argc, argv);
    earlyPicture.decodeFor(statement::likelyStartFittedPixelSize());
    ReportingDialogs dialogs(report);
    forms::addCleanup([&report] { report.line(QStringLiteral("end")); });
    forms::addCleanup([] { library::EarlyPicture::release(); });
    report.bytes("fonts " + qgetenv("FONTCONFIG_FILE").toHex());

    statement window;
    window.load();
    report.line(QStringLiteral("caption ") + window.caption());
    report.line(QStringLiteral("picture %1x%2").arg(window.Image1.picture().width()).arg(window.Image1.picture().height()));
    for (const QString &action : actions) {
        const QString verb = action.section(QLatin1Char(':'), 0, 0);
        const QString argument = action.section(QLatin1Char(':'), 1);
        if (verb == QLatin1String("right-click")) {
            if (forms::Node *node = window.TreeView1.node(argument)) {
                window.TreeView1_MouseDown(2, 0, 0, 0);
                window.TreeRightClick = true;
                window.TreeView1_NodeClick(*node);
            }
        } else if (verb == QLatin1String("help")) {
            window.Command10_Click();
        } else if (verb == QLatin1String("open")) {
            dialogs.choice = argument;
            window.Command5_Click();
            report.line(QStringLiteral("caption ") + window.caption());
        }
    }
    report.line(QStringLiteral("end"));
    return 0;
}
