// The program's Yes/No boxes answer Enter with their default: No for the
// questions that would throw something away, Yes for restoring unsaved work.
#include "ui/dialogs.h"

#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace brv {
namespace {

// Presses Enter on the box once it is up.
void pressEnterOnTheBox() {
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key_Return);
    });
}

TEST(QtDialogs, EnterGivesEachQuestionItsDefault) {
    QtDialogs dialogs;
    pressEnterOnTheBox();
    EXPECT_FALSE(dialogs.confirm(QStringLiteral("Discard?")));
    pressEnterOnTheBox();
    EXPECT_TRUE(dialogs.confirmDefaultYes(QStringLiteral("Restore?")));
}

} // namespace
} // namespace brv
