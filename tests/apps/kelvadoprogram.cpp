// kelvado as the program-folder tests start it: copied into a program folder as "kelvado", it starts as
// kelvado does, with message boxes answered by their first button and the real desktop shell, and reports
// what it shows (report.h). $TESSAN_TEST_KELVADO asks for "open:LINK" actions after the start.
#include "tests/apps/report.h"

#include "launcher/main.h"
#include "platform/forms/fonts.h"
#include "platform/forms/runtime.h"
#include "platform/forms/scripteddialogs.h"

#include <QApplication>
#include <QImageReader>

int main(int argc, char *argv[])
{
    const QStringList actions = apps_test::takeActions("TESSAN_TEST_KELVADO");
    apps_test::Report report("kelvado");
    forms::useShippedFontAliases();
    QApplication app(argc, argv);
    QImageReader::setAllocationLimit(0);
    forms::ScriptedDialogs dialogs;
    dialogs.onMessageBox = [&report](const forms::MessageBoxRequest &box) {
        report.line(QStringLiteral("box ") + box.title + QLatin1Char('|') + box.text);
        return 0;
    };
    forms::addCleanup([&report] { report.line(QStringLiteral("end")); });
    report.bytes("fonts " + qgetenv("FONTCONFIG_FILE").toHex());

    launcher::main window;
    window.load();
    report.line(QStringLiteral("caption ") + window.caption());
    report.line(QStringLiteral("pictures %1").arg(window.File1.listCount()));
    report.line(QStringLiteral("picture %1x%2").arg(window.Image1.picture().width()).arg(window.Image1.picture().height()));
    for (const QString &action : actions) {
        if (action.startsWith(QLatin1String("open:")))
            window.OpenLink(action.mid(5));
    }
    report.line(QStringLiteral("end"));
    return 0;
}
