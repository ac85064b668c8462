// kelvado: the launcher built from the user's User_file.rtf.
#include "launcher/main.h"
#include "platform/forms/fonts.h"

#include <QApplication>
#include <QImageReader>

int main(int argc, char *argv[])
{
    forms::useShippedFontAliases();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kelvado"));
    QImageReader::setAllocationLimit(0);

    auto *window = new launcher::main;
    window->load();
    window->setWindowState(forms::Form::Maximized);
    window->show();
    return app.exec();
}
