// Damaged files fail with a clear error: no crash, no hang, bounded memory.

#include "platform/jet/database.h"
#include "platform/jet/table.h"
#include "tests/jet/jettestsupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>

namespace {

using jetwriter::Column;

// Page-based damage divides the file by this size, so a trailing partial page is never addressed.
constexpr int kJet4PageSize = 4096;

// Reads everything a program could ask for; returns the error, if any.
std::optional<jet::Error> readEverything(const QString &path, const QString &password, const QString &requiredTable = {})
{
    // Any jet::Error thrown while opening or reading ends the walk at once, and it becomes the
    // result.
    try {
        auto db = jet::Database::open(path, password);
        // Naming the required table means a run whose table list comes back empty still has to
        // open that table, rather than passing by reading nothing.
        if (!requiredTable.isEmpty())
            db->openTable(requiredTable);
        for (const QString &name : db->tableNames()) {
            auto table = db->openTable(name);
            const int columns = int(table->columnNames().size());
            std::vector<char> piece(4096);
            // Rows are fetched until fetch returns false. Long values are then read in 4096-byte
            // pieces up to the size the file claims, so a damaged size decides how many reads
            // happen.
            for (qint64 row = 0; table->fetch(row); ++row) {
                for (int column = 0; column < columns; ++column) {
                    table->value(row, column);
                    if (!table->isLongValueColumn(column))
                        continue;
                    const quint64 size = table->longValueSize(row, column);
                    for (quint64 offset = 0; offset < size; offset += piece.size())
                        table->readLongValue(row, column, offset, piece.data(), qint64(piece.size()));
                }
            }
        }
    } catch (const jet::Error &error) {
        // Every error must carry a message. The caller also gets the error back so it can check
        // the code and the text.
        EXPECT_FALSE(error.message().isEmpty());
        return error;
    }
    return std::nullopt;
}

// Builds a 40-row fixture with long values of varied size: row i gets a blob of 50*i bytes (row 0
// empty, row 39 1950 bytes), except row 3, which gets 30000 bytes. Its memo repeats the text i
// times.
QByteArray libraryBytes(const QTemporaryDir &dir)
{
    jetwriter::TableData table;
    table.schema = {QStringLiteral("picdata"), {Column::int32(QStringLiteral("standby1")), Column::text(QStringLiteral("picroad"), 50),
                                                Column::ole(QStringLiteral("picfile")), Column::memo(QStringLiteral("picsay1"))}};
    for (int i = 0; i < 40; ++i) {
        jetwriter::Value blob(jettest::patternBytes(i == 3 ? 30000 : 50 * i, i));
        table.rows << jetwriter::Row{i, QStringLiteral("名%1").arg(i), blob, QStringLiteral("说明").repeated(i)};
    }
    return jettest::readFile(jettest::writeFixture(dir, QStringLiteral("good.mdb"), {}, {table}));
}

enum class Damage { Truncated, TruncatedToOnePage, TinyFile, EmptyFile, EndsBeforeTheVersion, ZeroedCatalog, ZeroedDataPages,
                    SwappedPages, RandomBytes, LoopingChain };

struct DamageCase
{
    const char *label;
    Damage damage;
    // A case that names neither the code nor the message only requires that some error is raised.
    std::optional<jet::ErrorCode> code = std::nullopt; // the error and a part of its message, where the case names them
    const char *message = nullptr;
};

const DamageCase kDamages[] = {
    {"Truncated", Damage::Truncated},
    {"TruncatedToOnePage", Damage::TruncatedToOnePage},
    {"TinyFile", Damage::TinyFile},
    {"EmptyFile", Damage::EmptyFile},
    {"EndsBeforeTheVersion", Damage::EndsBeforeTheVersion, jet::ErrorCode::NotAJetFile,
     "expected the Jet version byte at offset 0x14 of page 0, found a file of 20 bytes"},
    {"ZeroedCatalog", Damage::ZeroedCatalog},
    {"ZeroedDataPages", Damage::ZeroedDataPages},
    {"SwappedPages", Damage::SwappedPages},
    {"RandomBytes", Damage::RandomBytes},
    {"LoopingChain", Damage::LoopingChain, jet::ErrorCode::Corrupt, "loop"},
};

QByteArray damaged(QByteArray bytes, Damage damage)
{
    // Whole pages only: for example, 10000 bytes give 2 pages.
    const int pages = int(bytes.size() / kJet4PageSize);
    auto pageAt = [&](int p) { return bytes.data() + qsizetype(p) * kJet4PageSize; };
    switch (damage) {
    case Damage::Truncated:
        // Keeps half the file plus 100 bytes, so the cut usually falls inside a page.
        bytes.truncate(bytes.size() / 2 + 100);
        break;
    case Damage::TruncatedToOnePage:
        bytes.truncate(kJet4PageSize);
        break;
    case Damage::TinyFile:
        bytes.truncate(100);
        break;
    case Damage::EmptyFile:
        bytes.clear();
        break;
    case Damage::EndsBeforeTheVersion:
        // The page 0 signature with its NUL, and nothing after it.
        bytes.truncate(20);
        EXPECT_EQ(bytes.toHex(), "000100005374616e64617264204a657420444200");
        break;
    case Damage::ZeroedCatalog:
        // Wipes page 2 entirely.
        std::memset(pageAt(2), 0, kJet4PageSize);
        break;
    case Damage::ZeroedDataPages:
        // Zeroes every page from 3 on whose first byte is 1; the other pages are left as they are.
        for (int p = 3; p < pages; ++p) {
            if (pageAt(p)[0] == 1)
                std::memset(pageAt(p), 0, kJet4PageSize);
        }
        break;
    case Damage::SwappedPages:
        // Swaps pages 2 with 3, 4 with 5, and so on; with an odd number of pages the last one
        // stays in place.
        for (int p = 2; p + 1 < pages; p += 2) {
            QByteArray keep(pageAt(p), kJet4PageSize);
            std::memcpy(pageAt(p), pageAt(p + 1), kJet4PageSize);
            std::memcpy(pageAt(p + 1), keep.constData(), kJet4PageSize);
        }
        break;
    case Damage::RandomBytes: {
        // A fixed seed gives the same bytes on every run, page 0 included.
        std::mt19937 random(7);
        for (auto &byte : bytes)
            byte = char(random());
        break;
    }
    case Damage::LoopingChain: {
        // Every row of every long-value page now leads to row 0 of the first
        // such page, and that row to itself.
        int first = -1;
        for (int p = 1; p < pages; ++p) {
            char *page = pageAt(p);
            // Only pages with first byte 1 and "LVAL" at bytes 4 to 7 are rewritten.
            if (page[0] != 1 || std::memcmp(page + 4, "LVAL", 4) != 0)
                continue;
            if (first < 0)
                first = p;
            // The row count is little-endian in bytes 12 and 13. Capping the loop at 255 keeps the
            // offset table reads well inside the page.
            const int rows = quint8(page[12]) | (quint8(page[13]) << 8);
            for (int r = 0; r < rows && r < 255; ++r) {
                // Each row's offset is a little-endian entry at 14 + 2r, keeping its low 13 bits.
                // The at + 4 check keeps the four written bytes inside the page.
                const int at = (quint8(page[14 + 2 * r]) | (quint8(page[15 + 2 * r]) << 8)) & 0x1FFF;
                if (at + 4 > kJet4PageSize)
                    continue;
                // A zero byte is followed by the first page number in three little-endian bytes.
                // With first = 5, the bytes become 00 05 00 00.
                page[at] = 0;
                page[at + 1] = char(first & 0xFF);
                page[at + 2] = char((first >> 8) & 0xFF);
                page[at + 3] = char((first >> 16) & 0xFF);
            }
        }
        EXPECT_GT(first, 0) << "the fixture has no long-value page";
        break;
    }
    }
    return bytes;
}

class JetDamage : public ::testing::TestWithParam<DamageCase>
{
};

TEST_P(JetDamage, FailsWithAClearError)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("damaged.mdb"));
    // The fixture is written, damaged in memory, then written again under a new name and read with
    // picdata required.
    jettest::writeFile(path, damaged(libraryBytes(dir), GetParam().damage));
    const auto error = readEverything(path, QString(), QStringLiteral("picdata"));
    ASSERT_TRUE(error.has_value()) << "damage went unnoticed";
    // A failure message carries error->what(), so the actual error is visible.
    if (GetParam().code) {
        EXPECT_EQ(error->code(), *GetParam().code) << error->what();
    }
    if (GetParam().message) {
        EXPECT_TRUE(error->message().contains(QString::fromUtf8(GetParam().message))) << error->what();
    }
}

