// Test entry for the Qt folders: one QApplication for the whole run, on the
// platform chosen by QT_QPA_PLATFORM, offscreen when none is chosen (CTest's
// test discovery runs the program without the tests' environment).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
