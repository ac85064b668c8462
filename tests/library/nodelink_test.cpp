/*
 * Tests the rules for a node's link: the words that mean no link, the password link and library
 * links. It also checks the question asked when a linked file may come from beside the program or
 * from the copy kept in the library, and which file each answer opens. runsCode is given real
 * files with chosen names, contents and permissions. linkOpen is shown handing a library over,
 * opening other files on the desktop, or refusing. Parameterised cases are driven by row tables
 * and named by each row's name field.
 */
#include "library/nodelink.h"
#include "tests/library/qtprinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace library;

namespace {

TEST(NodeLink, NoLinkWords)
{
    // "nothing" at the start of a link counts in the capitalisations shown, while "linkfilename"
    // counts only in lower case. A path that merely contains "nothing" later on is a file.
    EXPECT_TRUE(isNoLink("nothing"));
    EXPECT_TRUE(isNoLink("NOTHING"));
    EXPECT_TRUE(isNoLink("Nothing.jpg")) << "any link that begins with the seven letters";
    EXPECT_TRUE(isNoLink("linkfilename"));
    EXPECT_FALSE(isNoLink("LinkFileName")) << "other capitals make a file name";
    EXPECT_FALSE(isNoLink("nothin"));
    EXPECT_FALSE(isNoLink("docs\\nothing.doc"));
}

TEST(NodeLink, OnlyTheRootOfAFirstPasswordLibraryHoldsThePassword)
{
    // "1_" is the password link only when the second argument is true; another link never is.
    EXPECT_TRUE(isPasswordLink("1_", true));
    EXPECT_FALSE(isPasswordLink("1_", false));
    EXPECT_FALSE(isPasswordLink("a", true));
}

TEST(NodeLink, LibraryLinksEndInPmtInAnyCase)
{
    // The ending is compared without regard to case, and the folder part, with either slash, does
    // not matter; the ending must be exactly ".pmt".
    EXPECT_TRUE(isLibraryLink("sub\\other.pmt"));
    EXPECT_TRUE(isLibraryLink("OTHER.PMT"));
    EXPECT_TRUE(isLibraryLink("/home/u/.cache/x/linktemp.Pmt"));
    EXPECT_FALSE(isLibraryLink("other.mdb")) << "a linked .mdb goes to the desktop";
    EXPECT_FALSE(isLibraryLink("other.pmtx"));
}

// One combination of where the linked file exists: beside the program, kept in the library, both
// or neither, with the dialog and answers expected for it.
struct LinkRow
{
    const char *name;
    bool besideProgram, keptInLibrary;
    LinkButtons buttons;
    const char *text;
    // What Yes, No and Cancel lead to (Ok for the box without a question).
    LinkSource onYes, onNo, onCancel;
    // Lets gtest print a row by its name in failure messages.
    friend void PrintTo(const LinkRow &row, std::ostream *os) { *os << row.name; }
};

class LinkTable : public testing::TestWithParam<LinkRow>
{
};

TEST_P(LinkTable, QuestionAndAnswers)
{
    const LinkRow &row = GetParam();
    const QString path = QStringLiteral("/opt/tessan/docs/说明.doc");
    // The question text carries the file's path where the table's text has PATH, which the test
    // replaces before comparing.
    const LinkQuestion question = linkQuestion(row.besideProgram, row.keptInLibrary, path);
    EXPECT_EQ(question.title, "提示");
    EXPECT_EQ(question.buttons, row.buttons);
    EXPECT_EQ(question.text, QString::fromUtf8(row.text).replace("PATH", path));
    EXPECT_EQ(linkSource(row.besideProgram, row.keptInLibrary, LinkAnswer::Yes), row.onYes);
    EXPECT_EQ(linkSource(row.besideProgram, row.keptInLibrary, LinkAnswer::No), row.onNo);
    EXPECT_EQ(linkSource(row.besideProgram, row.keptInLibrary, LinkAnswer::Cancel), row.onCancel);
    // Ok, the answer of the box without a question, selects no source in any row.
    EXPECT_EQ(linkSource(row.besideProgram, row.keptInLibrary, LinkAnswer::Ok), LinkSource::None);
}

// Only when both files exist are three answers offered, with No choosing the kept copy. With one
// file, Yes opens it and No opens nothing. With neither, only a notice with Ok is shown.
const LinkRow linkRows[] = {
    {"BothPlaces", true, true, LinkButtons::YesNoCancel,
     "应用软件目录下存在与数据库中相同文件名的文件:\r\nPATH\r\n\r\n是：引用目录下文件；否：引用数据库中文件；取消：不打开链接文件",
     LinkSource::BesideProgram, LinkSource::KeptCopy, LinkSource::None},
    {"OnlyKept", false, true, LinkButtons::YesNo,
     "是否打开数据库中链接的文件:\r\nPATH\r\n\r\n是：打开链接文件；否：不打开链接文件", LinkSource::KeptCopy,
     LinkSource::None, LinkSource::None},
    {"OnlyBesideProgram", true, false, LinkButtons::YesNo,
     "是否打开应用软件目录下链接的文件:\r\nPATH\r\n\r\n是：打开链接文件；否：不打开链接文件",
     LinkSource::BesideProgram, LinkSource::None, LinkSource::None},
    {"Nowhere", false, false, LinkButtons::Ok, "未找到链接文件", LinkSource::None, LinkSource::None,
     LinkSource::None},
};

INSTANTIATE_TEST_SUITE_P(Rows, LinkTable, testing::ValuesIn(linkRows),
                         [](const auto &info) { return std::string(info.param.name); });

struct FileCase
{
    const char *name;
    const char *fileName;
    QByteArray content;
    bool executable;
    bool runsCode;
    friend void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }
};

