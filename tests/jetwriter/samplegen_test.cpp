// Libraries made by samplegen, and the sample program folder made at build time, as mdbtools
// and mdb-reader read them.

#include "tests/jetwriter/oracles.h"
#include "platform/richtext/plaintext.h"
#include "tools/makesample/notesrtf.h"
#include "tools/makesample/samplegen.h"
#include "tools/makesample/userfilertf.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace samplegen;

namespace {

const QString kSampleDir = QStringLiteral(TESSAN_BINARY_DIR "/sample");

// This uses EXPECT, not ASSERT, so a failed run is reported and 0 is returned, since the empty
// output converts to 0.
int countRows(const QString &file, const QString &table)
{
    const auto r = oracles::runMdbTool(QStringLiteral("mdb-count"), {file, table});
    EXPECT_TRUE(r.ok) << r.error.toStdString();
    return r.output.trimmed().toInt();
}

// Column values of a table through mdb-export (binary as bytes), keyed by column name.
QList<QMap<QString, QString>> exportTable(const QString &file, const QString &table, const QStringList &columns)
{
    // Fields are mapped to names by position; fields past the given names are dropped, and a
    // failed export gives an empty list.
    QString error;
    auto rows = oracles::mdbExport(file, table, &error);
    EXPECT_TRUE(rows) << error.toStdString();
    QList<QMap<QString, QString>> out;
    for (const QStringList &r : rows.value_or(QList<QStringList>{})) {
        QMap<QString, QString> m;
        for (int i = 0; i < columns.size() && i < r.size(); ++i)
            m[columns[i]] = r[i];
        out.append(m);
    }
    return out;
}

// These must list the columns in the order mdb-export prints them, because exportTable maps them
// by position.
const QStringList kPicdataColumns{"standby1", "picindex", "picfile", "richtext", "picsay1", "picsay2", "picroad"};
const QStringList kNodedataColumns{"nodekey", "nodetext", "nodesort", "keyindex", "nodeparent", "nodeopen", "picindex1", "link", "afile"};

// Every picture decodes at the size its description names, and its notes are RTF with
// code page 936 text.
void checkPictures(const QString &file, int expectedCount)
{
    // An ASSERT here returns only from checkPictures; the calling test keeps running.
    const auto rows = exportTable(file, QStringLiteral("picdata"), kPicdataColumns);
    ASSERT_EQ(rows.size(), expectedCount);
    // This matches a size such as "320×240", written with the multiplication sign, inside the
    // picsay2 text.
    const QRegularExpression sizeText(QStringLiteral("(\\d+)×(\\d+)"));
    for (int i = 0; i < rows.size(); ++i) {
        const auto &r = rows[i];
        // Rows are expected in the order they were written: standby1 runs from 1 upward, and
        // picindex is pictureKey of the same number.
        EXPECT_EQ(r["standby1"].toInt(), i + 1);
        EXPECT_EQ(r["picindex"].toInt(), pictureKey(i + 1));
        const QImage image = QImage::fromData(QByteArray::fromHex(r["picfile"].toLatin1()));
        ASSERT_FALSE(image.isNull()) << "picture " << i + 1 << " of " << file.toStdString();
        const auto m = sizeText.match(r["picsay2"]);
        ASSERT_TRUE(m.hasMatch()) << r["picsay2"].toStdString();
        EXPECT_EQ(image.size(), QSize(m.captured(1).toInt(), m.captured(2).toInt())) << r["picroad"].toStdString();
        // Notes may be Null. When present they must be RTF with charset 134 and \' hex escapes for
        // the Chinese bytes.
        if (r["richtext"] != QStringLiteral("<null>")) {
            const QByteArray rtf = QByteArray::fromHex(r["richtext"].toLatin1());
            EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
            EXPECT_TRUE(rtf.contains("\\fcharset134"));
            EXPECT_TRUE(rtf.contains("\\'"));
        }
    }
}

class SampleFolder : public ::testing::Test
{
protected:
    // A single QGuiApplication is set up for the suite, using the offscreen platform unless one is
    // already set. argc and argv are static because the application refers to them for as long as
    // it lives.
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "samplegen_test";
        static char *argv[] = {name, nullptr};
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // There is only one application per process; MakeLibrary derives from this fixture, so its
        // suite also comes through here.
        if (!qApp)
            new QGuiApplication(argc, argv);
    }
};

