/*
 * Builds the input page from a table of input families and keeps it in step with the selected
 * units. An operator's action goes out through a lambda on the control to the facade, while
 * reports come back through the handlers registered by connectTo. The outgoing lambdas hang on Qt
 * signals for user actions (activated, clicked, pressed), so the values that the report handlers
 * set on the controls are not written back to the units. A per-input report recolours its control
 * when the selected units disagree, but only the first unit's report changes the value shown. The
 * used flags and the input sharing together decide which select buttons are enabled.
 */
#include "control/input_page.h"

#include "control/input_validity.h"
#include "device/unit_facade.h"
#include "ui/surface_style.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <span>

namespace brv {

namespace {

// What each input row carries beside its name and "Used" box.
enum class RowKind : std::uint8_t { SignalAndLoad, Standard, UsedOnly };

// The rows of the page by input family, in input order: the name part of
// the controls (numbered from 1 within the family when count > 1), first
// input, count, sheet.
struct InputFamily {
    const char* stem;
    int first;
    int count;
    RowKind kind;
    int sheet;
};
// The families cover inputs 1 to 21 without a gap; input 0 has no row. Composite must stand before
// SVideo because both fill sheet 1 and the later family takes the columns after the earlier one.
// The input bounds below have to follow a change here.
constexpr InputFamily kFamilies[] = {
    {"RGB_YUV", 1, 8, RowKind::SignalAndLoad, 0},
    {"composite", 9, 8, RowKind::Standard, 1},
    {"SVideo", 17, 4, RowKind::Standard, 1},
    {"sdi", 21, 1, RowKind::UsedOnly, 2},
};
// The position is the sheet number that kFamilies refers to.
constexpr const char* kSheetCaptions[] = {"RGB/YUV", "Composite/S. Video", "  SDI"};

// The position of an item is the value written to PRGBI and read back from a report, so items must
// not be reordered.
constexpr const char* kSignalTypes[] = {
    "SDTV YUV", "SDTV RGBS TTL", "SDTV RGs B SOG", "SDTV RGBS ana.", "Computer SOG", "Computer H&V / C.", "HDTV"};
// Here too the position is the register value, this time of PISTD.
constexpr const char* kStandards[] = {"auto", "NTSC", "PAL", "SECAM", "B&W"};
// The position is the sharing value that the validity rule tests. With item 2, inputs 9 to 12 and
// 17 to 18 can be valid, which gives the four composite and two S-Video inputs of the caption.
constexpr const char* kInputShares[] = {"8 Composite video", "6 Composite video + 1 S.Video",
                                        "4 Composite video + 2 S.Video", "2 Composite video + 3 S.Video",
                                        "                                 4 S.Video"};
const QString kCvSvMode = QStringLiteral("CV/SV mode:");
const QString kMixedShare = QStringLiteral("??????");

// These bounds tell the report handlers which rows own a given control. A handler uses the row's
// pointers without a null test, so a bound wider than the family would reach a control that was
// never created.
constexpr int kLastRgbInput = 8;
constexpr int kFirstVideoInput = 9;
constexpr int kLastVideoInput = 20;
constexpr int kLastInput = kInputCount - 1;

// With prefix "used_", the third composite row becomes "used_composite_3", while the single sdi
// row becomes "used_sdi" without a number.
QString controlName(const char* prefix, const InputFamily& family, int k) {
    QString name = QString::fromLatin1(prefix) + QString::fromLatin1(family.stem);
    return family.count > 1 ? name + u'_' + QString::number(k) : name;
}

// Qt makes the first item current when it is added to an empty combo, so item 0 shows until a
// report arrives.
QComboBox* makeCombo(const QString& name, std::span<const char* const> items, QWidget* parent) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const char* item : items) combo->addItem(QString::fromLatin1(item));
    return combo;
}

// A report's item: the combo shows nothing for a value it does not offer.
int itemOf(std::uint32_t value, const QComboBox* combo) {
    // The comparison is unsigned, so a huge value cannot turn into a negative index that passes.
    // For the five standards, value 4 gives item 4 and value 5 gives -1, which clears the
    // selection.
    return value < static_cast<std::uint32_t>(combo->count()) ? static_cast<int>(value) : -1;
}

} // namespace

