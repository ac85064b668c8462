// A picture that cannot be shown (too large for the budgets, damaged, of no format read) leaves no silent grey
// view: the view, the slideshow through it and the full-screen window say why in the window's language, and
// the log names the cause.
#include "tests/slideshow/showfixture.h"

#include "tests/picture/hostilepictures.h"
#include "viewer/view/fitrules.h"

#include <QLoggingCategory>

namespace slideshow_test {
namespace {

// The lines logged in the picture category while it lives.
class PictureLog
{
public:
    PictureLog()
    {
        s_lines.clear();
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
            if (QLatin1String(context.category) == QLatin1String("tessan.picture"))
                s_lines << text;
        });
    }
    ~PictureLog() { qInstallMessageHandler(m_previous); }
    QString all() const { return s_lines.join(QLatin1Char('\n')); }

private:
    static inline QStringList s_lines;
    QtMessageHandler m_previous;
};

struct Refused
{
    const char *name;
    std::function<QByteArray()> make;
    const char *chinese;
    const char *english;
    const char *logged; // the cause and a word of the decoder's message
};

void PrintTo(const Refused &c, std::ostream *out)
{
    *out << c.name;
}

const Refused kRefused[] = {
    {"too_large", [] { return hostilepictures::progressiveJpegClaiming(QSize(16000, 16000)); },
     "图片无法显示：图片过大", "Picture cannot be shown: too large", "too large: JPEG picture of 16000 x 16000"},
    {"damaged",
     [] {
         const QByteArray jpeg = catalogue_test::halvesJpeg(QSize(400, 300));
         return jpeg.left(jpeg.size() / 2);
     },
     "图片无法显示：图片已损坏", "Picture cannot be shown: damaged", "damaged: JPEG"},
    {"no_picture_format", [] { return QByteArray(300, 'x'); }, "图片无法显示：不支持该图片格式",
     "Picture cannot be shown: unsupported format", "unsupported format"},
};

class RefusedPictureTest : public ShowTest, public testing::WithParamInterface<Refused>
{
protected:
    void pickLanguage(const QString &language)
    {
        for (int i = 0; i < w->Combo1.listCount(); ++i)
            if (w->Combo1.list(i) == language)
                w->Combo1.pickItem(i);
        ASSERT_EQ(w->Combo1.text(), language);
    }
    // The notice stands whole inside what the scroll bars leave of the view, centred in it.
    void expectCentred(const forms::Label &notice)
    {
        const float areaWidth = viewer::viewAreaWidth(w->Picture1.width());
        const float areaHeight = viewer::viewAreaHeight(w->Picture1.height());
        EXPECT_GE(notice.left(), 0);
        EXPECT_GE(notice.top(), 0);
        EXPECT_LE(notice.left() + notice.width(), areaWidth);
        EXPECT_LE(notice.top() + notice.height(), areaHeight);
        EXPECT_NEAR(notice.left() + notice.width() / 2, areaWidth / 2, 15);
        EXPECT_NEAR(notice.top() + notice.height() / 2, areaHeight / 2, 15);
    }
};

TEST_P(RefusedPictureTest, TheViewsSayWhyInTheWindowsLanguageAndTheLogNamesTheCause)
{
    const Refused &c = GetParam();
    QList<catalogue_test::PictureRow> rows = catalogue_test::pictures(2);
    rows[1].picture = c.make();
    openAt(rows);
    EXPECT_FALSE(w->PictureNotice.isVisible());

    PictureLog log;
    w->Command2_Click();
    ASSERT_EQ(position(), QStringLiteral("2"));
    EXPECT_TRUE(w->shownPicture().isNull());
    EXPECT_TRUE(w->PictureNotice.isVisible());
    EXPECT_EQ(w->PictureNotice.caption(), QString::fromUtf8(c.chinese));
    expectCentred(w->PictureNotice);
    EXPECT_TRUE(log.all().contains(QLatin1String(c.logged))) << log.all().toStdString();
    EXPECT_TRUE(log.all().contains(QLatin1String("record 2"))) << log.all().toStdString();

    pickLanguage(QStringLiteral("English"));
    EXPECT_EQ(w->PictureNotice.caption(), QString::fromUtf8(c.english));
    expectCentred(w->PictureNotice);
    inFullScreen([&](picmax &fullScreen) {
        EXPECT_TRUE(fullScreen.PictureNotice.isVisible());
        EXPECT_EQ(fullScreen.PictureNotice.caption(), QString::fromUtf8(c.english));
        EXPECT_NEAR(fullScreen.PictureNotice.left() + fullScreen.PictureNotice.width() / 2,
                    fullScreen.Picture1.width() / 2, 15);
    });

    // A picture shown takes the words away, in the full-screen window too.
    w->Command1_Click();
    EXPECT_FALSE(w->shownPicture().isNull());
    EXPECT_FALSE(w->PictureNotice.isVisible());
    inFullScreen([&](picmax &fullScreen) { EXPECT_FALSE(fullScreen.PictureNotice.isVisible()); });
    pickLanguage(QStringLiteral("中文"));
    EXPECT_FALSE(w->PictureNotice.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Refused, RefusedPictureTest, testing::ValuesIn(kRefused),
                         [](const auto &info) { return std::string(info.param.name); });

// A record without a picture shows none and says nothing.
TEST_F(ShowTest, ARecordWithoutPictureSaysNothing)
{
    QList<catalogue_test::PictureRow> rows = catalogue_test::pictures(2);
    rows[1].picture = QByteArray();
    openAt(rows);
    PictureLog log;
    w->Command2_Click();
    EXPECT_TRUE(w->shownPicture().isNull());
    EXPECT_FALSE(w->PictureNotice.isVisible());
    EXPECT_TRUE(log.all().isEmpty()) << log.all().toStdString();
}

} // namespace
} // namespace slideshow_test
