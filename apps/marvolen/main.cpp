// marvolen: the reader of picture libraries.
#include "library/earlypicture.h"
#include "platform/forms/fonts.h"
#include "platform/forms/runtime.h"
#include "platform/forms/screenarea.h"
#include "platform/forms/translations.h"
#include "platform/forms/picture/pictureio.h"
#include "platform/richtext/rtfreader.h"
#include "platform/system/programfolder.h"
#include "viewer/window/statement.h"

#include <QApplication>

namespace {

// Pictures in RTF notes come as bare metafile records; the picture layer draws them at the size the
// document asks for.
QImage renderMetafile(const QByteArray &bytes, richtext::MetafileKind, QSize sizePixels)
{
    return pictureio::decodeAt(bytes, sizePixels);
}

} // namespace

int main(int argc, char *argv[])
{
    forms::useShippedFontAliases();
    // The handed-over library's first picture is read while the application object is made, and decoded
    // while the window is, for the view of the maximized window; the picture readers are loaded on this
    // thread first.
    pictureio::loadReaders();
    library::EarlyPicture earlyPicture(sys::programFolder());
    // Where the X server tells the screen's area as Qt will see it, the decode starts with the reading, while
    // the application object is made; otherwise once that object knows the screen.
    if (earlyPicture.isReading()) {
        if (const std::optional<QSize> area = forms::unscaledAvailableScreenArea())
            earlyPicture.decodeFor(statement::likelyStartFittedPixelSize(*area, 1));
    }
    QApplication app(argc, argv);
    earlyPicture.decodeFor(statement::likelyStartFittedPixelSize());
    QApplication::setApplicationName(QStringLiteral("marvolen"));
    // Qt's own dialogs (file, font, colour) in the user's language.
    forms::installQtTranslations();
    richtext::setDefaultMetafileRenderer(renderMetafile);

    forms::addCleanup([] { library::EarlyPicture::release(); });

    auto *window = new statement;
    window->load();
    window->setWindowState(forms::Form::Maximized);
    window->show();
    return app.exec();
}
