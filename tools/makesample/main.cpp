// Lays out the sample program folder: sample.pmt (first database password, library password
// "tessan"), second.pmt (second database password), a third library kept only inside
// sample.pmt, a document beside the programs, and the cover picture.
//   makesample OUTPUT_FOLDER

#include "tools/makesample/samplegen.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

using namespace samplegen;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray gbkLines(const QStringList &lines)
{
    QStringEncoder gbk("GBK");
    return gbk.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

int fail(const QString &message)
{
    std::fprintf(stderr, "makesample: %s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    // Drawing text needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2)
        return fail(QStringLiteral("usage: makesample OUTPUT_FOLDER"));
    QDir out(args[1]);
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no temporary folder"));
    QString error;

    // The third library lives only in sample.pmt's afile; it asks no library password.
    LibraryOptions third;
    third.title = QStringLiteral("第三图库");
    third.pictureCount = 3;
    third.formats = {PictureFormat::Gif, PictureFormat::Jpeg};
    const QString thirdPath = scratch.filePath(QStringLiteral("third.pmt"));
    if (!makeLibrary(thirdPath, third, &error))
        return fail(error);
    QFile thirdFile(thirdPath);
    if (!thirdFile.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot read back %1").arg(thirdPath));
    const QByteArray thirdBytes = thirdFile.readAll();

    const QString guideName = QStringLiteral("说明.txt");
    if (!writeFile(out.filePath(guideName),
                   gbkLines({QStringLiteral("Tessan 示例程序目录"), QStringLiteral("sample.pmt 的图库密码是 tessan。"),
                             QStringLiteral("second.pmt 用第二个数据库密码打开，不问图库密码。")})))
        return fail(QStringLiteral("cannot write %1").arg(guideName));
    const QByteArray drawingNote = gbkLines({QStringLiteral("图纸目录"), QStringLiteral("1 梁立面图"), QStringLiteral("2 截面图"),
                                             QStringLiteral("3 桁架图")});

    LibraryOptions sample;
    sample.title = QStringLiteral("示例图库");
    sample.libraryPassword = QStringLiteral("tessan");
    sample.pictureCount = 12;
    sample.formats = {PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::Gif, PictureFormat::Jpeg, PictureFormat::Ico};
    sample.largePicture = 6;
    sample.nullNotesPicture = 4;
    sample.links = {{QStringLiteral("程序目录下的说明"), guideName, std::nullopt},
                    {QStringLiteral("图库中的图纸目录"), QStringLiteral("drawing.txt"), drawingNote},
                    {QStringLiteral("第二图库"), QStringLiteral("second.pmt"), std::nullopt},
                    {QStringLiteral("第三图库（库内）"), QStringLiteral("third.pmt"), thirdBytes},
                    {QStringLiteral("无链接"), QStringLiteral("nothing"), std::nullopt}};
    if (!makeLibrary(out.filePath(QStringLiteral("sample.pmt")), sample, &error))
        return fail(error);

    LibraryOptions second;
    second.version = jetwriter::JetVersion::Jet3;
    second.databasePassword = kSecondDatabasePassword;
    second.rootLink = QStringLiteral("第二图库#");
    second.title = QStringLiteral("第二图库");
    second.pictureCount = 4;
    second.formats = {PictureFormat::Bmp, PictureFormat::Jpeg};
    second.picturesPerGroup = 2;
    if (!makeLibrary(out.filePath(QStringLiteral("second.pmt")), second, &error))
        return fail(error);

    const QImage cover = drawEngineeringPicture(DrawingKind::SitePlan, QSize(800, 600), 0, QStringLiteral("Tessan 图库阅读器"));
    if (!writeFile(out.filePath(QStringLiteral("封面.jpg")), encodePicture(cover, PictureFormat::Jpeg)))
        return fail(QStringLiteral("cannot write the cover picture"));
    return 0;
}
