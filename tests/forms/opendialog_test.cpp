// The open dialog itself (Qt's), started in a current folder whose name Qt cannot carry.
#include "platform/forms/commondialog.h"
#include "platform/system/nativenames.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The dialog, once up, chooses name in the folder it shows; one that does not take it is cancelled. With
// lookIn, the folder it says it looks in, and that list's tip, are kept there when it comes up.
void chooseWhenShown(const QString &name, std::shared_ptr<QStringList> lookIn = {})
{
    auto *poll = new QTimer;
    auto chosenAt = std::make_shared<QDeadlineTimer>(QDeadlineTimer::Forever);
    const QDeadlineTimer deadline(30000);
    QObject::connect(poll, &QTimer::timeout, [poll, name, deadline, chosenAt, lookIn] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog && chosenAt->isForever()) {
            if (lookIn) {
                const auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("lookInCombo"));
                *lookIn = {combo ? combo->currentText() : QString(), combo ? combo->toolTip() : QString()};
            }
            dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(name);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
            *chosenAt = QDeadlineTimer(2000);
        } else if (dialog && chosenAt->hasExpired()) {
            dialog->reject();
        } else if (!dialog && (!chosenAt->isForever() || deadline.hasExpired())) {
            poll->deleteLater();
        }
    });
    poll->start(50);
}

TEST(OpenDialog, StartsInACurrentFolderQtCannotNameAndKeepsNoAliasInTheSettings)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QByteArray folder = QFile::encodeName(root.path()) + "/g\xD7\xCA\xC1\xCF";
    ASSERT_EQ(::mkdir(folder.constData(), 0755), 0);
    const int fd = ::open((folder + "/lib.pmt").constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The dialog keeps its folders in the user's Qt settings: here, a folder of the test's.
    const QString configHome = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("config")));
    const QString before = QDir::currentPath();
    ASSERT_EQ(::chdir(folder.constData()), 0);

    forms::CommonDialog dialog;
    dialog.setFilter(QStringLiteral("PMT Files(*.PMT)|*.PMT"));
    auto lookIn = std::make_shared<QStringList>();
    chooseWhenShown(QStringLiteral("lib.pmt"), lookIn);
    dialog.showOpen();
    EXPECT_EQ(sys::nativePath(dialog.fileName()), folder + "/lib.pmt");
    // The folder is shown by its name, read as code page 936, and not by the alias the dialog was given.
    EXPECT_EQ(lookIn->value(0).toStdString(), (root.path() + QStringLiteral("/g资料")).toStdString());
    EXPECT_FALSE(lookIn->value(1).contains(QStringLiteral("/proc/self"))) << "the list's tip";
    EXPECT_TRUE(QFile(dialog.fileName()).exists());

    QSettings settings(QSettings::UserScope, QStringLiteral("QtProject"));
    settings.beginGroup(QStringLiteral("FileDialog"));
    const QString kept = settings.value(QStringLiteral("lastVisited")).toString() + QLatin1Char(' ')
                         + settings.value(QStringLiteral("history")).toStringList().join(QLatin1Char(' '));
    EXPECT_FALSE(kept.contains(QStringLiteral("/proc/self"))) << kept.toStdString();
    EXPECT_TRUE(kept.contains(root.path())) << kept.toStdString();

    EXPECT_TRUE(QDir::setCurrent(before));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, configHome);
    ::unlink((folder + "/lib.pmt").constData());
    ::rmdir(folder.constData());
}

} // namespace
