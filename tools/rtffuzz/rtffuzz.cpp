// Feeds arbitrary bytes to the RTF reader; every input must return, with the document's
// positions and its text in step. Pictures in the notes are decoded as marvolen decodes them: its picture
// readers loaded, its metafile renderer set. A metafile is converted in a child process, as in the programs;
// a fault there ends the child, which the notes take as a picture that cannot be shown, and the child's
// sanitizer report goes to the run's log.

#include "platform/forms/picture/pictureio.h"
#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfreader.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QTextDocument>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QGuiApplication *app = [] {
        static int argc = 1;
        static char name[] = "rtffuzz";
        static char *argv[] = {name, nullptr};
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QLoggingCategory::setFilterRules(QStringLiteral("tessan.richtext=false"));
        pictureio::loadReaders();
        auto *made = new QGuiApplication(argc, argv);
        richtext::setDefaultMetafileRenderer([](const QByteArray &bytes, richtext::MetafileKind, QSize sizePixels) {
            return pictureio::decodeAt(bytes, sizePixels);
        });
        return made;
    }();
    (void)app;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    // Most random inputs fail the signature; give them one so the reader itself is reached.
    if (!bytes.startsWith("{\\rtf"))
        bytes.prepend("{\\rtf1");
    QTextDocument document;
    richtext::readRtf(bytes, &document);
    if (document.characterCount() - 1 != richtext::documentText(&document).size())
        std::abort();
    return 0;
}