// The facade, the labels and the select buttons are kept by reference and must outlive the page.
// Labels and buttons are looked up at each use, so later changes to the arrays are seen.
TInputPage::TInputPage(TMultiLvx7340r& facade, const TSwitchingDesk::InputLabels& labels,
                       const SelectButtons& selectButtons, QWidget* parent)
    : QWidget(parent), facade_(facade), labels_(labels), selectButtons_(selectButtons) {
    setObjectName(QStringLiteral("page_input"));
    // Inputs count as used until the first unit reports otherwise, which matches the boxes being
    // created checked.
    inputUsed_.fill(true);

    sheets_ = new QTabWidget(this);
    sheets_->setObjectName(QStringLiteral("PageControl_input"));
    std::array<QGridLayout*, std::size(kSheetCaptions)> grids{};
    for (std::size_t s = 0; s < std::size(kSheetCaptions); ++s) {
        // The sheet needs no parent here, since addTab hands it to the tab widget.
        auto* sheet = new QWidget;
        sheet->setObjectName(QStringLiteral("sheet_input_%1").arg(s + 1));
        grids[s] = new QGridLayout(sheet);
        grids[s]->setVerticalSpacing(2);
        sheets_->addTab(sheet, QString::fromLatin1(kSheetCaptions[s]));
    }

    // The input sharing combo heads the composite sheet.
    QWidget* videoSheet = sheets_->widget(1);
    cv_sv_label_ = new QLabel(kCvSvMode, videoSheet);
    cv_sv_label_->setObjectName(QStringLiteral("Label_cv_sv_mode"));
    cv_sv_mode_ = makeCombo(QStringLiteral("cv_sv_mode"), kInputShares, videoSheet);
    connect(cv_sv_mode_, &QComboBox::activated, this,
            [this](int item) { facade_.setInputShare(static_cast<std::uint32_t>(item)); });
    grids[1]->addWidget(cv_sv_label_, 0, 0);
    grids[1]->addWidget(cv_sv_mode_, 0, 1, 1, 4);

    // The rows stand in blocks of four side by side, each block under its
    // column headers; S-Video blocks follow the composite ones.
    auto header = [](QGridLayout* grid, int row, int column, const char* text) {
        // The label gets its parent when the grid takes it in.
        auto* label = new QLabel(QString::fromLatin1(text));
        QFont f = label->font();
        f.setBold(true);
        label->setFont(f);
        grid->addWidget(label, row, column);
    };
    constexpr int kRowsPerBlock = 4;
    // Blocks already placed on each sheet. Composite takes blocks 0 and 1 of sheet 1, so S-Video
    // starts at block 2.
    std::array<int, std::size(kSheetCaptions)> blocksUsed{};

    for (const InputFamily& family : kFamilies) {
        QGridLayout* grid = grids[static_cast<std::size_t>(family.sheet)];
        QWidget* sheet = sheets_->widget(family.sheet);
        // Grid columns per block: name, used box, then a combo column and, for RGB/YUV, the load
        // buttons. Families that share a sheet need the same width, or their blocks would overlap.
        const int width = family.kind == RowKind::SignalAndLoad ? 4 : 3;
        // Row 0 of the composite sheet is taken by the sharing combo, so its headers move down to
        // row 1.
        const int headerRow = family.sheet == 1 ? 1 : 0;
        const int firstBlock = blocksUsed[static_cast<std::size_t>(family.sheet)];
        // Rounds up to whole blocks: 8 inputs need 2, and the single sdi input needs (1 + 3) / 4 =
        // 1.
        blocksUsed[static_cast<std::size_t>(family.sheet)] += (family.count + kRowsPerBlock - 1) / kRowsPerBlock;
        for (int block = firstBlock; block < blocksUsed[static_cast<std::size_t>(family.sheet)]; ++block) {
            if (family.kind == RowKind::SignalAndLoad) {
                header(grid, headerRow, block * width + 2, "Signal Type");
                header(grid, headerRow, block * width + 3, "H. SYNC LOAD");
            } else if (family.kind == RowKind::Standard) {
                header(grid, headerRow, block * width + 2, "Standard");
            }
        }
        for (int k = 1; k <= family.count; ++k) {
            const int n = family.first + k - 1;
            Row& row = rows_[static_cast<std::size_t>(n)];
            // Input 14 is composite row k = 6, so it lands in grid row 1 + 1 + 5 % 4 = 3 and
            // column (0 + 5 / 4) * 3 = 3. Input 18 is S-Video k = 2, with the same grid row but
            // column (2 + 0) * 3 = 6.
            const int r = headerRow + 1 + (k - 1) % kRowsPerBlock;
            const int column = (firstBlock + (k - 1) / kRowsPerBlock) * width;
            row.name = new QLabel(labels_[static_cast<std::size_t>(n)], sheet);
            row.name->setTextFormat(Qt::PlainText); // the operator's label, as typed
            row.name->setObjectName(controlName("name_", family, k));
            row.name->setMinimumWidth(90);
            row.used = new QCheckBox(QStringLiteral("Used"), sheet);
            row.used->setObjectName(controlName("used_", family, k));
            row.used->setChecked(true);
            // The lambda copies n, because the loop variable is gone by the time the box is
            // clicked.
            connect(row.used, &QCheckBox::clicked, this,
                    [this, n](bool checked) { writeParameter(n, Reg::PENA, checked ? 1 : 0); });
            grid->addWidget(row.name, r, column);
            grid->addWidget(row.used, r, column + 1);

            if (family.kind == RowKind::SignalAndLoad) {
                row.combo = makeCombo(controlName("signal_", family, k), kSignalTypes, sheet);
                connect(row.combo, &QComboBox::activated, this,
                        [this, n](int item) { writeParameter(n, Reg::PRGBI, static_cast<std::uint32_t>(item)); });
                grid->addWidget(row.combo, r, column + 2);
                auto* load = new QWidget(sheet);
                auto* pair = new QHBoxLayout(load);
                pair->setContentsMargins(0, 0, 0, 0);
                auto* exclusive = new QButtonGroup(load);
                row.hiZ = new QRadioButton(QStringLiteral("Hi-Z"), load);
                row.hiZ->setObjectName(controlName("Hiz_", family, k));
                row.ohms75 = new QRadioButton(QStringLiteral("75 Ohms"), load);
                row.ohms75->setObjectName(controlName("soixantequinze_", family, k));
                // The flag paired with each button is the value written to PLOAD: 0 for Hi-Z, 1
                // for 75 Ohms. The pressed signal also comes from a button that is already
                // checked, so the same load can be written again.
                for (auto [button, load75] : {std::pair{row.hiZ, false}, std::pair{row.ohms75, true}}) {
                    exclusive->addButton(button);
                    pair->addWidget(button);
                    connect(button, &QRadioButton::pressed, this,
                            [this, n, load75] { writeParameter(n, Reg::PLOAD, load75 ? 1 : 0); });
                }
                grid->addWidget(load, r, column + 3);
            } else if (family.kind == RowKind::Standard) {
                row.combo = makeCombo(controlName("Std_", family, k), kStandards, sheet);
                connect(row.combo, &QComboBox::activated, this,
                        [this, n](int item) { writeParameter(n, Reg::PISTD, static_cast<std::uint32_t>(item)); });
                grid->addWidget(row.combo, r, column + 2);
            }
        }
    }
    for (QGridLayout* grid : grids) {
        // rowCount and columnCount are one past the last cell in use. Stretching that empty row
        // and column keeps the controls together at the top left.
        grid->setRowStretch(grid->rowCount(), 1);
        grid->setColumnStretch(grid->columnCount(), 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(sheets_);
}

void TInputPage::connectTo(const PageWiring& wiring) {
    using Handler = void (TInputPage::*)(Tlvx7340r*, int);
    // The lambdas below copy the member pointer, so this local table may go away. They also hold
    // the page's own pointer, so the page must be alive whenever a report arrives.
    const std::pair<Reg, Handler> handlers[] = {
        {Reg::PENA, &TInputPage::MultiLvxPENAchange},   {Reg::PLOAD, &TInputPage::MultiLvxPLOADchange},
        {Reg::PRGBI, &TInputPage::MultiLvxPRGBIchange}, {Reg::PISTD, &TInputPage::MultiLvxPISTDchange},
        {Reg::PCHAN, &TInputPage::MultiLvxPCHANchange}, {Reg::ISHAR, &TInputPage::MultiLvxISHARchange},
    };
    for (const auto& [reg, handler] : handlers)
        wiring.onFacadeChange(reg, [this, handler](Tlvx7340r* sender, int unit) { (this->*handler)(sender, unit); });
    // This hook is optional; without it the names change only through applyInputLabels calls or
    // PENA reports.
    if (wiring.onInputLabels) wiring.onInputLabels([this] { applyInputLabels(); });
}

// ---------------------------------------------------------------- access

const TInputPage::Row* TInputPage::rowAt(int input) const {
    // Input 0 passes the range test, but its row was never filled, so the accessors below still
    // return null for it.
    return input >= 0 && input < kInputs ? &rows_[static_cast<std::size_t>(input)] : nullptr;
}

QLabel* TInputPage::nameLabel(int input) const { return rowAt(input) ? rowAt(input)->name : nullptr; }
QCheckBox* TInputPage::usedBox(int input) const { return rowAt(input) ? rowAt(input)->used : nullptr; }
QRadioButton* TInputPage::hiZ(int input) const { return rowAt(input) ? rowAt(input)->hiZ : nullptr; }
QRadioButton* TInputPage::ohms75(int input) const { return rowAt(input) ? rowAt(input)->ohms75 : nullptr; }

// The range test is needed because signal types and standards share the row's combo field. Without
// it, input 9 would hand out its standard combo as a signal type.
QComboBox* TInputPage::signalType(int input) const {
    return input >= 1 && input <= kLastRgbInput ? rows_[static_cast<std::size_t>(input)].combo : nullptr;
}

QComboBox* TInputPage::standard(int input) const {
    return input >= kFirstVideoInput && input <= kLastVideoInput ? rows_[static_cast<std::size_t>(input)].combo
                                                                 : nullptr;
}

bool TInputPage::inputUsed(int input) const {
    return input >= 0 && input < kInputs && inputUsed_[static_cast<std::size_t>(input)];
}

bool TInputPage::inputValid(int input) const {
    // With no unit selected the sharing counts as 0: composite inputs then depend on their used
    // flag alone and S-Video inputs are not valid.
    const std::uint32_t share = facade_.UnitCount() > 0 ? facade_.Units().front()->inputShare() : 0;
    // The qualifier is required, since the member of the same name hides the free function.
    return brv::inputValid(input, share, inputUsed(input));
}

// The input is not range-checked here, so callers must pass an index from 0 to kLastInput. A
// missing select button or an unset callback is skipped.
void TInputPage::applyValidity(int input) {
    const bool valid = inputValid(input);
    if (QToolButton* button = selectButtons_[static_cast<std::size_t>(input)]) button->setEnabled(valid);
    if (setValidationBoxEnabled) setValidationBoxEnabled(input, valid);
}

void TInputPage::applyInputLabels() {
    // Starts at 1 because row 0 has no name label to write to.
    for (int n = 1; n <= kLastInput; ++n)
        rows_[static_cast<std::size_t>(n)].name->setText(labels_[static_cast<std::size_t>(n)]);
}

// ---------------------------------------------------------------- operator

void TInputPage::writeParameter(int input, Reg r, std::uint32_t value) {
    // The two calls belong together: the addressed input is shared state, and another write
    // between them would send this value to the wrong input.
    facade_.setParamChan(static_cast<std::uint32_t>(input));
    facade_.set(r, value);
}

// ---------------------------------------------------------------- reports

int TInputPage::reportedInput(const Tlvx7340r* sender, int first, int last) {
    if (!sender) return -1;
    const std::uint32_t n = sender->paramChan();
    // An address of 0, for all inputs, falls below first and gives -1, so the per-input handlers
    // return early.
    return n >= static_cast<std::uint32_t>(first) && n <= static_cast<std::uint32_t>(last) ? static_cast<int>(n) : -1;
}

bool TInputPage::agreeOnInput(Reg r, int input) const {
    const auto& units = facade_.Units();
    // No units means no disagreement, and the test also keeps front() off an empty list.
    if (units.empty()) return true;
    const std::uint32_t first = units.front()->perInput(r, input);
    return std::all_of(units.begin(), units.end(), [&](const Tlvx7340r* l) { return l->perInput(r, input) == first; });
}

// The controls show the values of the unit at position 0 of the selection, recognised here by its
// unit number.
bool TInputPage::isFirstUnit(int unit) const { return facade_.UnitCount() > 0 && facade_.UnitNumberAt(0) == unit; }

void TInputPage::MultiLvxPENAchange(Tlvx7340r* sender, int unit) {
    const int n = reportedInput(sender, 1, kLastInput);
    if (n < 0) return;
    Row& row = rows_[static_cast<std::size_t>(n)];
    row.name->setText(labels_[static_cast<std::size_t>(n)]);
    // The colour is worked out again on a report from any selected unit, since each one can create
    // or end a disagreement.
    setTextColour(row.name, agreeOnInput(Reg::PENA, n) ? normalColour() : kMixed);
    if (!isFirstUnit(unit)) return;
    // The flag must be stored before applyValidity runs, because the validity is computed from it.
    inputUsed_[static_cast<std::size_t>(n)] = sender->pEnableChan();
    row.used->setChecked(sender->pEnableChan());
    applyValidity(n);
}

void TInputPage::MultiLvxPLOADchange(Tlvx7340r* sender, int unit) {
    const int n = reportedInput(sender, 1, kLastRgbInput);
    if (n < 0) return;
    const Row& row = rows_[static_cast<std::size_t>(n)];
    const QColor colour = agreeOnInput(Reg::PLOAD, n) ? normalColour() : kMixed;
    setTextColour(row.hiZ, colour);
    setTextColour(row.ohms75, colour);
    // Checking one button unchecks the other through their exclusive group, and setChecked does
    // not emit pressed.
    if (isFirstUnit(unit)) (sender->pHload() ? row.ohms75 : row.hiZ)->setChecked(true);
}

void TInputPage::MultiLvxPRGBIchange(Tlvx7340r* sender, int unit) {
    const int n = reportedInput(sender, 1, kLastRgbInput);
    if (n < 0) return;
    QComboBox* combo = rows_[static_cast<std::size_t>(n)].combo;
    setTextColour(combo, agreeOnInput(Reg::PRGBI, n) ? normalColour() : kMixed);
    // A type the combo does not offer leaves it without a selection.
    if (isFirstUnit(unit)) combo->setCurrentIndex(itemOf(sender->pRGBtype(), combo));
}

void TInputPage::MultiLvxPISTDchange(Tlvx7340r* sender, int unit) {
    const int n = reportedInput(sender, kFirstVideoInput, kLastVideoInput);
    if (n < 0) return;
    QComboBox* combo = rows_[static_cast<std::size_t>(n)].combo;
    setTextColour(combo, agreeOnInput(Reg::PISTD, n) ? normalColour() : kMixed);
    if (isFirstUnit(unit)) combo->setCurrentIndex(itemOf(sender->pVidStd(), combo));
}

void TInputPage::MultiLvxPCHANchange(Tlvx7340r* sender, int) {
    // A unit that addresses all its inputs again measures its channels
    // again when asked with the "*" line; not while it resets to factory.
    if (sender && sender->paramChan() == 0 && !sender->factoryReset()) sender->SendStarCommand();
}

void TInputPage::MultiLvxISHARchange(Tlvx7340r*, int) {
    const std::uint32_t share = facade_.inputShare();
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    const QColor colour = same ? normalColour() : kMixed;
    setTextColour(cv_sv_label_, colour);
    setTextColour(cv_sv_mode_, colour);
    // Qt shows the placeholder only while no item is current, so it goes together with the index
    // -1 set for differing units.
    cv_sv_mode_->setPlaceholderText(same ? QString() : kMixedShare);
    cv_sv_mode_->setCurrentIndex(same ? itemOf(share, cv_sv_mode_) : -1);
    // Sharing affects only inputs 9 to 20; the RGB/YUV and sdi inputs depend on their used flag
    // alone.
    for (int n = kFirstVideoInput; n <= kLastVideoInput; ++n) applyValidity(n);
}

} // namespace brv
