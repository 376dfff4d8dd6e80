#include "control/optional_video_page.h"

#include "device/unit_facade.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <span>

namespace brv {

namespace {

constexpr TChoiceButton kStandardButtons[] = {{"RBVideoOutPal", "PAL", 1}, {"RBVideoOutNTSC", "NTSC", 0}};
constexpr TChoiceButton kAntiFlickerButtons[] = {
    {"RBAntiFlickerL0", "Level 0", 0}, {"RBAntiFlickerL1", "Level 1", 1}, {"RBAntiFlickerL2", "Level 2", 2}};
constexpr TChoiceButton kRefRateButtons[] = {
    {"RBRefRateInt", "Internal", 0}, {"RBRefRateFol", "Follow", 1}, {"RBRefRateGen", "GenLock", 2}};
constexpr TChoiceButton kScanButtons[] = {{"RBVideoOutOver", "Overscan", 0}, {"RBVideoOutUnder", "Underscan", 1}};

// Every group writes on mouse-up and colours its buttons; a standard or scan
// value counts as zero or non-zero, the others fall back to their first button.
struct Group {
    Reg reg;
    const char* title;
    bool truth;
    std::span<const TChoiceButton> buttons;
};
constexpr Group kGroups[] = {
    {Reg::VSTD, "Video Output Standard", true, kStandardButtons},
    {Reg::VAF, "Anti-Flicker", false, kAntiFlickerButtons},
    {Reg::VREF, "Ref-Rate", false, kRefRateButtons},
    {Reg::VOVR, "Ouput", true, kScanButtons},
};

} // namespace

TOptionalVideoPage::TOptionalVideoPage(TMultiLvx7340r& facade, QWidget* parent) : QWidget(parent), facade_(facade) {
    setObjectName(QStringLiteral("page_optional_video"));
    auto* layout = new QHBoxLayout(this);
    for (const Group& g : kGroups) {
        auto* box = new QGroupBox(QString::fromLatin1(g.title), this);
        const TChoiceRule rule{ChoiceWrite::Click, g.truth, 0, true};
        auto choice = std::make_unique<TRegisterChoice>(facade_, g.reg, rule, g.buttons, QString(), box);
        auto* column = new QVBoxLayout(box);
        for (QRadioButton* b : choice->buttons()) column->addWidget(b);
        column->addStretch(1);
        layout->addWidget(box, 0, Qt::AlignTop);
        groups_.emplace_back(std::move(choice), box);
    }
    layout->addStretch(1);
}

TOptionalVideoPage::~TOptionalVideoPage() = default;

void TOptionalVideoPage::connectTo(const PageWiring& wiring) {
    for (const auto& [choice, box] : groups_) choice->connectTo(wiring);
    wiring.onFacadeChange(Reg::VERV, [this](Tlvx7340r* sender, int unit) { MultiLvxVERVchange(sender, unit); });
}

void TOptionalVideoPage::MultiLvxVERVchange(Tlvx7340r*, int) {
    const std::uint32_t version = facade_.versionvhq();
    const bool same = facade_.AllSame();
    if (showTab) showTab(facade_.UnitCount() > 0 && same && version != 0);
}

} // namespace brv
