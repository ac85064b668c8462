#include <gtest/gtest.h>

#include <QApplication>

// A QApplication for the window tests (they run headless: QT_QPA_PLATFORM=offscreen).
int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
