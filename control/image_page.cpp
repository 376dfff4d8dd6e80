#include "control/image_page.h"

#include "device/unit_facade.h"
#include "ui/dialogs.h"
#include "ui/surface_style.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace brv {

namespace {

// What the two channels name and register differently.
struct ChannelSpec {
    const char* suffix;
    const char* videoName;
    const char* videoTitle;
    const char* computerName;
    const char* computerTitle;
    Reg family, signal, outOfRange, process, preset, store, recall;
};
constexpr ChannelSpec kChannels[] = {
    {"main", "Main_video", "Video Main", "Main_computer", "Computer Main", Reg::IFAMM, Reg::IPSIGM, Reg::IOORM,
     Reg::PROCM, Reg::PRESETM, Reg::STOREM, Reg::RECALLM},
    {"prev", "Preview_video", "Video Preview", "Preview_computer", "Computer Preview", Reg::IFAMP, Reg::IPSIGP,
     Reg::IOORP, Reg::PROCP, Reg::PRESETP, Reg::STOREP, Reg::RECALLP},
};

const ChannelSpec& channelSpec(ImageChannel c) { return kChannels[c == ImageChannel::Main ? 0 : 1]; }

constexpr int kBarMaximum = 255;
constexpr int kBarMiddle = 128;
constexpr int kBarLargeStep = 34;
constexpr const char* kGroupTags[] = {"black", "video", "computer"};

const QString kPresetQuestion =
    QStringLiteral("Are you sure that you want to recall all of image parameters to the factory settings ?");
const QString kRecallQuestion = QStringLiteral("Are you sure you want to recall the last image settings stored ?");

} // namespace

TImagePage::TImagePage(TMultiLvx7340r& facade, Dialogs& dialogs, ImageChannel channel, QWidget* parent)
    : QWidget(parent), facade_(facade), dialogs_(dialogs), channel_(channel),
      suffix_(QString::fromLatin1(channelSpec(channel).suffix)) {
    setObjectName(QStringLiteral("page_image_") + suffix_);
    for (const TImageBarSpec& rowSpec : kImageBars) bars_.push_back({&rowSpec, regOf(rowSpec.main, rowSpec.prev)});

    auto* groups = new QVBoxLayout;
    groups->addWidget(groups_[Black] = buildBlackGroup());
    groups->addWidget(groups_[VideoGroup] = buildVideoGroup());
    groups->addWidget(groups_[ComputerGroup] = buildComputerGroup());
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    groups->addStretch(1);
    layout->addLayout(groups, 1);
    layout->addWidget(buildAspectGroup(), 0, Qt::AlignTop);
    // Until the units report a family, the channel shows no picture.
    showFamily(0);
}

TImagePage::~TImagePage() = default;

void TImagePage::connectTo(const PageWiring& wiring) {
    const ChannelSpec& c = channelSpec(channel_);
    using Handler = void (TImagePage::*)(Tlvx7340r*, int);
    const std::pair<Reg, Handler> handlers[] = {
        {c.family, &TImagePage::MultiLvxIFAMchange},
        {c.signal, &TImagePage::MultiLvxIPSIGchange},
        {c.outOfRange, &TImagePage::MultiLvxIOORchange},
        {c.process, &TImagePage::MultiLvxPROCchange},
    };
    for (const auto& [reg, handler] : handlers)
        wiring.onFacadeChange(reg, [this, handler](Tlvx7340r* sender, int unit) { (this->*handler)(sender, unit); });
    for (const Bar& b : bars_) wiring.onFacadeChange(b.reg, [this, &b](Tlvx7340r*, int) { showBar(b); });
    for (const auto& choice : choices_) choice->connectTo(wiring);
}

// ---------------------------------------------------------------- building

