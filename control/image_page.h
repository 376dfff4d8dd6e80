#pragma once

#include "control/image_items.h"
#include "control/page_wiring.h"
#include "control/register_choice.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;

namespace brv {

class Dialogs;
class TMultiLvx7340r;
class Tlvx7340r;

enum class ImageChannel : std::uint8_t { Main, Preview };

// The "Image Main" or "Image Preview" page: the picture adjustments of one
// channel of the selected units. Of its three groups exactly one shows, by
// the channel's input family: the black panel (no picture), the video group
// or the computer group. The position and size bars exist in both the
// video and the computer group; a report moves both, and only the bar of
// the group that shows writes.
class TImagePage final : public QWidget {
    Q_OBJECT

public:
    // The three groups, in the order of their preset, store and recall buttons.
    enum Group : std::uint8_t { Black, VideoGroup, ComputerGroup };

    TImagePage(TMultiLvx7340r& facade, Dialogs& dialogs, ImageChannel channel, QWidget* parent = nullptr);
    ~TImagePage() override;

    void connectTo(const PageWiring& wiring);

    // Controls.
    QWidget* group(Group g) const { return groups_[g]; }
    QGroupBox* aspectGroup() const { return aspect_; }
    QLabel* blackLabel() const { return blackLabel_; }
    // The bar and label of a register; inComputerGroup picks the "_info"
    // copy of a position or size bar. Null where the group has none.
    QScrollBar* bar(Reg r, bool inComputerGroup = false) const;
    QLabel* barLabel(Reg r, bool inComputerGroup = false) const;
    QComboBox* processing() const { return processing_; }
    QLabel* processingLabel() const { return processingLabel_; }
    QPushButton* presetButton(Group g) const { return buttons_[g][0]; }
    QPushButton* storeButton(Group g) const { return buttons_[g][1]; }
    QPushButton* recallButton(Group g) const { return buttons_[g][2]; }

    // Operator actions.
    void FactoryPresetClick();
    void StoreClick();
    void RecallClick();

    // Facade change handlers.
    void MultiLvxIFAMchange(Tlvx7340r* sender, int unit);
    void MultiLvxIPSIGchange(Tlvx7340r* sender, int unit);
    void MultiLvxIOORchange(Tlvx7340r* sender, int unit);
    void MultiLvxPROCchange(Tlvx7340r* sender, int unit);

private:
    struct Bar {
        const TImageBarSpec* rowSpec = nullptr;
        Reg reg{};
        QScrollBar* bar = nullptr; // in the video or computer group
        QLabel* label = nullptr;
        QScrollBar* computerBar = nullptr; // the "_info" copy of a position or size bar
        QLabel* computerLabel = nullptr;
    };

    TMultiLvx7340r& facade_;
    Dialogs& dialogs_;
    ImageChannel channel_;
    QString suffix_;
    std::array<QWidget*, 3> groups_{};
    std::array<std::array<QPushButton*, 3>, 3> buttons_{};
    QGroupBox* aspect_ = nullptr;
    QLabel* blackLabel_ = nullptr;
    QComboBox* processing_ = nullptr;
    QLabel* processingLabel_ = nullptr;
    std::vector<Bar> bars_;
    std::vector<std::unique_ptr<TRegisterChoice>> choices_;
    TRegisterChoice* aspectChoice_ = nullptr;
    QLabel* hueLabel_ = nullptr;
    QScrollBar* hueBar_ = nullptr;

    Reg regOf(Reg main, Reg prev) const { return channel_ == ImageChannel::Main ? main : prev; }
    // A group box that stands in groups_ from the start, so that its bars
    // know whose visibility lets them write.
    QGroupBox* makeGroup(Group g, const char* name, const char* title);
    QWidget* buildBlackGroup();
    QWidget* buildVideoGroup();
    QWidget* buildComputerGroup();
    QGroupBox* buildAspectGroup();
    QWidget* buildButtons(Group g, QWidget* parent);
    // The bars of a place, laid out in grid from row on, in the group of computer or video.
    void addBars(ImageBarPlace place, bool computer, QWidget* parent, QGridLayout* grid);
    TRegisterChoice* addChoice(const TImageChoiceSpec& rowSpec, QWidget* parent);
    const Bar* barOf(Reg r) const;
    void showBar(const Bar& b);
    void showFamily(std::uint32_t family);
};

} // namespace brv
