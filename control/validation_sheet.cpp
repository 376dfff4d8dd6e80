#include "control/validation_sheet.h"

#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>

namespace brv {

namespace {

// The names of input n's box and label, by input family.
struct Family {
    int first;
    int last;
    const char* box; // followed by the number within the names' count
    const char* label;
    int numberBase; // subtracted from n for the name's number
    const char* caption;
};
constexpr Family kFamilies[] = {
    {1, 8, "Valid_RGB_YUV_%1", "Va_label_RGB_YUV_%1", 0, "RGB/YUV"},
    {9, 16, "Valid_composite_%1", "Va_label_composite_%1", 0, "Composite"},
    {17, 20, "Valid_SVideo_%1", "Va_label_SVideo_%1", 16, "S-Video"},
    {21, 21, "valid_sdi", "Va_label_SDI_%1", 0, "SDI"},
};

constexpr int kRowsPerColumn = 4;

QString numbered(const char* pattern, int number) {
    const QString name = QString::fromLatin1(pattern);
    return name.contains(u'%') ? name.arg(number) : name;
}

} // namespace

TValidationSheet::TValidationSheet(TMultiLvx7340r& facade, const InputLabels& labels, QWidget* parent)
    : QWidget(parent), facade_(facade), labels_(labels) {
    setObjectName(QStringLiteral("sheet_validation"));
    setToolTip(QStringLiteral("validates the entry to cut"));
    auto* layout = new QHBoxLayout(this);
    for (const Family& family : kFamilies) {
        auto* group = new QGroupBox(QString::fromLatin1(family.caption), this);
        auto* grid = new QGridLayout(group);
        for (int n = family.first; n <= family.last; ++n) {
            const int number = n - family.numberBase;
            auto* name = new QLabel(group);
            name->setTextFormat(Qt::PlainText); // the operator's label, as typed
            name->setObjectName(numbered(family.label, number));
            name->setMinimumWidth(90);
            auto* box = new QCheckBox(QStringLiteral("Valid"), group);
            box->setObjectName(numbered(family.box, number));
            connect(box, &QCheckBox::clicked, this, [this, n] { ValidClick(n); });
            // Columns of four, so that the sheet stays low.
            const int i = n - family.first;
            grid->addWidget(name, i % kRowsPerColumn, 2 * (i / kRowsPerColumn));
            grid->addWidget(box, i % kRowsPerColumn, 2 * (i / kRowsPerColumn) + 1);
            names_[static_cast<std::size_t>(n)] = name;
            boxes_[static_cast<std::size_t>(n)] = box;
        }
        grid->setVerticalSpacing(2);
        layout->addWidget(group, 0, Qt::AlignTop);
    }
    layout->addStretch(1);
    applyInputLabels();
}

void TValidationSheet::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(Reg::PEDG, [this](Tlvx7340r* sender, int unit) { MultiLvxPEDGchange(sender, unit); });
}

QCheckBox* TValidationSheet::validBox(int n) const {
    return n >= 1 && n <= kInputs ? boxes_[static_cast<std::size_t>(n)] : nullptr;
}

QLabel* TValidationSheet::nameLabel(int n) const {
    return n >= 1 && n <= kInputs ? names_[static_cast<std::size_t>(n)] : nullptr;
}

void TValidationSheet::applyInputLabels() {
    for (int n = 1; n <= kInputs; ++n)
        names_[static_cast<std::size_t>(n)]->setText(labels_[static_cast<std::size_t>(n)]);
}

void TValidationSheet::ValidClick(int n) {
    QCheckBox* box = validBox(n);
    if (!box) return;
    facade_.setParamChan(static_cast<std::uint32_t>(n));
    facade_.setPedgc(box->isChecked());
}

void TValidationSheet::MultiLvxPEDGchange(Tlvx7340r* sender, int unit) {
    if (!sender) return;
    const std::uint32_t n = sender->paramChan();
    if (n < 1 || n > kInputs) return;
    const bool same = facade_.AllSame();
    QLabel* name = names_[n];
    name->setText(labels_[n]);
    setTextColour(name, same ? normalColour() : kMixed);
    if (facade_.UnitNumberAt(0) == unit) boxes_[n]->setChecked(sender->pedgcAt(static_cast<int>(n)));
}

} // namespace brv
