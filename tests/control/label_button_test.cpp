// An input select button is a cell of one size: what it shows may change
// (the blink's bold step, a caption turning bold on main) without any
// layout around it being redone, which repainted the tab pages whole.
#include "control/label_button.h"
#include "ui/surface_style.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace brv {
namespace {

struct LayoutRequests : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::LayoutRequest) ++count;
        return false;
    }
};

TEST(LabelButton, AFontChangeRedoesNoLayoutAroundIt) {
    QWidget page;
    auto* grid = new QGridLayout(&page);
    auto* button = new TLabelButton(&page);
    button->setLabel(QStringLiteral("RGB/YUV2"));
    grid->addWidget(button, 0, 0);
    grid->addWidget(new TLabelButton(&page), 0, 1);
    page.show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    LayoutRequests requests;
    qApp->installEventFilter(&requests);
    for (int step = 0; step < 3; ++step) {
        toggleBold(button);
        QCoreApplication::processEvents();
    }
    qApp->removeEventFilter(&requests);
    EXPECT_EQ(requests.count, 0);
    EXPECT_FALSE(isPlain(button)) << "the font changed all the same";
}

} // namespace
} // namespace brv