QWidget* TImagePage::buildButtons(Group g, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString tag = QString::fromLatin1(kGroupTags[g]) + u'_' + suffix_;
    const std::pair<const char*, const char*> captions[] = {{"preset_", "Factoy preset"},
                                                            {"store_", "Store"},
                                                            {"recall_", "Recall"}};
    for (std::size_t i = 0; i < std::size(captions); ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i].second), row);
        button->setObjectName(QString::fromLatin1(captions[i].first) + tag);
        layout->addWidget(button);
        buttons_[g][i] = button;
    }
    connect(buttons_[g][0], &QPushButton::clicked, this, [this] { FactoryPresetClick(); });
    connect(buttons_[g][1], &QPushButton::clicked, this, [this] { StoreClick(); });
    connect(buttons_[g][2], &QPushButton::clicked, this, [this] { RecallClick(); });
    layout->addStretch(1);
    return row;
}

QWidget* TImagePage::buildBlackGroup() {
    auto* box = new QGroupBox;
    box->setObjectName(QStringLiteral("black_noinput_outofrange_") + suffix_);
    blackLabel_ = new QLabel(QStringLiteral("BLACK NO INPUT OUT OF RANGE"), box);
    blackLabel_->setObjectName(QStringLiteral("Label_blackINPUTRANGE_") + suffix_);
    blackLabel_->setAlignment(Qt::AlignCenter);
    QFont big = blackLabel_->font();
    big.setPointSize(18);
    big.setBold(true);
    blackLabel_->setFont(big);
    auto* layout = new QHBoxLayout(box);
    layout->addWidget(blackLabel_, 1);
    layout->addWidget(buildButtons(Black, box));
    return box;
}

void TImagePage::addBars(ImageBarPlace place, bool computer, QWidget* parent, QGridLayout* grid) {
    for (Bar& b : bars_) {
        if (b.rowSpec->place != place) continue;
        // Position and size bars exist in both groups and write only while
        // their own group shows; the computer group's copy is the "_info" one.
        const bool gated = place == ImageBarPlace::Horizontal || place == ImageBarPlace::Vertical;
        const bool copy = computer && gated;
        QString name = channelName(b.rowSpec->name, suffix_);
        if (copy) name += QStringLiteral("_info");
        auto* label = new QLabel(imageBarText(*b.rowSpec, kBarMiddle, true), parent);
        label->setObjectName(QStringLiteral("Label_") + name);
        label->setMinimumWidth(90);
        auto* bar = new QScrollBar(Qt::Horizontal, parent);
        bar->setObjectName(name);
        bar->setRange(0, kBarMaximum);
        bar->setPageStep(kBarLargeStep);
        bar->setValue(kBarMiddle);
        bar->setMinimumWidth(120);
        // Only the operator's scroll writes.
        QWidget* owner = groups_[computer ? ComputerGroup : VideoGroup];
        connect(bar, &QScrollBar::actionTriggered, this, [this, bar, reg = b.reg, gated, owner](int action) {
            if (action == QAbstractSlider::SliderNoAction) return;
            if (gated && owner->isHidden()) return;
            facade_.set(reg, static_cast<std::uint32_t>(bar->sliderPosition()));
        });
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(bar, row, 1);
        if (copy) {
            b.computerBar = bar;
            b.computerLabel = label;
        } else {
            b.bar = bar;
            b.label = label;
        }
        if (b.reg == regOf(Reg::HUEM, Reg::HUEP)) {
            hueLabel_ = label;
            hueBar_ = bar;
        }
    }
}

TRegisterChoice* TImagePage::addChoice(const TImageChoiceSpec& rowSpec, QWidget* parent) {
    choices_.push_back(std::make_unique<TRegisterChoice>(
        facade_, regOf(rowSpec.main, rowSpec.prev), rowSpec.rule,
        std::span<const TChoiceButton>(rowSpec.buttons.data(), static_cast<std::size_t>(rowSpec.count)), suffix_,
        parent));
    return choices_.back().get();
}

QGroupBox* TImagePage::makeGroup(Group g, const char* name, const char* title) {
    auto* box = new QGroupBox(QString::fromLatin1(title));
    box->setObjectName(QString::fromLatin1(name));
    groups_[g] = box;
    return box;
}

