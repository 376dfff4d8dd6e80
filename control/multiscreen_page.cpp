#include "control/multiscreen_page.h"

#include "control/softedge_sheet.h"
#include "device/unit_facade.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace brv {

TMultiscreenPage::TMultiscreenPage(TMultiLvx7340r& facade, const TValidationSheet::InputLabels& labels, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("page_multiscreen"));
    sheets_ = new QTabWidget(this);
    sheets_->setObjectName(QStringLiteral("PageControlMultiscreen"));
    softEdge_ = new TSoftEdgeSheet(facade);
    validation_ = new TValidationSheet(facade, labels);
    sheets_->addTab(softEdge_, QStringLiteral("Softedge"));
    sheets_->addTab(validation_, QStringLiteral("Validation"));
    sheets_->setTabToolTip(1, validation_->toolTip());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheets_);
}

void TMultiscreenPage::connectTo(const PageWiring& wiring) {
    softEdge_->connectTo(wiring);
    validation_->connectTo(wiring);
}

bool TMultiscreenPage::softEdgeOption(const TMultiLvx7340r& facade) {
    return facade.UnitCount() > 0 && (facade.options() & 1u) != 0;
}

} // namespace brv
