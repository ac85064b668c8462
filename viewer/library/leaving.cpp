// Leaving the program: the exit button and closing the window close the library and delete the working files.
#include "viewer/window/statement.h"

#include "library/handoff.h"
#include "platform/system/files.h"
#include "platform/system/programfolder.h"
#include "platform/system/tempfolder.h"

#include <QFile>

using forms::step;

namespace {

constexpr int kDrainBeforeClose = 100;
constexpr forms::OleColor kRed = 255;

} // namespace

void statement::DeleteTempFiles()
{
    // The working files live in the private folder of this process; the hand-off file in the program folder.
    step([&] {
        QFile pictemp(sys::tempFile(QStringLiteral("PicTemp")));
        if (pictemp.open(QIODevice::WriteOnly | QIODevice::Truncate))
            pictemp.write("ok\r\n");
    });
    const QString workingFiles[] = {QStringLiteral("PicTemp"),   QStringLiteral("PicTemp1"),  QStringLiteral("richtemp"),
                                    QStringLiteral("RichTemp1"), QStringLiteral("RichTemp2"), QStringLiteral("LinkTemp")};
    for (const QString &name : workingFiles)
        step([&] { sys::removeFile(sys::tempFile(name)); });
    step([&] { library::removeHandOffFile(sys::programFolder()); });
}

void statement::leaveProgram(bool sweepLinkCopies)
{
    Q_UNUSED(sweepLinkCopies); // the copies of linked files live in their own store, which prunes itself
    step([&] { Command7.setMousePointer(forms::HourglassPointer); });
    step([&] { Command7.setEnabled(false); });
    if (!isLibraryOpen())
        forms::endProgram(0);
    step([&] { Combo1.setForeColor(kRed); });
    step([&] { Combo1.setText(QStringLiteral("请等待...")); });
    for (int i = 0; i < kDrainBeforeClose; ++i)
        forms::drainEvents(1);
    step([&] {
        Data1.setRecordSource(QStringLiteral("picdata"));
        Data1.refresh();
    });
    step([&] { Data1.closeRecordset(); });
    step([&] { Data1.closeDatabase(); });
    DeleteTempFiles();
    forms::endProgram(0);
}

void statement::Command7_Click()
{
    leaveProgram(true);
}

void statement::Form_Unload(int &cancel)
{
    // The window is not closed by the platform: the program ends at the handler's last step.
    cancel = 1;
    leaveProgram(false);
}
