#pragma once

#include "control/page_wiring.h"
#include "control/validation_sheet.h"

#include <QWidget>

class QTabWidget;

namespace brv {

class TMultiLvx7340r;
class TSoftEdgeSheet;

// The "Multiscreen" page of the adjustment pages: the "Softedge" and
// "Validation" sheets. It only means something to units with the soft-edge
// option, and the surface shows it only then (softEdgeOption).
class TMultiscreenPage final : public QWidget {
    Q_OBJECT

public:
    TMultiscreenPage(TMultiLvx7340r& facade, const TValidationSheet::InputLabels& labels, QWidget* parent = nullptr);

    void connectTo(const PageWiring& wiring);

    TValidationSheet* validationSheet() const { return validation_; }
    QTabWidget* sheets() const { return sheets_; }

    // Whether the first selected unit has the soft-edge option (bit 0 of
    // its options).
    static bool softEdgeOption(const TMultiLvx7340r& facade);

private:
    TSoftEdgeSheet* softEdge_;
    TValidationSheet* validation_;
    QTabWidget* sheets_;
};

} // namespace brv
