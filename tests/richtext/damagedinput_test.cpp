/*
 * Feeds damaged RTF to readRtf and checks that it always returns, and that the status, message and
 * document it gives agree with each other and with rtfToPlainText. A table of cases runs as a
 * parameterised suite, each row giving the expected status, the plain text and a part of the
 * message. One test runs the tokenizer alone on a thread with a 64 KiB stack. Another edits seed
 * documents at random from a fixed seed, so a failing round can be replayed from its number.
 */
#include "platform/richtext/plaintext.h"
#include "platform/richtext/rtfreader.h"
#include "platform/richtext/rtftokenizer.h"
#include "tests/richtext/richtexttestsupport.h"

#include <QRandomGenerator>
#include <QThread>
#include <QTextDocument>

using namespace richtext;

namespace {

// One row of the table. The name becomes the test's suffix. A null or empty text skips the text
// check, and an empty messagePart matches any message, since every string contains the empty one.
struct DamagedCase {
    const char *name;
    QByteArray rtf;
    ReadStatus status;
    const char *text;          // expected plain text (UTF-8)
    const char *messagePart;   // a part of the message
};

// Wraps "\b deep" in depth opening and depth closing braces, so depth 3 gives "{\rtf1 a{{{\b
// deep}}} z}". The case expects a Partial status with "nested deeper" in the message, yet still
// the text "adeep z".
QByteArray deepNesting(int depth)
{
    return "{\\rtf1 a" + QByteArray(depth, '{') + "\\b deep" + QByteArray(depth, '}') + " z}";
}

// \' escapes without their hex digits, one after the other.
QByteArray cutHexEscapes(int count)
{
    QByteArray rtf = "{\\rtf1 a";
    for (int i = 0; i < count; ++i)
        rtf += "\\'";
    // A count of 2 gives "{\rtf1 a\'\'z}". The expected text "az" means the cut escapes add
    // nothing and the z after them is kept.
    return rtf + "z}";
}

// Rows whose status is Ok must also leave the message empty. Rows with a null or empty text, such
// as TruncatedDoubleByte and HugeParameters, get only the consistency checks.
const DamagedCase kDamagedCases[] = {
    {"NotRtf", "hello world", ReadStatus::NotRtf, "", "not an RTF document"},
    {"Empty", "", ReadStatus::NotRtf, "", "not an RTF document"},
    {"UnclosedGroups", "{\\rtf1 abc{\\b def", ReadStatus::Partial, "abcdef", "2 group(s) not closed"},
    {"ExtraClosingBraces", "{\\rtf1 ab}}}}", ReadStatus::Ok, "ab", ""},
    {"DeepNesting", deepNesting(100000), ReadStatus::Partial, "adeep z", "nested deeper"},
    {"HugeBinCount", "{\\rtf1 a\\bin2147483647 xyz}", ReadStatus::Partial, "a", "\\bin2147483647"},
    {"NegativeBinCount", "{\\rtf1 a\\bin-5 b}", ReadStatus::Ok, "ab", ""},
    {"TruncatedHexAtEnd", "{\\rtf1 ab\\'4", ReadStatus::Partial, "ab", "\\'"},
    {"TruncatedHexMidText", "{\\rtf1 a\\'zzb}", ReadStatus::Partial, "azzb", "\\'"},
    {"ManyCutHexEscapes", cutHexEscapes(20000), ReadStatus::Partial, "az", "\\'"},
    {"LoneBackslashAtEnd", "{\\rtf1 a\\", ReadStatus::Partial, "a", "not closed"},
    {"HugeParameters", "{\\rtf1\\fs99999999999\\f-2147483648\\uc99999\\u99999999 a\\cf2000000000 b}", ReadStatus::Ok, "", ""},
    {"HugeFontNumberInTable", "{\\rtf1{\\fonttbl{\\f2000000000\\fcharset134 x;}}\\f2000000000 \\'d6\\'d0}", ReadStatus::Ok, "中", ""},
    {"TruncatedDoubleByte", "{\\rtf1\\ansicpg936 \\'d6}", ReadStatus::Ok, nullptr, ""},
    {"PictureWithHugeDimensions",
     "{\\rtf1 a{\\pict\\dibitmap0 28000000ffffff7fffffff7f01001800000000000000000000000000000000000000000000000000}b}",
     ReadStatus::Ok, "ab", ""},
    {"OddPictureHex", "{\\rtf1 a{\\pict\\pngblip 89504e470}b}", ReadStatus::Ok, "ab", ""},
};

class DamagedInputTest : public ::testing::TestWithParam<DamagedCase>
{
protected:
    void SetUp() override { test::ensureApplication(); }
};

TEST_P(DamagedInputTest, FailsOrReadsPartly)
{
    const DamagedCase &c = GetParam();
    QTextDocument document;
    const ReadResult result = readRtf(c.rtf, &document);
    EXPECT_EQ(result.status, c.status) << result.message.toStdString();
    // Always passes for rows whose messagePart is empty.
    EXPECT_TRUE(result.message.contains(QString::fromLatin1(c.messagePart))) << result.message.toStdString();
    if (c.status == ReadStatus::Ok) {
        EXPECT_TRUE(result.message.isEmpty());
    }
    const QString text = documentText(&document);
    if (c.text && *c.text) {
        EXPECT_EQ(text, QString::fromUtf8(c.text));
    }
    if (c.status == ReadStatus::NotRtf) {
        EXPECT_TRUE(text.isEmpty());
    }
    // characterCount includes the document's closing paragraph separator, so one less must equal
    // the extracted text's length, which keeps document positions and text in step.
    EXPECT_EQ(document.characterCount() - 1, text.size());
    // rtfToPlainText reads the same bytes without a document, and its text must match character
    // for character.
    EXPECT_EQ(rtfToPlainText(c.rtf).text, text);
}

// Names each instance after its row, e.g. Inputs/DamagedInputTest.FailsOrReadsPartly/NotRtf, so a
// row name must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Inputs, DamagedInputTest, ::testing::ValuesIn(kDamagedCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The tokenizer's stack does not grow with the input: a long run of cut escapes is read on a thread whose
// stack holds a few hundred frames at most.
TEST(DamagedInputStack, ALongRunOfCutEscapesReadsInASmallStack)
{
    // Ten times the run that the table case uses.
    const QByteArray rtf = cutHexEscapes(200000);
    int tokens = 0;
    bool truncated = false;
    // tokens and truncated are captured by reference and read only after wait returns, which
    // orders the thread's writes before those reads.
    QThread *thread = QThread::create([&] {
        RtfTokenizer tokenizer(rtf);
        while (tokenizer.next().type != RtfTokenizer::Type::End)
            ++tokens;
        truncated = tokenizer.hadTruncatedHex();
    });
    // Must be set before start. If the stack grew with each cut escape, 64 KiB would overflow long
    // before 200000 escapes.
    thread->setStackSize(64 * 1024);
    thread->start();
    // wait gives false after 60 seconds, so a hang fails the test instead of blocking the suite.
    ASSERT_TRUE(thread->wait(QDeadlineTimer(60000)));
    delete thread;
    // {, \rtf1, a, then z and }: the escapes give no token.
    EXPECT_EQ(tokens, 5);
    EXPECT_TRUE(truncated);
}

// Mutations of a real document and random bytes: whatever comes in, the reader returns,
// the document's positions and text stay in step, and the plain text read without a
// document is the document's.
TEST(DamagedInputRandom, SeededMutationsNeverBreakTheReader)
{
    test::ensureApplication();
    const QByteArray seeds[] = {
        test::readFixture("wordpad-gbk-notes.rtf"),
        test::readFixture("libreoffice-chinese-table-picture.rtf"),
        "{\\rtf1 \\trowd\\cellx1000\\intbl A\\cell\\row{\\pict\\dibitmap0 2800}{\\object{\\result R}}\\u20013?}",
    };
    const char alphabet[] = "{}\\'*0123456789abcdef -;?\r\n\x80\xff";
    // The fixed seed makes every round's bytes the same on each run, so the round number in a
    // failure is enough to replay it.
    QRandomGenerator random(20240531);
    for (int round = 0; round < 1500; ++round) {
        // Rounds cycle through the three seeds in order.
        QByteArray bytes = seeds[round % std::size(seeds)];
        // Every tenth round (9, 19, ...) uses "{\rtf1" followed by 400 random bytes instead of an
        // edited seed.
        if (round % 10 == 9) {
            bytes = "{\\rtf1";
            for (int i = 0; i < 400; ++i)
                bytes.append(char(random.bounded(256)));
        } else {
            // bounded(12) gives 0 to 11, so each round makes 1 to 12 edits.
            const int edits = 1 + random.bounded(12);
            // Deletions can empty the bytes, and bounded(0) is not a valid range, so edits stop
            // once nothing is left.
            for (int e = 0; e < edits && !bytes.isEmpty(); ++e) {
                const int at = random.bounded(int(bytes.size()));
                switch (random.bounded(3)) {
                // Leaves out the terminating NUL of alphabet. The set holds RTF syntax, hex digits
                // and the high bytes 0x80 and 0xff.
                case 0: bytes[at] = alphabet[random.bounded(int(sizeof alphabet - 1))]; break;
                case 1: bytes.remove(at, random.bounded(1, 40)); break;
                // Copies 1 to 59 bytes from a random place, fewer if the copy runs off the end,
                // and inserts them at the chosen position, duplicating structure such as braces
                // and control words.
                case 2: bytes.insert(at, bytes.mid(random.bounded(int(bytes.size())), random.bounded(1, 60))); break;
                }
            }
        }
        QTextDocument document;
        const ReadResult result = readRtf(bytes, &document);
        const QString text = documentText(&document);
        ASSERT_EQ(document.characterCount() - 1, text.size()) << "round " << round;
        const PlainTextResult plain = rtfToPlainText(bytes);
        ASSERT_EQ(plain.text, text) << "round " << round;
        // Reading without a document must also agree on the status.
        ASSERT_EQ(plain.read.status, result.status) << "round " << round;
        if (result.status == ReadStatus::NotRtf) {
            ASSERT_TRUE(text.isEmpty());
        }
    }
}

} // namespace
