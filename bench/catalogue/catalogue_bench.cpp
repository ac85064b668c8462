// Opening a library with 1,000, 10,000 and 100,000 catalogue nodes, beside the floor: mdb-export of nodedata
// plus a plain Qt tree (QTreeWidget) filled with the same nodes and open states. Peak memory of each, and the
// memory per node (the growth from 1,000 to 100,000 nodes). Then the stack that the tree view's layout takes
// per open level, which decides how deep the catalogue shows open.
// Goals: the open within 1.5 times the floor at every size; memory per node within 1.5 times the plain tree's.
//
//   catalogue_bench [folder]   (the libraries are made in folder, or in a temporary folder)
#include "bench/childmeasure.h"
#include "platform/forms/form.h"
#include "platform/forms/scripteddialogs.h"
#include "platform/forms/treeview.h"
#include "platform/system/programfolder.h"
#include "tools/jetwriter/jetwriter.h"
#include "tools/jetwriter/libraryschema.h"
#include "viewer/window/statement.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

using bench::inChild;
using bench::Measure;

// Resident memory now, after the freed heap has gone back to the system.
double residentMegabytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576 : -1;
}

int argcFor = 1;
char argv0[] = "catalogue_bench";
char *argvFor[] = {argv0, nullptr};

constexpr int kPictureKey = 7;

// The root, then groups of 100 (a group node and 99 nodes under it); every other group stored open.
bool writeLibrary(const QString &path, int nodes, QString *error)
{
    jetwriter::WriterOptions options;
    options.password = QStringLiteral("47385302");
    jetwriter::JetWriter writer(options);
    if (!writer.open(path))
        return false;
    const auto failed = [&] {
        *error = writer.errorString();
        return false;
    };
    const int pictures = writer.addTable(jetwriter::picdataSchema());
    const int nodeTable = writer.addTable(jetwriter::nodedataSchema());
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    if (!writer.appendRow(pictures, {1, kPictureKey, jpeg, QByteArray("{\\rtf1\\ansi notes\\par}"), "say1", "say2", "name"}))
        return failed();
    if (!writer.appendRow(nodeTable, {"1_", QStringLiteral("图库目录"), 1, "", "", "1", kPictureKey,
                                      "7395#8956#959933", jetwriter::Value()}))
        return failed();
    int sort = 2;
    for (int g = 0; sort <= nodes; ++g) {
        const QString group = QStringLiteral("g%1").arg(g);
        if (!writer.appendRow(nodeTable, {group, QStringLiteral("第%1组").arg(g), sort++,
                                          g == 0 ? QStringLiteral("1_") : QStringLiteral("g%1").arg(g - 1),
                                          g == 0 ? "ischild" : "", g % 2 ? "0" : "1", kPictureKey, "nothing",
                                          jetwriter::Value()}))
            return failed();
        for (int k = 0; k < 99 && sort <= nodes; ++k) {
            if (!writer.appendRow(nodeTable, {QStringLiteral("n%1").arg(sort), QStringLiteral("截面图 %1").arg(sort),
                                              sort, group, "ischild", "0", kPictureKey, "nothing",
                                              jetwriter::Value()}))
                return failed();
            ++sort;
        }
    }
    return writer.finish() || failed();
}

// The whole open of the library in a window made beforehand, until the tree is laid out.
std::pair<double, double> openLibrary(const QString &folder, const QString &path, int nodes)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    sys::setProgramFolder(folder);
    forms::ScriptedDialogs dialogs;
    statement w;
    w.load();
    QApplication::processEvents();
    w.LibraryPath = path;
    QDir::setCurrent(folder);
    QElapsedTimer timer;
    timer.start();
    w.OpenPictureLibrary(statement::OpenVariant::OpenButton);
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (w.TreeView1.nodeCount() != nodes)
        std::fprintf(stderr, "the tree holds %d nodes of %d\n", w.TreeView1.nodeCount(), nodes);
    return {ms, residentMegabytes()};
}

// A CSV line of mdb-export: fields separated by commas, text in double quotes with "" for a quote.
QStringList csvFields(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < line.size() && line.at(i + 1) == u'"') {
                field += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields << field;
            field.clear();
        } else {
            field += c;
        }
    }
    fields << field;
    return fields;
}

