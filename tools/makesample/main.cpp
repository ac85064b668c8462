// Lays out the sample program folder: sample.pmt (first database password, library password
// "tessan"), second.pmt (second database password), a third library kept only inside
// sample.pmt, a document beside the programs, the cover picture, and the launcher's user file
// User_file.rtf with the folders and pictures it links to.
//   makesample OUTPUT_FOLDER

#include "tools/makesample/samplegen.h"
#include "tools/makesample/userfilertf.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <cstdio>

using namespace samplegen;

namespace {

// Opens with Truncate so an existing file is replaced, and returns false when the open fails or
// when fewer bytes are written than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Ends every line with CRLF, the last one included, and encodes the whole text as GBK; {"a", "b"}
// becomes "a\r\nb\r\n".
QByteArray gbkLines(const QStringList &lines)
{
    QStringEncoder gbk("GBK");
    return gbk.encode(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// The launcher's user file as the user would write it: a menu of three levels with the built-in
// commands, an invalid item and an item without a link; hot-spot buttons and labels; a tree of links;
// links to the second library, a document, a folder and a program; the interface picture taken from a
// folder of pictures and a link behind it.
QString launcherUserFileText()
{
    // Each row is one comma-terminated record, and rows are joined with "\n", which appendRtfText
    // turns into \par, so each row becomes one paragraph of User_file.rtf.
    return QStringList{
        QStringLiteral("标题:,Tessan 资源管理器,"),
        QStringLiteral("横幅:,欢迎使用 Tessan 工程软件,字体:,黑体,文字颜色:,000000128,菜单颜色:,212208200,"),
        QStringLiteral("界面图片:,图片,"),
        QStringLiteral("图片链接:,说明.txt,"),
        QStringLiteral("显示菜单:,true,"),
        QStringLiteral("标记,菜单项,链接,有效,"),
        QStringLiteral("+,文件,,1,"),
        QStringLiteral("-,说明文件,说明.txt,1,"),
        QStringLiteral("-,资料文件夹,资料,1,"),
        QStringLiteral("-,图库,,1,"),
        QStringLiteral("--,第二图库,second.pmt,1,"),
        QStringLiteral("--,示例图库,sample.pmt,0,"),
        QStringLiteral("-,未设链接,,1,"),
        QStringLiteral("+,程序,,1,"),
        QStringLiteral("-,图库阅读器,marvolen.exe,1,"),
        QStringLiteral("+,工具,,1,"),
        QStringLiteral("-,关于Kelvado,,1,"),
        QStringLiteral("-,界面,,1,"),
        QStringLiteral("--,隐藏界面图像,,1,"),
        QStringLiteral("--,显示界面图像,,1,"),
        QStringLiteral("-,时钟,,1,"),
        QStringLiteral("--,开启时钟,,1,"),
        QStringLiteral("--,关闭时钟,,1,"),
        QStringLiteral("-,获取颜色RGB值,,1,"),
        QStringLiteral("-,退出,,1,"),
        QStringLiteral("是否显示按钮,true,按钮随图缩放:,true,"),
        QStringLiteral("按钮标题,链接,提示,左,上,宽,高,颜色,"),
        QStringLiteral("第二图库,second.pmt,用图库阅读器打开第二图库,0.08,0.86,1500,420,255255192,"),
        QStringLiteral("资料,资料,打开资料文件夹,0.32,0.86,1200,420,192255192,"),
        QStringLiteral("说明,说明.txt,打开说明文件,0.52,0.86,1200,420,192224255,"),
        QStringLiteral("是否显示标签,true,标签随图缩放:,true,"),
        QStringLiteral("标签文字,链接,提示,左,上,字体,字号,颜色,"),
        QStringLiteral("Tessan 工程图库,second.pmt,双击打开第二图库,0.25,0.05,黑体,18,000064160,"),
        QStringLiteral("双击打开说明,说明.txt,双击打开说明文件,0.25,0.16,宋体,11,160000000,"),
        QStringLiteral("是否显示目录树,true,目录树颜色:,255255255,"),
        QStringLiteral("标记,节点,链接,展开,"),
        QStringLiteral("+,图库,,1,"),
        QStringLiteral("-,第二图库,second.pmt,1,"),
        QStringLiteral("-,示例图库,sample.pmt,1,"),
        QStringLiteral("+,文档,,1,"),
        QStringLiteral("-,说明,说明.txt,1,"),
        QStringLiteral("-,资料文件夹,资料,0,"),
        QStringLiteral("--,资料说明,资料\\资料说明.txt,1,"),
        QStringLiteral("+,程序,,0,"),
        QStringLiteral("-,图库阅读器,marvolen.exe,1,"),
    }.join(QLatin1Char('\n'));
}

// User_file.rtf, the picture folder of the interface picture and the folder the links name.
bool writeLauncherFiles(const QDir &out, QString *error)
{
    // userFileRtf is called without unicodeEscapes, so every non-ASCII character of the text is
    // written as \'hh pairs of its GBK bytes.
    if (!writeFile(out.filePath(QStringLiteral("User_file.rtf")), userFileRtf(launcherUserFileText()))) {
        *error = QStringLiteral("cannot write User_file.rtf");
        return false;
    }
    // mkpath also succeeds when a folder already exists. Both folders must exist before the
    // pictures and the folder's document are written into them.
    if (!out.mkpath(QStringLiteral("图片")) || !out.mkpath(QStringLiteral("资料"))) {
        *error = QStringLiteral("cannot make the launcher's folders");
        return false;
    }
    // The name and title are UTF-8 literals and are converted with fromUtf8 where they are used.
    // The extensions keep the case given here, such as ".BMP".
    const struct
    {
        const char *name;
        DrawingKind kind;
        PictureFormat format;
        const char *title;
    } pictures[] = {{"1 桁架.jpg", DrawingKind::Truss, PictureFormat::Jpeg, "桁架"},
                    {"2 梁立面.BMP", DrawingKind::BeamElevation, PictureFormat::Bmp, "梁立面图"},
                    {"3 总平面.jpg", DrawingKind::SitePlan, PictureFormat::Jpeg, "总平面图"},
                    {"4 截面.gif", DrawingKind::CrossSection, PictureFormat::Gif, "截面图"}};
    // The ++seed in the loop gives the four pictures seeds 1 to 4, so each is drawn differently.
    // The cover in main uses seed 0.
    int seed = 0;
    for (const auto &p : pictures) {
        const QImage image =
            drawEngineeringPicture(p.kind, QSize(1024, 700), ++seed, QString::fromUtf8(p.title));
        const QString name = QString::fromUtf8(p.name);
        // The path is relative to the output folder. The first failing picture stops the loop, and
        // its file name goes into the error.
        if (!writeFile(out.filePath(QStringLiteral("图片/") + name), encodePicture(image, p.format))) {
            *error = QStringLiteral("cannot write %1").arg(name);
            return false;
        }
    }
    // Written with gbkLines, so it carries the same GBK encoding and CRLF line ends as the guide
    // beside the programs.
    if (!writeFile(out.filePath(QStringLiteral("资料/资料说明.txt")),
                   gbkLines({QStringLiteral("资料文件夹"), QStringLiteral("启动器的目录树和按钮链接到这里。")}))) {
        *error = QStringLiteral("cannot write the folder's document");
        return false;
    }
    return true;
}

// Writes the message to stderr with a "makesample:" prefix and returns 1, which main returns as
// its exit status.
int fail(const QString &message)
{
    std::fprintf(stderr, "makesample: %s\n", qPrintable(message));
    return 1;
}

} // namespace

// The order of steps matters: the third library is built first because its bytes become a kept
// copy inside sample.pmt. The guide is written before the libraries. The launcher files and the
// cover come last. Any failure ends main at once with status 1, leaving whatever was already
// written.
int main(int argc, char **argv)
{
    // Drawing text needs fonts, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The platform variable must be set before this constructor runs, since it is read when the
    // application starts. A value the caller already set is kept.
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // arguments() includes the program name, so exactly one output folder must be given.
    if (args.size() != 2)
        return fail(QStringLiteral("usage: makesample OUTPUT_FOLDER"));
    QDir out(args[1]);
    // mkpath(".") creates the output folder with any missing parents, and also succeeds when it
    // already exists.
    if (!out.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("cannot create %1").arg(out.path()));
    // QTemporaryDir removes its folder and contents when scratch is destroyed at main's return, so
    // third.pmt never stays on disk.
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
    // The whole file is read into memory. Its bytes are handed to sample.pmt as the kept copy of
    // the "third.pmt" link.
    const QByteArray thirdBytes = thirdFile.readAll();

    const QString guideName = QStringLiteral("说明.txt");
    if (!writeFile(out.filePath(guideName),
                   gbkLines({QStringLiteral("Tessan 示例程序目录"), QStringLiteral("sample.pmt 的图库密码是 tessan。"),
                             QStringLiteral("second.pmt 用第二个数据库密码打开，不问图库密码。")})))
        return fail(QStringLiteral("cannot write %1").arg(guideName));
    // Never written to disk; it exists only as the copy sample.pmt keeps for its "drawing.txt"
    // link.
    const QByteArray drawingNote = gbkLines({QStringLiteral("图纸目录"), QStringLiteral("1 梁立面图"), QStringLiteral("2 截面图"),
                                             QStringLiteral("3 桁架图")});

    LibraryOptions sample;
    sample.title = QStringLiteral("示例图库");
    sample.libraryPassword = QStringLiteral("tessan");
    // With five formats cycled by position, pictures 5 and 10 are icons ((i - 1) % 5 == 4).
    // Picture 6 is drawn at the default largeSize, and picture 4 gets Null notes.
    sample.pictureCount = 12;
    sample.formats = {PictureFormat::Jpeg, PictureFormat::Bmp, PictureFormat::Gif, PictureFormat::Jpeg, PictureFormat::Ico};
    sample.largePicture = 6;
    sample.nullNotesPicture = 4;
    // Only the drawing note and the third library carry kept copies. The "nothing" link equals the
    // value makeLibrary writes for nodes without a link.
    sample.links = {{QStringLiteral("程序目录下的说明"), guideName, std::nullopt},
                    {QStringLiteral("图库中的图纸目录"), QStringLiteral("drawing.txt"), drawingNote},
                    {QStringLiteral("第二图库"), QStringLiteral("second.pmt"), std::nullopt},
                    {QStringLiteral("第三图库（库内）"), QStringLiteral("third.pmt"), thirdBytes},
                    {QStringLiteral("无链接"), QStringLiteral("nothing"), std::nullopt}};
    if (!makeLibrary(out.filePath(QStringLiteral("sample.pmt")), sample, &error))
        return fail(error);

    LibraryOptions second;
    // rootLink replaces the root's whole link, so the default library password is never written
    // into this library.
    second.version = jetwriter::JetVersion::Jet3;
    second.databasePassword = kSecondDatabasePassword;
    second.rootLink = QStringLiteral("第二图库#");
    second.title = QStringLiteral("第二图库");
    second.pictureCount = 4;
    second.formats = {PictureFormat::Bmp, PictureFormat::Jpeg};
    // Four pictures at two per group make two groups of two.
    second.picturesPerGroup = 2;
    if (!makeLibrary(out.filePath(QStringLiteral("second.pmt")), second, &error))
        return fail(error);

    if (!writeLauncherFiles(out, &error))
        return fail(error);

    // Drawn at 800×600 with seed 0, a seed none of the launcher pictures use.
    const QImage cover = drawEngineeringPicture(DrawingKind::SitePlan, QSize(800, 600), 0, QStringLiteral("Tessan 图库阅读器"));
    if (!writeFile(out.filePath(QStringLiteral("封面.jpg")), encodePicture(cover, PictureFormat::Jpeg)))
        return fail(QStringLiteral("cannot write the cover picture"));
    return 0;
}
