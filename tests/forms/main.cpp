#include <gtest/gtest.h>

#include <QApplication>

// The one main of the tests that need a QApplication; they run headless (QT_QPA_PLATFORM=offscreen) unless
// another platform is chosen.
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
