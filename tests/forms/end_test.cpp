/*
 * Checks how the program ends. An endProgram called two drains deep runs the clean-ups and removes
 * the private temporary folder before the process exits with its code. An injected exit function
 * receives that code while endProgram throws EndRequested. A step whose callable throws
 * forms::Error reports false, and later steps still run.
 */
#include "platform/forms/runtime.h"
#include "platform/system/tempfolder.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// End from a timer handler inside a drain inside another drain: the clean-up runs (it writes a
// marker), the private temporary folder goes, and the process leaves with code 0.
void endFromNestedDrain(const QString &marker)
{
    // The folder's path is read before the end, so the clean-up can write it into the marker for
    // the parent process to check.
    const QString temp = sys::privateTempFolder();
    forms::addCleanup([marker, temp] {
        QFile file(marker);
        file.open(QIODevice::WriteOnly);
        file.write(QFile::encodeName(temp));
    });
    // The outer timer queues the End and then starts a second drain, so endProgram runs inside
    // that one, nested in the drain below.
    QTimer::singleShot(0, [] {
        QTimer::singleShot(0, [] { forms::endProgram(0); });
        forms::raise(std::function<void()>([] { forms::drainEvents(1000); }));
    });
    forms::drainEvents(1000);
    std::_Exit(3); // not reached when End worked
}

TEST(EndTest, EndsFromNestedDrainAfterCleanup)
{
    QTemporaryDir dir;
    const QString marker = dir.filePath(QStringLiteral("cleaned"));
    GTEST_FLAG_SET(death_test_style, "fast");
    // The fast death-test style runs the function in a forked child. An exit code of 3 would mean
    // that endProgram returned.
    EXPECT_EXIT(endFromNestedDrain(marker), ::testing::ExitedWithCode(0), "");
    QFile file(marker);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString temp = QFile::decodeName(file.readAll());
    EXPECT_FALSE(temp.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(temp));
}

TEST(EndTest, InjectedExitFunctionSeesTheCode)
{
    int code = -1;
    bool cleaned = false;
    forms::addCleanup([&] { cleaned = true; });
    forms::setExitFunction([&](int exitCode) { code = exitCode; });
    EXPECT_THROW(forms::endProgram(0), forms::EndRequested);
    // Removed before code and cleaned, which the lambda refers to, go out of scope.
    forms::setExitFunction(nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(cleaned);
}

TEST(StepTest, FailingStepIsSkipped)
{
    int reached = 0;
    EXPECT_FALSE(forms::step([&] { throw forms::Error(QStringLiteral("refused")); }));
    EXPECT_TRUE(forms::step([&] { ++reached; }));
    EXPECT_EQ(reached, 1);
}

} // namespace
