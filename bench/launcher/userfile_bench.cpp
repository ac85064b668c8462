// Times reading the launcher's user file, from the RTF bytes on disk to the settings and tables, for user
// files of one megabyte (or the size given) shaped the ways that once made the read slow: blanks, blank
// lines, one long caption, many short items. Prints the first, median and slowest of the runs.
//
//   userfile_bench [megabytes] [runs]
#include "launcher/userfile.h"
#include "tools/makesample/userfilertf.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Shape
{
    const char *name;
    QByteArray rtf;
};

std::vector<Shape> shapes(qsizetype bytes)
{
    const QString rows = QStringLiteral("Title:,T,\nBanner:,B,Font:,Arial,Colour:,0,Bar:,255,\n");
    std::vector<Shape> out;
    out.push_back({"blanks", "{\\rtf1\\ansi " + QByteArray(bytes, ' ') + "}"});
    QByteArray lines = "{\\rtf1\\ansi ";
    while (lines.size() < bytes)
        lines += "\\par\r\n";
    out.push_back({"blank lines", lines + "}"});
    out.push_back({"blanks between items", "{\\rtf1\\ansi a," + QByteArray(bytes, ' ') + ",b,c}"});
    out.push_back({"one long caption", samplegen::userFileRtf(rows + QStringLiteral("\"") + QString(bytes, QLatin1Char('W'))
                                                             + QStringLiteral("\","))});
    QString items = rows;
    while (items.size() < bytes)
        items += QStringLiteral("+,Item,link\\x.exe,1,\n");
    out.push_back({"short items", samplegen::userFileRtf(items)});
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const double megabytes = argc > 1 ? std::max(0.01, atof(argv[1])) : 1.0;
    const int runs = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("User_file.rtf"));
    std::printf("user file read, %d runs each (goal: 1 MB within 500 ms)\n", runs);
    for (const Shape &shape : shapes(qsizetype(megabytes * 1048576))) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(shape.rtf) != shape.rtf.size())
            return 1;
        file.close();
        std::vector<qint64> ms;
        int rows = 0;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer timer;
            timer.start();
            const std::optional<QString> text = launcher::userFilePlainText(path);
            const launcher::UserFile user = launcher::ReadUserFileText(text.value_or(QString()));
            ms.push_back(timer.elapsed());
            rows = int(user.Menu.size() + user.Buttons.size() + user.Labels.size() + user.Tree.size() - 1);
        }
        const qint64 first = ms.front();
        std::sort(ms.begin(), ms.end());
        std::printf("%-22s %7.2f MB  first %5lld ms  median %5lld ms  slowest %5lld ms  (%d rows)\n", shape.name,
                    shape.rtf.size() / 1048576.0, (long long)first, (long long)ms[ms.size() / 2],
                    (long long)ms.back(), rows);
    }
    return 0;
}