QWidget* TImagePage::buildVideoGroup() {
    const ChannelSpec& c = channelSpec(channel_);
    QGroupBox* box = makeGroup(VideoGroup, c.videoName, c.videoTitle);

    auto* picture = new QGridLayout;
    addBars(ImageBarPlace::Video, false, box, picture);
    processingLabel_ = new QLabel(QStringLiteral("Processing"), box);
    processingLabel_->setObjectName(QStringLiteral("Label_processing_") + suffix_);
    processing_ = new QComboBox(box);
    processing_->setObjectName(QStringLiteral("processing_") + suffix_);
    for (const char* item : kProcessingItems) processing_->addItem(QString::fromLatin1(item));
    connect(processing_, &QComboBox::activated, this,
            [this](int item) { facade_.set(regOf(Reg::PROCM, Reg::PROCP), static_cast<std::uint32_t>(item)); });
    const int row = picture->rowCount();
    picture->addWidget(processingLabel_, row, 0);
    picture->addWidget(processing_, row, 1);

    picture->setRowStretch(picture->rowCount(), 1);
    auto* adjust = new QVBoxLayout;
    for (auto [place, title] :
         {std::pair{ImageBarPlace::Horizontal, "Horizontal Adj"}, std::pair{ImageBarPlace::Vertical, "Vertical Adj"}}) {
        auto* adj = new QGroupBox(QString::fromLatin1(title), box);
        auto* grid = new QGridLayout(adj);
        grid->setContentsMargins(4, 2, 4, 2);
        addBars(place, false, adj, grid);
        adjust->addWidget(adj);
    }
    adjust->addStretch(1);
    auto* scan = new QGroupBox(QStringLiteral("Under/Over SCAN"), box);
    auto* scanLayout = new QVBoxLayout(scan);
    scanLayout->setContentsMargins(4, 2, 4, 2);
    for (QRadioButton* b : addChoice(kOverscanChoice, scan)->buttons()) scanLayout->addWidget(b);
    auto* side = new QVBoxLayout;
    side->addWidget(scan);
    side->addWidget(buildButtons(VideoGroup, box));

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(picture, 1);
    layout->addLayout(adjust, 1);
    layout->addLayout(side);
    return box;
}

QWidget* TImagePage::buildComputerGroup() {
    const ChannelSpec& c = channelSpec(channel_);
    QGroupBox* box = makeGroup(ComputerGroup, c.computerName, c.computerTitle);

    auto* picture = new QGridLayout;
    addBars(ImageBarPlace::Computer, true, box, picture);
    picture->setRowStretch(picture->rowCount(), 1);

    auto* adjust = new QHBoxLayout;
    for (auto [place, title, smoothing] : {std::tuple{ImageBarPlace::Horizontal, "Horizontal Adj", &kHSmoothChoice},
                                           std::tuple{ImageBarPlace::Vertical, "Vertical Adj", &kVSmoothChoice}}) {
        auto* adj = new QGroupBox(QString::fromLatin1(title), box);
        auto* grid = new QGridLayout(adj);
        grid->setContentsMargins(4, 2, 4, 2);
        addBars(place, true, adj, grid);
        auto* caption = new QLabel(QStringLiteral("Smoothing:"), adj);
        TRegisterChoice* choice = addChoice(*smoothing, adj);
        caption->setObjectName(QStringLiteral("Label_") + choice->buttons().front()->objectName().mid(4));
        choice->colourAlso(caption);
        auto* pair = new QHBoxLayout;
        pair->addWidget(caption);
        for (QRadioButton* b : choice->buttons()) pair->addWidget(b);
        pair->addStretch(1);
        grid->addLayout(pair, grid->rowCount(), 0, 1, 2);
        adjust->addWidget(adj, 0, Qt::AlignTop);
    }

    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addLayout(picture, 1);
    layout->addLayout(adjust, 2);
    layout->addWidget(buildButtons(ComputerGroup, box));
    return box;
}

QGroupBox* TImagePage::buildAspectGroup() {
    aspect_ = new QGroupBox(QStringLiteral("Aspect ratio"), this);
    aspect_->setObjectName(QStringLiteral("PAGE_ASPECT_RATIO_") + suffix_);
    auto* layout = new QVBoxLayout(aspect_);
    aspectChoice_ = addChoice(kAspectChoice, aspect_);
    for (QRadioButton* b : aspectChoice_->buttons()) layout->addWidget(b);
    return aspect_;
}

