// Opening a picture library: the open button, the start-up open and the sequence both run.
#include "viewer/window/statement.h"

#include "library/checkcode.h"
#include "library/librarypassword.h"
#include "library/opensequence.h"
#include "platform/system/files.h"
#include "platform/system/nativenames.h"
#include "platform/system/programfolder.h"
#include "viewer/window/statementicons.h"

#include <QDir>

using forms::step;

namespace {

const QString kOpenFilter = QStringLiteral("All Files(*.*)|*.*|MDB Files(*.MDB)|*.MDB|PMT Files(*.PMT)|*.PMT");
constexpr int kPmtFilterIndex = 3;

QString unreadableLibraryMessage()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("文件存在以下问题之一不能正常打开！") + crlf + crlf + QStringLiteral(" 1)不是匹配软件制作的图片库资料;")
           + crlf + crlf + QStringLiteral(" 2)文件属性为只读,请取消只读属性;") + crlf + crlf
           + QStringLiteral(" 3)文件已经打开.");
}

// The window's side of the open sequence.
class WindowOpenHost : public library::OpenSequenceHost
{
public:
    explicit WindowOpenHost(statement &w) : m_w(w) {}

    void reportUnreadableLibrary() override
    {
        forms::msgBox(unreadableLibraryMessage(), forms::vbOKOnly, QStringLiteral("提示"));
        forms::endProgram(0);
    }

    void libraryConnected(const QString &databaseName) override
    {
        step([&] { m_w.Command18.setEnabled(true); });
        step([&] { m_w.Command1.setEnabled(true); });
        step([&] { m_w.Command2.setEnabled(true); });
        step([&] { m_w.setCaption(m_w.TitlePrefix + sys::shownPath(databaseName)); });
    }

    bool askLibraryPassword(const QString &rootLink) override
    {
        // The register shows the link as the rules read it (the suffix is never written to the file).
        step([&] { m_w.Label24.setCaption(rootLink); });
        // Made when it is shown, destroyed after a right password: every prompt starts afresh.
        checkcode prompt(rootLink, m_w);
        prompt.showModal();
        return prompt.accepted();
    }

    void buildCatalogueTree() override
    {
        m_w.TreeReady = false;
        step([&] { m_w.BuildCatalogueTree(); });
        m_w.TreeReady = true;
    }

    void drain(int passes) override
    {
        for (int i = 0; i < passes; ++i)
            forms::drainEvents(1);
    }

    void showNotes(const QByteArray &rtf) override
    {
        // Notes that do not load leave the box empty, never with the previous record's notes: the rich text
        // box empties itself (raising its change handler) when a load fails.
        if (rtf.isEmpty())
            step([&] { m_w.RichTextBox1.setText(QString()); });
        else
            step([&] { m_w.RichTextBox1.loadRtf(rtf); });
    }

    void showPicture(const QByteArray &picture) override
    {
        m_w.PictureTempPath.clear();
        step([&] { m_w.ShowRecordPicture(picture); });
    }

    void showPosition(const QString &positionText) override
    {
        step([&] { m_w.Combo1.setText(positionText); });
    }

private:
    statement &m_w;
};

} // namespace

void statement::Command5_Click()
{
    if (isBusy() || isFindActive()) {
        forms::msgBox(QStringLiteral("查找文字等其它操作未完成！"), forms::vbOKOnly, QStringLiteral("提示"));
        Command18_Click();
        return;
    }
    step([&] { Image1.setVisible(true); });
    step([&] { Image11.setPicture(ImageList1.image(viewer::IconPictureShown)); });

    const bool chosen = step([&] {
        CommonDialog1.setFileName(QString());
        CommonDialog1.setFilter(kOpenFilter);
        CommonDialog1.setFilterIndex(kPmtFilterIndex);
        CommonDialog1.showOpen();
    });
    if (!chosen) {
        step([&] { Command5.setEnabled(true); });
        setBusyLight(false);
        return;
    }
    LibraryPath = CommonDialog1.fileName();
    if (!sys::fileExists(LibraryPath)) {
        forms::msgBox(QStringLiteral("文件") + sys::shownPath(LibraryPath) + QStringLiteral("不存在！"), forms::vbOKOnly,
                      QStringLiteral("提示"));
        return;
    }
    // The library's permissions are left as they are: a library that cannot be written opens for reading.
    if (!QDir::setCurrent(sys::programFolder())) {
        step([&] { Command5.setEnabled(true); });
        setBusyLight(false);
        return;
    }
    step([&] { Command5.setEnabled(false); });
    setBusyLight(true);
    OpenPictureLibrary(OpenVariant::OpenButton);
}

void statement::OpenPictureLibrary(OpenVariant variant)
{
    // A press meanwhile would find the library half open: it waits until the open is done.
    forms::InputWaits inputWaits;
    WindowOpenHost host(*this);
    const library::OpenOutcome outcome = library::openPictureLibrary(Data1, LibraryPath, host);
    if (outcome == library::OpenOutcome::PasswordCancelled)
        forms::endProgram(0);
    if (outcome != library::OpenOutcome::Opened) {
        step([&] { Command5.setEnabled(true); });
        setBusyLight(false);
        return;
    }
    if (variant == OpenVariant::OpenButton) {
        // The slideshows were playing the library just replaced: they end at their next check.
        Image13_DblClick();
        Image14_DblClick();
        step([&] { DrawPictureMarks(); });
    }
    step([&] { Command5.setEnabled(true); });
    setBusyLight(false);
}
