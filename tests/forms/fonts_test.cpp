/*
 * Checks the shipped fontconfig aliases. Each requested family name, matched by fc-match with
 * FONTCONFIG_FILE pointing at the shipped fonts.conf, must resolve to the listed family.
 * useShippedFontAliases must set that variable to the copy in the program folder only while the
 * variable is unset.
 */
#include "platform/forms/fonts.h"
#include "platform/system/programfolder.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kFontsConf = QStringLiteral(TESSAN_TEST_DATA_DIR "/../../platform/fonts/fonts.conf");

struct FontCase {
    const char *requested;
    const char *family;
};

// Names each parameterised case in gtest's output by its requested family rather than by the
// struct's raw bytes.
void PrintTo(const FontCase &c, std::ostream *os) { *os << c.requested; }

class FontAliasTest : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontAliasTest, ResolvesToDebianFont)
{
    if (QStandardPaths::findExecutable(QStringLiteral("fc-match")).isEmpty())
        GTEST_SKIP() << "fc-match is not installed";
    ASSERT_TRUE(QFile::exists(kFontsConf));
    QProcess match;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FONTCONFIG_FILE"), kFontsConf);
    match.setProcessEnvironment(env);
    // The format %{family[0]} prints only the first family of the best match, with no trailing
    // newline, so the output compares directly with the expected name.
    match.start(QStringLiteral("fc-match"), {QStringLiteral("-f"), QStringLiteral("%{family[0]}"),
                                             QString::fromUtf8(GetParam().requested)});
    // Waits up to thirty seconds, then fails the case rather than hanging on fc-match.
    ASSERT_TRUE(match.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(match.readAllStandardOutput()), QString::fromUtf8(GetParam().family));
}

const FontCase kFontCases[] = {
    {"宋体", "AR PL UMing CN"},     {"SimSun", "AR PL UMing CN"},     {"隶书", "AR PL UKai CN"},
    {"楷体_GB2312", "AR PL UKai CN"}, {"黑体", "WenQuanYi Zen Hei"}, {"MS Sans Serif", "DejaVu Sans"},
};

INSTANTIATE_TEST_SUITE_P(Names, FontAliasTest, ::testing::ValuesIn(kFontCases));

TEST(FontAliases, PointsFontconfigAtTheShippedFileOnlyWhenUnset)
{
    QTemporaryDir folder;
    ASSERT_TRUE(QFile::copy(kFontsConf, folder.filePath(QStringLiteral("fonts.conf"))));
    const QByteArray saved = qgetenv("FONTCONFIG_FILE");
    // Recorded apart from the value, so an unset variable is restored as unset rather than as an
    // empty one.
    const bool wasSet = qEnvironmentVariableIsSet("FONTCONFIG_FILE");
    sys::setProgramFolder(folder.path());

    qunsetenv("FONTCONFIG_FILE");
    EXPECT_TRUE(forms::useShippedFontAliases());
    EXPECT_EQ(QFile::decodeName(qgetenv("FONTCONFIG_FILE")), folder.filePath(QStringLiteral("fonts.conf")));
    // A value that is already set is left alone, and the call reports false.
    qputenv("FONTCONFIG_FILE", "/elsewhere/fonts.conf");
    EXPECT_FALSE(forms::useShippedFontAliases());
    EXPECT_EQ(qgetenv("FONTCONFIG_FILE"), QByteArray("/elsewhere/fonts.conf"));

    sys::setProgramFolder(QString());
    if (wasSet)
        qputenv("FONTCONFIG_FILE", saved);
    else
        qunsetenv("FONTCONFIG_FILE");
}

} // namespace