// mdb-export's output and its peak memory, run as a program of its own.
QByteArray runMdbExport(const QString &path, double *peakMegabytes)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const QByteArray file = QFile::encodeName(path);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execlp("mdb-export", "mdb-export", file.constData(), "nodedata", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    QByteArray out;
    char chunk[65536];
    for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;)
        out.append(chunk, n);
    close(fds[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    *peakMegabytes = usage.ru_maxrss / 1024.0;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? out : QByteArray();
}

// The floor: nodedata read by mdb-export, and a plain Qt tree filled with its nodes in nodesort order, each
// placed after or under its keyindex node, with the stored open states, until it is laid out.
std::pair<double, double> plainTree(const QString &path, int nodes)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    QTreeWidget tree;
    tree.setHeaderHidden(true);
    tree.setUniformRowHeights(true);
    tree.resize(132, 600);
    tree.show();
    QImage iconImage(16, 16, QImage::Format_RGB32);
    iconImage.fill(Qt::yellow);
    const QIcon icon(QPixmap::fromImage(iconImage));
    QApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    double exportPeak = -1;
    QHash<QString, QTreeWidgetItem *> byKey;
    {
    const QString csv = QString::fromUtf8(runMdbExport(path, &exportPeak));
    const QStringList lines = csv.split(u'\n', Qt::SkipEmptyParts);
    QList<QStringList> rows;
    QHash<qint64, int> bySort;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        rows << csvFields(lines.at(i));
        if (rows.last().size() >= 6)
            bySort.insert(rows.last().at(2).toLongLong(), int(rows.size() - 1));
    }
    if (!rows.isEmpty()) {
        auto *root = new QTreeWidgetItem(QStringList{rows.first().at(1)});
        root->setIcon(0, icon);
        tree.addTopLevelItem(root);
        byKey.insert(QStringLiteral("1_"), root);
        for (qint64 k = 2;; ++k) {
            const auto found = bySort.constFind(k);
            if (found == bySort.constEnd())
                break;
            const QStringList &r = rows.at(*found);
            QTreeWidgetItem *relative = byKey.value(r.at(3));
            if (!relative || byKey.contains(r.at(0)))
                continue;
            auto *item = new QTreeWidgetItem(QStringList{r.at(1)});
            item->setIcon(0, icon);
            if (r.at(4) == QStringLiteral("ischild")) {
                relative->addChild(item);
            } else {
                QTreeWidgetItem *parent = relative->parent() ? relative->parent() : tree.invisibleRootItem();
                parent->insertChild(parent->indexOfChild(relative) + 1, item);
            }
            byKey.insert(r.at(0), item);
        }
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QTreeWidgetItem *item = byKey.value(i == 0 ? QStringLiteral("1_") : rows.at(i).at(0));
            if (item && rows.at(i).value(5) == QStringLiteral("1"))
                item->setExpanded(true);
        }
    }
    }
    QApplication::processEvents();
    const double ms = timer.nsecsElapsed() / 1e6;
    if (byKey.size() != nodes)
        std::fprintf(stderr, "the plain tree holds %d nodes of %d\n", int(byKey.size()), nodes);
    std::fprintf(stderr, "mdb-export peak %.1f MB\n", exportPeak);
    return {ms, residentMegabytes()};
}

// The stack that laying out and painting a chain of open levels takes: the stack below this frame is filled
// with a pattern first, and the deepest byte that no longer holds it is found afterwards.
constexpr size_t kPainted = 24u << 20;
constexpr unsigned char kPattern = 0xA5;

__attribute__((noinline)) void paintStack(uintptr_t *lowest)
{
    volatile unsigned char area[kPainted];
    for (size_t i = 0; i < kPainted; ++i)
        area[i] = kPattern;
    *lowest = reinterpret_cast<uintptr_t>(&area[0]);
}

