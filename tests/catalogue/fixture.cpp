/*
 * Builds test libraries and opens a window on them. Small helpers make picture bytes (BMP, PNG,
 * and JPEG or GIF red and blue halves) and RTF notes. writeLibrary fills a picture table and a
 * node table through JetWriter and stops at the first failure. WindowTest::SetUp points the
 * program folder at one temporary folder and the XDG cache, config and data folders at another,
 * where PNG has a viewer of the test's own; it also installs the recording shell and an exit
 * function that records codes. TearDown destroys the window first and then undoes each setting.
 */
#include "tests/catalogue/fixture.h"

#include "library/handoff.h"
#include "platform/forms/runtime.h"
#include "platform/system/programfolder.h"
#include "tools/jetwriter/libraryschema.h"
#include "tools/makesample/drawings.h"
#include "tools/makesample/notesrtf.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace catalogue_test {

QByteArray pictureBytes(int width, int height)
{
    // Encoded as BMP, so each distinct width and height gives distinct bytes and a picture size a
    // test can check.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return samplegen::encodePicture(image, samplegen::PictureFormat::Bmp);
}

QByteArray pngBytes(QRgb colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QImage halvesPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // Integer halving: a width of 9 paints columns 0 to 3 red and 4 to 8 blue.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::red);
    return image;
}

QByteArray halvesJpeg(QSize size)
{
    return samplegen::encodePicture(halvesPicture(size), samplegen::PictureFormat::Jpeg);
}

QByteArray halvesGif(QSize size)
{
    return samplegen::encodePicture(halvesPicture(size), samplegen::PictureFormat::Gif);
}

jetwriter::Value notes(const QString &text)
{
    return samplegen::notesRtf(text);
}

QList<PictureRow> pictures(int n)
{
    QList<PictureRow> rows;
    for (int i = 1; i <= n; ++i)
        rows.append({i, i * 10, pictureBytes(40 + i, 30 + i), notes(QStringLiteral("图%1").arg(i))});
    return rows;
}

bool writeLibrary(const QString &path, const QList<PictureRow> &pictureRows, const QList<NodeRow> &nodes,
                  const QString &databasePassword)
{
    jetwriter::WriterOptions options;
    options.password = databasePassword;
    jetwriter::JetWriter writer(options);
    // Returns at the first failure, so finish is never called on a library that failed partway.
    if (!writer.open(path))
        return false;
    const int pictureTable = writer.addTable(jetwriter::picdataSchema());
    const int nodeTable = writer.addTable(jetwriter::nodedataSchema());
    for (const PictureRow &p : pictureRows) {
        // Values are positional, so their order follows the columns of the picture table added
        // above; "say1" and "name" fill two of those columns with fixed text.
        if (!writer.appendRow(pictureTable, {p.position, p.key, p.picture, p.notes, "say1", p.description, "name"}))
            return false;
    }
    for (const NodeRow &n : nodes) {
        if (!writer.appendRow(nodeTable, {n.key, n.text, n.sort, n.keyIndex, n.parent, n.open, n.picture, n.link,
                                          n.keptCopy}))
            return false;
    }
    return writer.finish();
}

NodeRow rootRow(int picture, const QString &open)
{
    NodeRow root;
    root.key = QStringLiteral("1_");
    root.text = QStringLiteral("root");
    root.sort = 1;
    root.open = open;
    root.picture = picture;
    root.link = QStringLiteral("7395#8956#959933");
    return root;
}

int RecordingShell::shellOpen(const QString &path, const QString &)
{
    opened << path;
    // Opens nothing and always reports the start as done; a test checks what was asked through
    // opened.
    return sys::ShellStarted;
}

bool RecordingShell::startProgram(const QString &program, const QStringList &, const QString &)
{
    started << program;
    return true;
}

void WindowTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(cache.isValid());
    sys::setProgramFolder(dir.path());
    // The previous values are kept so that TearDown can put them back.
    m_oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    // PNG pictures open with a picture viewer of the test's own, whatever this machine's defaults are.
    QDir(cache.path()).mkpath(QStringLiteral("config"));
    QDir(cache.path()).mkpath(QStringLiteral("data/applications"));
    QFile apps(cache.filePath(QStringLiteral("config/mimeapps.list")));
    if (apps.open(QIODevice::WriteOnly))
        apps.write("[Default Applications]\nimage/png=testviewer.desktop\n");
    QFile viewer(cache.filePath(QStringLiteral("data/applications/testviewer.desktop")));
    if (viewer.open(QIODevice::WriteOnly))
        viewer.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=eog %f\nCategories=Graphics;Viewer;\n");
    m_oldConfig = qgetenv("XDG_CONFIG_HOME");
    m_oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_CONFIG_HOME", cache.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", cache.filePath(QStringLiteral("data")).toUtf8());
    sys::setShell(&shell);
    // Recording the exit code instead of ending the process lets a test survive the window's exit
    // and check exitCodes.
    forms::setExitFunction([this](int code) { exitCodes << code; });
}

void WindowTest::TearDown()
{
    // The window goes before the exit function and the shell are removed, so anything it does
    // while closing still reaches the recorders.
    w.reset();
    forms::setExitFunction(nullptr);
    sys::setShell(nullptr);
    sys::setProgramFolder(QString());
    qputenv("XDG_CACHE_HOME", m_oldCache);
    qputenv("XDG_CONFIG_HOME", m_oldConfig);
    qputenv("XDG_DATA_HOME", m_oldData);
}

void WindowTest::openWindow(const QString &name, const QList<PictureRow> &pictureRows, const QList<NodeRow> &nodes)
{
    ASSERT_TRUE(writeLibrary(programFile(name), pictureRows, nodes));
    // The hand-off file must exist before startWindow, because the window's load is what opens the
    // handed-over library.
    ASSERT_TRUE(library::writeHandOffFile(dir.path(), name));
    startWindow();
    ASSERT_TRUE(w->isLibraryOpen());
}

void WindowTest::startWindow()
{
    w = std::make_unique<statement>();
    w->load();
}

namespace {

void describe(const forms::Node *node, QString &out)
{
    // Walks a row of siblings and recurses into each one's children: a root "1_" that is expanded,
    // with children p1 and p2, gives "1_+(p1 p2)".
    for (; node; node = node->next()) {
        out += node->key();
        if (node->expanded())
            out += QLatin1Char('+');
        if (node->children() > 0) {
            out += QLatin1Char('(');
            describe(node->child(), out);
            out += QLatin1Char(')');
        }
        if (node->next())
            out += QLatin1Char(' ');
    }
}

} // namespace

QString WindowTest::treeShape() const
{
    QString out;
    const forms::Node *first = w->TreeView1.node(QStringLiteral("1_"));
    // Steps back to the first sibling, so any top-level node placed before "1_" also appears in
    // the shape.
    while (first && first->previous())
        first = first->previous();
    describe(first, out);
    return out;
}

} // namespace catalogue_test
