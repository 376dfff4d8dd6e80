#include "app/config_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

namespace brv {
namespace {

TEST(ConfigPanel, RowCountChangesOnlyForOneToSixteen) {
    struct Case {
        int set;
        int rows;
        int height;
    };
    const Case cases[] = {{16, 16, 357}, {0, 16, 357}, {17, 16, 357}, {4, 4, 93}, {1, 1, 27}, {-1, 1, 27}};
    TPanelConfig panel;
    for (const Case& c : cases) {
        panel.setLvxNbr(c.set);
        EXPECT_EQ(panel.lvxNbr(), c.rows) << c.set;
        EXPECT_EQ(panel.height(), c.height) << c.set;
        for (int row = 1; row <= 16; ++row) {
            EXPECT_EQ(panel.nameEdit(row)->isVisibleTo(&panel), row <= c.rows) << c.set << " row " << row;
            EXPECT_EQ(panel.nameEdit(row)->isEnabled(), row <= c.rows) << c.set << " row " << row;
        }
    }
}

TEST(ConfigPanel, RowsSitAtTheirPixelPositions) {
    TPanelConfig panel;
    EXPECT_EQ(panel.width(), 569);
    struct Column {
        const char* name;
        int left;
        int width;
    };
    const Column columns[] = {{"LvxNumber", 5, 16},
                              {"LvxName", 26, 256},
                              {"LvxPort", 287, 48},
                              {"LvxConnection", 340, 104},
                              {"PanelValidRB", 449, 114}};
    for (int row : {1, 2, 3, 16}) {
        for (const Column& c : columns) {
            auto* w = panel.findChild<QWidget*>(QStringLiteral("%1%2").arg(c.name).arg(row));
            ASSERT_NE(w, nullptr) << c.name << row;
            EXPECT_EQ(w->geometry(), QRect(c.left, 22 * row - 17, c.width, 17)) << c.name << row;
        }
    }
    EXPECT_EQ(panel.validPair(1)->validButton()->geometry(), QRect(1, 1, 40, 15));
    EXPECT_EQ(panel.validPair(1)->invalidButton()->geometry(), QRect(46, 1, 60, 15));
    EXPECT_EQ(panel.nameEdit(7)->text(), "LVX07");
    EXPECT_EQ(panel.nameEdit(7)->maxLength(), 16);
    EXPECT_TRUE(panel.validChecked(7)) << "valid is checked at creation";
}

TEST(ConfigPanel, TheConnectionTextShowsTheFlag) {
    TPanelConfig panel;
    auto* text = panel.findChild<QLabel*>("LvxConnection2");
    EXPECT_EQ(text->text(), "not connected");
    EXPECT_TRUE(text->font().bold());
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    panel.setConnected(2, true);
    EXPECT_TRUE(panel.connected(2));
    EXPECT_EQ(text->text(), "connected");
    EXPECT_FALSE(text->font().bold());
    EXPECT_EQ(text->palette().color(QPalette::WindowText), panel.palette().color(QPalette::WindowText));
    panel.setConnected(0, true);
    panel.setConnected(17, true);
    EXPECT_FALSE(panel.connected(0));
}

TEST(ConfigPanel, EnterRaisesTheNameChangeOnlyForAnEditedText) {
    TPanelConfig panel;
    std::vector<std::pair<int, QString>> raised;
    panel.OnLvxNameChange = [&](TPanelConfig*, int row, const QString& text) { raised.emplace_back(row, text); };
    QLineEdit* edit = panel.nameEdit(5);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(raised.empty()) << "nothing was typed";
    QTest::keyClicks(edit, "A");
    QTest::keyClick(edit, Qt::Key_Enter);
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], std::make_pair(5, QString("LVX05A")));
    panel.setName(5, "Other");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(raised.size(), 1u) << "a name set by the program raises nothing";

    panel.OnLvxNameChange = [](TPanelConfig*, int, const QString&) { throw std::runtime_error("disk full"); };
    QTest::keyClicks(edit, "B");
    EXPECT_NO_THROW(QTest::keyClick(edit, Qt::Key_Return));
}

TEST(ConfigPanel, RadioClicksRaiseTheirRowNumber) {
    TPanelConfig panel;
    std::vector<std::pair<char, int>> raised;
    panel.OnLvxValidClick = [&](TPanelConfig*, int row) { raised.emplace_back('v', row); };
    panel.OnLvxInvalidClick = [&](TPanelConfig*, int row) { raised.emplace_back('i', row); };
    panel.validPair(9)->invalidButton()->click();
    panel.validPair(16)->validButton()->click();
    panel.setValid(3, false); // the program's change raises nothing
    EXPECT_EQ(raised, (std::vector<std::pair<char, int>>{{'i', 9}, {'v', 16}}));
    EXPECT_FALSE(panel.validChecked(3));
    EXPECT_FALSE(panel.validChecked(9));
}

} // namespace
} // namespace brv