std::pair<double, double> stackForLevels(int levels)
{
    rlimit limit{};
    getrlimit(RLIMIT_STACK, &limit);
    limit.rlim_cur = limit.rlim_max == RLIM_INFINITY ? rlim_t(128) << 20 : std::min<rlim_t>(limit.rlim_max, 128u << 20);
    setrlimit(RLIMIT_STACK, &limit);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argcFor, argvFor);
    forms::Form form;
    forms::TreeView tree{form};
    tree.move(0, 0, 3000, 6000);
    form.show();
    QApplication::processEvents();
    {
        forms::TreeView::Fill fill(tree);
        forms::Node *node = tree.add(QString(), forms::TreeView::Last, QStringLiteral("0"), QStringLiteral("0"));
        node->setExpanded(true);
        for (int i = 1; i < levels; ++i) {
            node = tree.add(node, forms::TreeView::Child, QString::number(i), QString::number(i));
            node->setExpanded(true);
        }
        tree.setSelectedItem(node);
    }
    volatile unsigned char here = 0;
    const uintptr_t top = reinterpret_cast<uintptr_t>(&here);
    uintptr_t low = 0;
    paintStack(&low);
    auto *view = static_cast<QTreeView *>(tree.widget());
    view->doItemsLayout();
    view->viewport()->repaint();
    QApplication::processEvents();
    uintptr_t deepest = top;
    for (uintptr_t at = low; at < top; ++at) {
        if (*reinterpret_cast<volatile unsigned char *>(at) != kPattern) {
            deepest = at;
            break;
        }
    }
    return {double(top - deepest), 0};
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir temp;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    QDir().mkpath(folder);
    const int sizes[] = {1000, 10000, 100000};
    Measure ours[3];
    Measure floor[3];
    for (int i = 0; i < 3; ++i) {
        const int n = sizes[i];
        const QString path = QDir(folder).filePath(QStringLiteral("nodes%1.pmt").arg(n));
        auto write = [&] {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QApplication app(argcFor, argvFor);
            QString error;
            const bool written = writeLibrary(path, n, &error);
            if (!written)
                std::fprintf(stderr, "%s\n", qPrintable(error));
            return std::pair(written ? 0.0 : -1.0, 0.0);
        };
        if (!QFile::exists(path) && inChild(write).milliseconds < 0) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        // The first run of each warms the file cache; the second is reported.
        inChild([&] { return plainTree(path, n); });
        floor[i] = inChild([&] { return plainTree(path, n); });
        inChild([&] { return openLibrary(folder, path, n); });
        ours[i] = inChild([&] { return openLibrary(folder, path, n); });
        std::printf("%6d nodes: open %7.1f ms, peak %6.1f MB, resident after %6.1f MB | floor (mdb-export + "
                    "QTreeWidget) %7.1f ms, peak %6.1f MB, resident after %6.1f MB | ratio %.2f (goal <= 1.5)\n",
                    n, ours[i].milliseconds, ours[i].peakMegabytes, ours[i].second, floor[i].milliseconds,
                    floor[i].peakMegabytes, floor[i].second, ours[i].milliseconds / floor[i].milliseconds);
    }
    const double nodes = sizes[2] - sizes[0];
    // What a node costs once the tree is up, and at the peak of the build.
    const double oursPerNode = (ours[2].second - ours[0].second) * 1048576 / nodes;
    const double floorPerNode = (floor[2].second - floor[0].second) * 1048576 / nodes;
    const double oursPeakPerNode = (ours[2].peakMegabytes - ours[0].peakMegabytes) * 1048576 / nodes;
    const double floorPeakPerNode = (floor[2].peakMegabytes - floor[0].peakMegabytes) * 1048576 / nodes;
    std::printf("memory per node once open: ours %.0f bytes, plain tree %.0f bytes, ratio %.2f (goal <= 1.5); at "
                "the peak: ours %.0f bytes, plain tree with its parse %.0f bytes\n",
                oursPerNode, floorPerNode, oursPerNode / floorPerNode, oursPeakPerNode, floorPeakPerNode);

    const int shallow = 500;
    const int deep = 2500;
    const Measure a = inChild([&] { return stackForLevels(shallow); });
    const Measure b = inChild([&] { return stackForLevels(deep); });
    const double perLevel = (b.milliseconds - a.milliseconds) / (deep - shallow);
    std::printf("stack for %d open levels: %.0f KiB, for %d: %.0f KiB; %.0f bytes per open level; %d open levels "
                "(the deepest shown open) take %.2f MiB\n",
                shallow, a.milliseconds / 1024, deep, b.milliseconds / 1024, perLevel,
                forms::TreeView::kDeepestOpenLevel, perLevel * forms::TreeView::kDeepestOpenLevel / 1048576);
    return 0;
}
