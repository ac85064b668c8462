// Writes the help file "readme.pdf" that marvolen's help button opens from the program folder: a short
// guide to the reader in Chinese and English. Usage: makereadme OUTPUT.pdf

#include "tools/makereadme/readmetext.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QGuiApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>

#include <cstdio>

namespace {

constexpr int kResolutionDpi = 300;
constexpr qreal kMarginMillimetres = 18.0;
constexpr int kBodyPointSize = 11;

// A Latin face first, then the Chinese faces the build machine may have: Qt takes each character from
// the first family that has it. The PDF writer embeds what it uses, so the file reads the same elsewhere.
QFont bodyFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("DejaVu Serif"), QStringLiteral("AR PL UMing CN"), QStringLiteral("WenQuanYi Zen Hei"),
                      QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")});
    font.setPointSize(kBodyPointSize);
    return font;
}

} // namespace

int main(int argc, char *argv[])
{
    // A build step has no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: makereadme OUTPUT.pdf\n");
        return 2;
    }
    const QString output = args.at(1);
    if (!QDir().mkpath(QFileInfo(output).absolutePath())) {
        std::fprintf(stderr, "makereadme: cannot create the folder of %s\n", qPrintable(output));
        return 1;
    }

    QPdfWriter writer(output);
    writer.setTitle(readmeTitle());
    writer.setCreator(QStringLiteral("makereadme"));
    writer.setResolution(kResolutionDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(kMarginMillimetres, kMarginMillimetres, kMarginMillimetres,
                                               kMarginMillimetres),
                                     QPageLayout::Millimeter));

    QTextDocument document;
    document.setDefaultFont(bodyFont());
    document.setHtml(readmeHtml());
    document.print(&writer);

    // QPdfWriter reports no errors; a file that was not written shows here.
    const QFileInfo written(output);
    if (!written.exists() || written.size() == 0) {
        std::fprintf(stderr, "makereadme: %s was not written\n", qPrintable(output));
        return 1;
    }
    return 0;
}