TEST_F(SampleFolder, HoldsBothLibrariesTheCoverAndTheGuide)
{
    const QDir dir(kSampleDir);
    for (const char *name : {"sample.pmt", "second.pmt", "封面.jpg", "说明.txt"})
        EXPECT_TRUE(QFileInfo(dir.filePath(QString::fromUtf8(name))).isFile()) << name;
    // Programs, when built, are copies: the program folder is where the running program lies.
    for (const char *program : {"marvolen", "kelvado"}) {
        const QFileInfo info(dir.filePath(QString::fromUtf8(program)));
        // The programs are only checked when they were built.
        if (info.exists()) {
            EXPECT_FALSE(info.isSymLink()) << program;
        }
    }
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("封面.jpg"))).isNull());

    const QString sample = dir.filePath(QStringLiteral("sample.pmt"));
    EXPECT_EQ(countRows(sample, QStringLiteral("picdata")), 12);
    EXPECT_EQ(countRows(sample, QStringLiteral("nodedata")), 22);
    checkPictures(sample, 12);
    const auto nodes = exportTable(sample, QStringLiteral("nodedata"), kNodedataColumns);
    ASSERT_EQ(nodes.size(), 22);
    EXPECT_EQ(nodes[0]["nodekey"], QStringLiteral("1_"));
    EXPECT_TRUE(nodes[0]["link"].startsWith(QStringLiteral("tessan#")));
    // This maps each link to its stored file: files linked from outside the library have a Null
    // afile, while drawing.txt and third.pmt are stored inside.
    QMap<QString, QString> keptByLink;
    for (const auto &n : nodes)
        keptByLink[n["link"]] = n["afile"];
    EXPECT_EQ(keptByLink[QStringLiteral("说明.txt")], QStringLiteral("<null>"));
    EXPECT_EQ(keptByLink[QStringLiteral("second.pmt")], QStringLiteral("<null>"));
    EXPECT_NE(keptByLink[QStringLiteral("drawing.txt")], QStringLiteral("<null>"));

    // The third library, kept only inside the first: first password, default library password.
    QTemporaryDir tmp;
    const QString third = tmp.filePath(QStringLiteral("third.pmt"));
    QFile f(third);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The third library exists only as hex in the first library's afile field; it is written out
    // so mdbtools can open it.
    f.write(QByteArray::fromHex(keptByLink[QStringLiteral("third.pmt")].toLatin1()));
    f.close();
    EXPECT_EQ(countRows(third, QStringLiteral("picdata")), 3);
    const auto thirdNodes = exportTable(third, QStringLiteral("nodedata"), kNodedataColumns);
    ASSERT_FALSE(thirdNodes.isEmpty());
    // Its link starts with the default library password followed by '#'.
    EXPECT_TRUE(thirdNodes[0]["link"].startsWith(kDefaultLibraryPassword + QLatin1Char('#')));

    const QString second = dir.filePath(QStringLiteral("second.pmt"));
    EXPECT_EQ(countRows(second, QStringLiteral("picdata")), 4);
    EXPECT_EQ(countRows(second, QStringLiteral("nodedata")), 7);
    checkPictures(second, 4);

    SKIP_OR_FAIL_WITHOUT_MDB_READER()
    const struct
    {
        QString file;
        QString password;
    } passwords[] = {{sample, kFirstDatabasePassword}, {second, kSecondDatabasePassword}, {third, kFirstDatabasePassword}};
    for (const auto &p : passwords) {
        QString error;
        const auto dump = oracles::mdbReaderDump(p.file, p.password, {QStringLiteral("--table=nodedata")}, &error);
        ASSERT_TRUE(dump) << error.toStdString();
        EXPECT_EQ((*dump)[QStringLiteral("password")].toString(), p.password) << p.file.toStdString();
    }
}

