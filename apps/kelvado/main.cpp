// kelvado: the launcher built from the user's User_file.rtf.
#include "launcher/main.h"
#include "launcher/windowicon.h"
#include "platform/forms/fonts.h"
#include "platform/forms/translations.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    forms::useShippedFontAliases();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvado"));
    // The colour dialog of the menu's colour command speaks the user's language, as marvolen's dialogs do.
    forms::installQtTranslations();
    // Every window of the launcher, the about window and message boxes too, shows its icon.
    QApplication::setWindowIcon(launcher::windowIcon());

    auto *window = new launcher::main;
    window->load();
    window->setWindowState(forms::Form::Maximized);
    window->show();
    return app.exec();
}
