// Times reading the launcher's user file, from the RTF bytes on disk to the settings and tables, for user
// files of one megabyte (or the size given) shaped the ways that once made the read slow: blanks, blank
// lines, one long caption, many short items. Prints the first, median and slowest of the runs.
//
//   userfile_bench [megabytes] [runs]
//   userfile_bench write SHAPE FILE    writes a user file that asks too much of the window, for window.sh:
//                                      caption (a 1 MB label caption), font (a 5000-point label), button
//                                      (hot-spot buttons of 99,999,999 and 450,000 twips), blanks (1 MB)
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

// A user file with one button row and one label row, both shown.
QString hostileUserFile(const QString &buttons, const QString &labels)
{
    return QStringLiteral("Title:,Launcher,\nBanner:,B,Font:,Arial,Colour:,0,Bar:,192192192,\nPicture:,none,\n"
                          "Link:,x,\nMenu bar:,true,\nM,T,L,V,\n+,File,,1,\n是否显示按钮,true,Scale:,true,\n"
                          "a,b,c,d,e,f,g,h,\n")
           + buttons + QStringLiteral("是否显示标签,true,Scale:,true,\na,b,c,d,e,f,g,h,\n") + labels
           + QStringLiteral("是否显示目录树,true,Colour:,255255255,\nM,T,L,O,\n+,Node,x,1,\n");
}

int write(const QString &shape, const QString &path)
{
    QByteArray rtf;
    if (shape == QLatin1String("caption"))
        rtf = samplegen::userFileRtf(hostileUserFile(
            QString(), QStringLiteral("\"") + QString(1 << 20, QLatin1Char('W')) + QStringLiteral("\",x,tip,0.1,0.1,Arial,12,255,\n")));
    else if (shape == QLatin1String("font"))
        rtf = samplegen::userFileRtf(hostileUserFile(QString(), QStringLiteral("Label,x,tip,0.1,0.1,Arial,5000,255,\n")));
    else if (shape == QLatin1String("button"))
        rtf = samplegen::userFileRtf(hostileUserFile(QStringLiteral("Huge,x,tip,0.1,0.1,99999999,99999999,255,\n"
                                                                    "Big,x,tip,0.2,0.2,450000,450000,255,\n"),
                                                     QString()));
    else if (shape == QLatin1String("blanks"))
        rtf = "{\\rtf1\\ansi " + QByteArray(1 << 20, ' ') + "}";
    else
        return 2;
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(rtf) == rtf.size() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "write")
        return write(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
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