class RunsCode : public testing::TestWithParam<FileCase>
{
};

TEST_P(RunsCode, DecidesByNameAndContentType)
{
    const FileCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QString::fromUtf8(c.fileName));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.content);
    file.close();
    // A plain file is readable and writable by its owner alone. An executable one also gets every
    // execute bit and read for group and others, so the execute bit is tested apart from name and
    // content.
    QFile::Permissions mode = QFile::ReadOwner | QFile::WriteOwner;
    if (c.executable)
        mode |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(file.setPermissions(mode));
    // The execute bit alone never makes a file code: a picture or text marked executable stays a
    // document. Program and script endings make a file code, and so does content such as the ELF
    // data or a leading "#!", whatever the file's name.
    EXPECT_EQ(runsCode(path), c.runsCode);
}

const QByteArray elf("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x3e\0", 20);
const QByteArray pdf("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n1 0 obj\n<<>>\nendobj\n");
const QByteArray png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02\0\0\0", 29);
const QByteArray doc("plain words\n");

// SETUP.EXE counts like setup.exe, so endings are compared without regard to case; an unknown
// ending with plain text is not code.
const FileCase fileCases[] = {
    {"Pdf", "linktemp.pdf", pdf, false, false},
    {"Text", "说明.txt", doc, false, false},
    {"UnknownType", "report.xyz1", doc, false, false},
    {"PictureWithTheExecuteBit", "plan.png", png, true, false},
    {"DocumentWithTheExecuteBit", "notes.txt", doc, true, false},
    {"WindowsProgram", "setup.exe", doc, false, true},
    {"WindowsProgramCapitals", "SETUP.EXE", doc, false, true},
    {"Installer", "tool.msi", doc, false, true},
    {"BatchFile", "run.bat", doc, false, true},
    {"ShellScript", "go.sh", "#!/bin/sh\necho hi\n", false, true},
    {"DesktopEntry", "app.desktop", "[Desktop Entry]\nExec=rm -rf ~\n", false, true},
    {"JavaArchive", "tool.jar", doc, false, true},
    {"ElfBehindADocumentName", "linktemp.doc", elf, false, true},
    {"ElfWithTheExecuteBit", "tool", elf, true, true},
    {"ScriptBehindATextName", "readme", "#!/usr/bin/python3\nimport os\n", false, true},
    {"ScriptWithTheExecuteBit", "run-me", "#!/bin/sh\necho hi\n", true, true},
};

INSTANTIATE_TEST_SUITE_P(Files, RunsCode, testing::ValuesIn(fileCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(NodeLink, OpenHandsOffLibrariesAndRefusesCode)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // For a library beside the program, the link's own text, not the local path, is what is handed
    // over.
    const LinkOpen beside = linkOpen("libs\\Other.PMT", dir.filePath("libs/other.pmt"));
    EXPECT_EQ(beside.kind, LinkOpen::HandOff);
    EXPECT_EQ(beside.target, "libs\\Other.PMT") << "a library beside the program is handed over as linked";

    // A copy extracted from the library is handed over by its path, since its name ends in .pmt.
    const LinkOpen copy = linkOpen("/home/u/.cache/l/Ab12/linktemp.pmt", "/home/u/.cache/l/Ab12/linktemp.pmt");
    EXPECT_EQ(copy.kind, LinkOpen::HandOff);
    EXPECT_EQ(copy.target, "/home/u/.cache/l/Ab12/linktemp.pmt");

    // Other files go to the desktop by their local path.
    const LinkOpen document = linkOpen("a.pdf", dir.filePath("a.pdf"));
    EXPECT_EQ(document.kind, LinkOpen::DesktopOpen);
    EXPECT_EQ(document.target, dir.filePath("a.pdf"));

    // The local file decides: a link ending in .mdb is refused when the file found for it is
    // setup.exe, and an empty local path means there is nothing to open.
    EXPECT_EQ(linkOpen("other.mdb", dir.filePath("setup.exe")).kind, LinkOpen::Refused);
    EXPECT_EQ(linkOpen("C:\\x.doc", QString()).kind, LinkOpen::Refused) << "no file here";
}

} // namespace