// ---------------------------------------------------------------- access

const TImagePage::Bar* TImagePage::barOf(Reg r) const {
    for (const Bar& b : bars_)
        if (b.reg == r) return &b;
    return nullptr;
}

QScrollBar* TImagePage::bar(Reg r, bool inComputerGroup) const {
    const Bar* b = barOf(r);
    if (!b) return nullptr;
    return inComputerGroup ? b->computerBar : b->bar;
}

QLabel* TImagePage::barLabel(Reg r, bool inComputerGroup) const {
    const Bar* b = barOf(r);
    if (!b) return nullptr;
    return inComputerGroup ? b->computerLabel : b->label;
}

// ---------------------------------------------------------------- operator

void TImagePage::FactoryPresetClick() {
    // The answer itself is written: No writes false.
    facade_.set(channelSpec(channel_).preset, dialogs_.confirm(kPresetQuestion) ? 1 : 0);
}

void TImagePage::StoreClick() { facade_.set(channelSpec(channel_).store, 1); }

void TImagePage::RecallClick() {
    if (dialogs_.confirm(kRecallQuestion)) facade_.set(channelSpec(channel_).recall, 1);
}

// ---------------------------------------------------------------- reports

void TImagePage::showBar(const Bar& b) {
    const std::uint32_t value = facade_.get(b.reg);
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    const QString text = imageBarText(*b.rowSpec, value, same);
    const int position = static_cast<int>(std::min<std::uint32_t>(value, kBarMaximum));
    for (auto [bar, label] : {std::pair{b.bar, b.label}, std::pair{b.computerBar, b.computerLabel}}) {
        if (!bar) continue;
        label->setText(text);
        setTextColour(label, same ? normalColour() : kMixed);
        bar->setValue(position);
    }
}

void TImagePage::showFamily(std::uint32_t family) {
    const FamilyKind kind = familyKind(family);
    hueLabel_->setVisible(hasHue(family));
    hueBar_->setVisible(hasHue(family));
    groups_[Black]->setVisible(kind == FamilyKind::NoPicture || kind == FamilyKind::Unknown);
    groups_[VideoGroup]->setVisible(kind == FamilyKind::Video);
    groups_[ComputerGroup]->setVisible(kind == FamilyKind::Computer);
    aspect_->setVisible(kind == FamilyKind::Video || kind == FamilyKind::Computer);
    if (kind != FamilyKind::Video && kind != FamilyKind::Computer) return;
    const auto& captions = kind == FamilyKind::Video ? kVideoAspectCaptions : kComputerAspectCaptions;
    for (std::size_t i = 0; i < captions.size(); ++i)
        aspectChoice_->buttons()[i]->setText(QString::fromLatin1(captions[i]));
}

void TImagePage::MultiLvxIFAMchange(Tlvx7340r*, int) { showFamily(facade_.get(channelSpec(channel_).family)); }

void TImagePage::MultiLvxIPSIGchange(Tlvx7340r*, int) {
    if (facade_.get(channelSpec(channel_).signal) == 0) blackLabel_->setText(QStringLiteral(" NO INPUT "));
}

void TImagePage::MultiLvxIOORchange(Tlvx7340r*, int) {
    if (facade_.get(channelSpec(channel_).outOfRange) != 0) blackLabel_->setText(QStringLiteral(" OUT OF RANGE "));
}

void TImagePage::MultiLvxPROCchange(Tlvx7340r*, int) {
    const std::uint32_t value = facade_.get(channelSpec(channel_).process);
    const bool same = facade_.UnitCount() == 0 || facade_.AllSame();
    processing_->setCurrentIndex(value < static_cast<std::uint32_t>(processing_->count()) ? static_cast<int>(value)
                                                                                          : -1);
    setTextColour(processing_, same ? normalColour() : kMixed);
    setTextColour(processingLabel_, same ? normalColour() : kMixed);
}

} // namespace brv
