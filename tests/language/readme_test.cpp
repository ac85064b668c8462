// The help file that the build writes into the sample program folder.

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

const QString kReadme = QStringLiteral(TESSAN_BINARY_DIR "/sample/readme.pdf");

TEST(HelpFile, isAPdf)
{
    QFile file(kReadme);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << kReadme.toStdString() << " was not built";
    EXPECT_EQ(file.read(5), QByteArray("%PDF-"));
    EXPECT_GT(file.size(), 1024);
}

// The text must come out of the file again, Chinese included: the fonts are embedded with their
// character maps, so a reader can show and search it.
TEST(HelpFile, holdsTheGuideInBothLanguages)
{
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QProcess process;
    process.start(pdftotext, {kReadme, QStringLiteral("-")});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString text = QString::fromUtf8(process.readAllStandardOutput());
    for (const char *phrase : {"打开图片库", "密码", "上一张", "目录", "缩放", "图片标记", "查找", "全屏显示",
                               "绘图", "语言", "Opening a library", "The password", "Zoom", "Full screen",
                               "Drawing", "Language"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(phrase))) << phrase;
}

} // namespace