INSTANTIATE_TEST_SUITE_P(Library, JetDamage, ::testing::ValuesIn(kDamages),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(JetDamageMutations, SeededMutationsOfRealFilesNeverCrash)
{
    QTemporaryDir dir;
    struct Source
    {
        QString name;
        QByteArray bytes;
        QString password;
    };
    std::vector<Source> sources;
    const QStringList samples = QDir(QStringLiteral(TESSAN_JET_SAMPLES_DIR)).entryList({QStringLiteral("*.mdb")});
    // The samples directory comes from TESSAN_JET_SAMPLES_DIR and must hold at least 12 .mdb
    // files. Each file's password is chosen from its name.
    ASSERT_GE(samples.size(), 12);
    for (const QString &name : samples) {
        const QString password = name.startsWith(QLatin1String("jto")) ? QStringLiteral("abcd1234")
                                 : name.contains(QLatin1String("with-password")) ? QStringLiteral("password") : QString();
        sources.push_back({name, jettest::readFile(jettest::samplePath(name)), password});
    }
    sources.push_back({QStringLiteral("writer library"), libraryBytes(dir), QString()});

    // A fixed seed makes every mutant the same from run to run.
    std::mt19937 random(20240607);
    const QString path = dir.filePath(QStringLiteral("mutant.mdb"));
    int failures = 0;
    int runs = 0;
    for (const Source &source : sources) {
        for (int mutation = 0; mutation < 250; ++mutation) {
            QByteArray bytes = source.bytes;
            // Each mutant gets 1 to 8 edits. Half of them land in the first four pages, or
            // anywhere if the file is smaller. Two edits in three write a random byte, and the
            // rest flip one bit.
            const int edits = 1 + int(random() % 8);
            for (int e = 0; e < edits; ++e) {
                // Mostly in the first pages, where the structure is.
                const qsizetype limit = random() % 2 ? qMin<qsizetype>(bytes.size(), 4 * kJet4PageSize) : bytes.size();
                const qsizetype at = qsizetype(random() % quint64(limit));
                bytes[at] = random() % 3 ? char(random()) : char(bytes[at] ^ (1 << (random() % 8)));
            }
            jettest::writeFile(path, bytes);
            // A mutant that reads without error is allowed. The test requires only that some fail
            // and that every mutant was read to the end.
            failures += readEverything(path, source.password).has_value();
            ++runs;
        }
    }
    EXPECT_EQ(runs, int(sources.size()) * 250);
    EXPECT_GT(failures, 0);
}

} // namespace
