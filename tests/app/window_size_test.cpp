// The main window on a laptop screen of 1280 x 720: with sixteen units
// selected (and the demonstration label shown) it fits, and what does not
// fit in height scrolls instead of being cut off or squeezed.
#include "app/demo_modes.h"
#include "app/port_names.h"
#include "app/selection_panel.h"
#include "control/settings_surface.h"
#include "tests/gui_support/shell_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

namespace brv {
namespace {

// The screen less the title bar and frame a desktop puts around a window.
constexpr QSize kScreen{1280, 720};
constexpr int kWindowFrame = 40;
constexpr QSize kRoom{kScreen.width(), kScreen.height() - kWindowFrame};

class WindowSizeTest : public test::ShellTest {
protected:
    void SetUp() override {
        for (int n = 5; n < 5 + 16; ++n) ports.addUnit(enumerationName(n, kThisPlatform));
        start();
        advance(4000);
        window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
        window->selectionPanel()->selectAllButton()->click();
        advance(2000);
        ASSERT_EQ(window->multiLvx().UnitCount(), 16);
        window->show();
    }

    QSize minimumSize() {
        QApplication::processEvents(); // the layouts settle
        return window->minimumSizeHint().expandedTo(window->minimumSize());
    }
};

// The visible widgets of page that lie outside it or are drawn smaller
// than they need. What lies in a scroll area counts as inside: it scrolls.
QStringList cutOrSqueezed(QWidget* page) {
    QStringList faults;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        bool scrolled = false;
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            if (qobject_cast<QScrollArea*>(p) && p != w->parentWidget()) scrolled = true;
        if (scrolled) continue;
        const QRect at(w->mapTo(page, QPoint(0, 0)), w->size());
        const QString name = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                       : w->objectName();
        if (!page->rect().contains(at)) faults << name + QStringLiteral(" outside");
        const QSize need = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (w->parentWidget() && w->parentWidget()->layout() && need.isValid() &&
            (w->width() < need.width() || w->height() < need.height()))
            faults << name + QStringLiteral(" squeezed");
    }
    return faults;
}

TEST_F(WindowSizeTest, SixteenSelectedUnitsFitALaptopScreen) {
    for (bool demoLabel : {false, true}) {
        SCOPED_TRACE(demoLabel ? "with the demonstration label" : "without it");
        if (demoLabel) window->demoModes()->soft.softDemoClick();
        const QSize minimum = minimumSize();
        EXPECT_LE(minimum.width(), kRoom.width()) << minimum.width();
        EXPECT_LE(minimum.height(), kRoom.height()) << minimum.height();
        EXPECT_LE(window->width(), kRoom.width()) << "the first size fits too";
        EXPECT_LE(window->height(), kRoom.height());
    }
}

TEST_F(WindowSizeTest, AtTheLaptopsSizeNothingIsCutOffAndTheSettingsPagesScroll) {
    window->demoModes()->soft.softDemoClick();
    window->resize(kRoom);
    for (int tab = 0; tab < window->pageControl()->count(); ++tab) {
        SCOPED_TRACE(window->pageControl()->tabText(tab).toStdString());
        window->pageControl()->setCurrentIndex(tab);
        QApplication::processEvents();
        EXPECT_EQ(window->size(), kRoom);
        EXPECT_EQ(cutOrSqueezed(window->pageControl()->currentWidget()), QStringList());
    }
    // Each page of the surface scrolls inside itself; its tabs stay in view.
    window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    QTabWidget* pages = window->settingsSurface()->pageControl1();
    for (int i = 0; i < pages->count(); ++i) {
        if (!pages->isTabVisible(i)) continue;
        SCOPED_TRACE(pages->tabText(i).toStdString());
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = pages->widget(i);
        auto* scroll =
            page->findChild<QScrollArea*>(page->objectName() + QStringLiteral("Scroll"), Qt::FindDirectChildrenOnly);
        ASSERT_NE(scroll, nullptr);
        EXPECT_GT(scroll->height(), 150) << "the pages keep a usable height";
        const QRect tabs(pages->tabBar()->mapTo(window.get(), QPoint(0, 0)), pages->tabBar()->size());
        EXPECT_TRUE(window->rect().contains(tabs)) << "the page tabs are in view";
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        QApplication::processEvents();
        EXPECT_EQ(pages->tabBar()->mapTo(window.get(), QPoint(0, 0)), tabs.topLeft()) << "scrolling leaves the tabs";
    }
}

// The pages an operator reaches for during a show fit the laptop's screen
// without scrolling: every control of "Output" and "Image Preview" in view.
TEST_F(WindowSizeTest, TheOutputAndImagePreviewPagesFitALaptopScreen) {
    window->resize(kRoom);
    QTabWidget* pages = window->settingsSurface()->pageControl1();
    for (const char* name : {"Output", "Image Preview"}) {
        SCOPED_TRACE(name);
        for (int i = 0; i < pages->count(); ++i)
            if (pages->tabText(i) == QLatin1String(name)) pages->setCurrentIndex(i);
        QApplication::processEvents();
        QWidget* page = pages->currentWidget();
        auto* scroll =
            page->findChild<QScrollArea*>(page->objectName() + QStringLiteral("Scroll"), Qt::FindDirectChildrenOnly);
        ASSERT_NE(scroll, nullptr);
        EXPECT_EQ(scroll->verticalScrollBar()->maximum(), 0)
            << "needs " << scroll->widget()->minimumSizeHint().height() << " of " << scroll->viewport()->height();
        EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0);
    }
}

} // namespace
} // namespace brv
