// The program's real dialogs on shutdown by a signal: endAll closes the boxes
// open now, nested ones too, and no later box waits for an answer.
#include "ui/dialogs.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace brv {
namespace {

TEST(QtDialogsEndAll, OpenBoxesCloseAndLaterOnesNeverWait) {
    QWidget window;
    window.show();
    QtDialogs dialogs(&window);
    bool innerReturned = false;
    // A box opens a second one (a message while another is up), then the
    // signal comes.
    QTimer::singleShot(50, [&] {
        QTimer::singleShot(50, [&] { dialogs.endAll(); });
        dialogs.warning(QStringLiteral("inner"));
        innerReturned = true;
    });
    QElapsedTimer clock;
    clock.start();
    dialogs.error(QStringLiteral("outer"));
    EXPECT_TRUE(innerReturned);
    EXPECT_LT(clock.elapsed(), 2000);

    clock.restart();
    dialogs.error(QStringLiteral("Cannot write /x (Permission denied)"));
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Save?")));
    EXPECT_TRUE(dialogs.openFileName(QStringLiteral("Open"), QString(), QString()).isEmpty());
    EXPECT_LT(clock.elapsed(), 500) << "a box after endAll waited";
}

TEST(QtDialogsEndAll, TheProgramsOwnDialogsEndTooAndDoNotOpenAfter) {
    QWidget window;
    window.show();
    QtDialogs dialogs(&window);
    QDialog about(&window); // a dialog of the program, shown through exec
    QTimer::singleShot(50, [&] { dialogs.endAll(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(dialogs.exec(about), QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), 2000);

    clock.restart();
    QTimer::singleShot(1000, &about, [&] { about.reject(); }); // a fault fails, not hangs
    EXPECT_EQ(dialogs.exec(about), QDialog::Rejected);
    EXPECT_LT(clock.elapsed(), 500) << "a dialog after endAll waited";
}

} // namespace
} // namespace brv
