// Reads a generated 10 MB RTF document with our reader and with `unrtf --text`, and
// prints both times. Usage: richtext_bench [megabytes]

#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfreader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

namespace {

// Notes as WordPad writes them on Chinese Windows: GBK pairs, runs of formatting, now
// and then a table row and a \u character.
QByteArray makeDocument(qint64 targetBytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}"
                     "{\\f1\\fswiss\\fcharset0 Arial;}}{\\colortbl ;\\red255\\green0\\blue0;}\n"
                     "\\viewkind4\\uc1\\pard\\lang2052\\f0\\fs18 ";
    // The loop below can overshoot the target by one paragraph, a table row and the closing brace,
    // so the extra room keeps the buffer from growing again.
    rtf.reserve(targetBytes + 4096);
    int n = 0;
    // Appends whole paragraphs until the size reaches the target; each pass adds one numbered
    // paragraph.
    while (rtf.size() < targetBytes) {
        rtf += "\\'b8\\'db\\'bf\\'da\\'d5\\'d5\\'c6\\'ac ";
        rtf += QByteArray::number(n) + ",80,300,200,\\'c2\\'eb\\'cd\\'b7 ";
        rtf += "{\\b\\f1 Pier}\\cf1 red\\cf0  \\u20013? text text text\\par\n";
        // Every 50th paragraph (n = 50, 100, ...) is followed by a two-cell table row.
        if (++n % 50 == 0)
            rtf += "\\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\n";
    }
    // Closes the group opened at the start of the header.
    rtf += "}";
    return rtf;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A non-numeric or zero argument makes atoi give 0, which is raised to 1 MB; with no argument
    // the size is 10 MB.
    const int megabytes = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    // Megabytes become bytes by shifting left 20 bits: 10 << 20 = 10485760.
    const QByteArray rtf = makeDocument(qint64(megabytes) << 20);

    QTemporaryDir dir;
    const QString path = dir.filePath("bench.rtf");
    QFile file(path);
    // The document goes to a file for unrtf; the temporary folder is removed when dir is destroyed
    // at the end of main.
    if (!file.open(QIODevice::WriteOnly) || file.write(rtf) != rtf.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    file.close();
    std::printf("document: %.1f MB\n", rtf.size() / 1048576.0);

    QElapsedTimer timer;
    timer.start();
    QTextDocument document;
    const richtext::ReadResult result = richtext::readRtf(rtf, &document);
    // This time covers only parsing into the document; collecting its text is timed separately.
    const qint64 readMs = timer.elapsed();
    timer.restart();
    const QString text = richtext::documentText(&document);
    const qint64 textMs = timer.elapsed();
    std::printf("readRtf into QTextDocument: %lld ms (status %d, %lld characters, %d paragraphs)\n",
                static_cast<long long>(readMs), int(result.status), static_cast<long long>(text.size()),
                document.blockCount());
    std::printf("documentText:               %lld ms\n", static_cast<long long>(textMs));

    const QString unrtf = QStandardPaths::findExecutable("unrtf");
    if (unrtf.isEmpty()) {
        std::printf("unrtf: not installed\n");
        // A missing unrtf still ends with success, after the reader's figures are printed.
        return 0;
    }
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    timer.restart();
    process.start(unrtf, {"--text", path});
    // A timeout of -1 waits as long as the process runs; the measured time includes starting the
    // process.
    process.waitForFinished(-1);
    std::printf("unrtf --text:               %lld ms (exit %d)\n", static_cast<long long>(timer.elapsed()),
                process.exitCode());
    return 0;
}
