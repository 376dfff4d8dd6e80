// Test entry for the Qt folders: one QApplication for the whole run, on the
// platform chosen by QT_QPA_PLATFORM (offscreen under CTest).
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
