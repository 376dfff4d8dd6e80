// Modal windows end when the program is told to stop, however deep they
// are nested, so that nothing holds the main window's close.
#include "app/signal_close.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(ModalClose, NestedModalWindowsAllEndAndTheirLoopsReturn) {
    QDialog outer;
    outer.setWindowTitle("About Brelvana");
    QMessageBox inner(QMessageBox::Warning, "Brelvana", "Too many caracters", QMessageBox::Ok, &outer);
    int innerResult = -1;
    bool closedAll = false;
    bool timedOut = false;
    // A fault would hold both loops: they end here instead, and fail.
    QTimer::singleShot(2000, &outer, [&] {
        timedOut = true;
        inner.done(0);
        outer.done(0);
    });
    // Once both are open, the stop request comes.
    QTimer::singleShot(0, &outer, [&] {
        QTimer::singleShot(0, &inner, [&] {
            rejectOpenDialogs();
            closedAll = QApplication::activeModalWidget() == nullptr;
        });
        innerResult = inner.exec();
    });
    const int outerResult = outer.exec(); // returns only when closed
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(closedAll);
    EXPECT_EQ(outerResult, QDialog::Rejected);
    EXPECT_NE(innerResult, -1);
    EXPECT_FALSE(outer.isVisible());
}

TEST(ModalClose, NoOpenDialogIsNothingToDo) {
    rejectOpenDialogs();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
} // namespace brv