// makeLibrary for other tests: counts, versions, passwords and key kinds as asked.
// Chinese text whose second code page 936 byte is "\", "{" or "}" (乗 81 5C, 亄 81 7B, 倉 82 7D) or a letter
// (丂 81 40) reads back whole: both bytes go out as \'hh, never the second one as it stands.
TEST_F(SampleFolder, RtfWritersEscapeBothBytesOfEveryChineseCharacter)
{
    // Besides the characters named above, the text has a backslash, braces, a newline, a comma and
    // plain ASCII, all of which must survive the round trip.
    const QString text = QStringLiteral("乗亄倉丂 a\\b{c}\n图1 标注,嘰");
    const struct {
        const char *name;
        QByteArray rtf;
    } cases[] = {
        {"notes", notesRtf(text)},
        {"user file", userFileRtf(text)},
        {"user file with \\u", userFileRtf(text, true)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each writer's RTF is read back by the platform converter; the result is trimmed, so
        // whitespace the writer adds around the text is ignored.
        const richtext::PlainTextResult read = richtext::rtfToPlainText(c.rtf);
        EXPECT_EQ(read.text.trimmed(), text);
    }
    EXPECT_TRUE(cases[0].rtf.contains("\\'81\\'5c\\'81\\'7b\\'82\\'7d\\'81\\'40 a\\\\b\\{c\\}\\par"));
}

struct LibraryCase
{
    const char *name;
    jetwriter::JetVersion version;
    int pictures;
    bool integerKeys;
    bool notes;
    quint32 key;
};

const LibraryCase kLibraryCases[] = {
    {"Jet4ThirtyPicturesKeyed", jetwriter::JetVersion::Jet4, 30, true, true, 0x0BADF00D},
    {"Jet3TextKeysNoNotes", jetwriter::JetVersion::Jet3, 5, false, false, 0},
    {"Jet4OnePicture", jetwriter::JetVersion::Jet4, 1, true, true, 0},
};

class MakeLibrary : public SampleFolder, public ::testing::WithParamInterface<LibraryCase>
{
};

TEST_P(MakeLibrary, CountsAndPictures)
{
    QTemporaryDir tmp;
    const QString path = tmp.filePath(QStringLiteral("lib.pmt"));
    LibraryOptions o;
    o.version = GetParam().version;
    o.pictureCount = GetParam().pictures;
    o.schema.integerPicIndex = GetParam().integerKeys;
    o.notes = GetParam().notes;
    o.databaseKey = GetParam().key;
    o.sizes = {{320, 240}};
    o.formats = {PictureFormat::Jpeg, PictureFormat::Gif, PictureFormat::Bmp};
    QString error;
    ASSERT_TRUE(makeLibrary(path, o, &error)) << error.toStdString();
    EXPECT_EQ(countRows(path, QStringLiteral("picdata")), GetParam().pictures);
    // This rounds up: 30 pictures with picturesPerGroup 10 would give 3 groups, and so 1 root + 3
    // + 30 = 34 nodedata rows.
    const int groups = (GetParam().pictures + o.picturesPerGroup - 1) / o.picturesPerGroup;
    EXPECT_EQ(countRows(path, QStringLiteral("nodedata")), 1 + groups + GetParam().pictures);
    checkPictures(path, GetParam().pictures);
    const auto rows = exportTable(path, QStringLiteral("picdata"), kPicdataColumns);
    for (const auto &r : rows) {
        // Every picture has notes when notes are requested, and none has them otherwise.
        EXPECT_EQ(r["richtext"] == QStringLiteral("<null>"), !GetParam().notes);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MakeLibrary, ::testing::ValuesIn(kLibraryCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
