#pragma once

#include "control/page_wiring.h"
#include "control/register_choice.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QGroupBox;

namespace brv {

class TMultiLvx7340r;
class Tlvx7340r;

// The "Optional video output" page: standard, anti-flicker, reference rate
// and over/underscan of the units' optional video output. Its tab shows only
// while the selected units agree on a version of that output other than 0.
class TOptionalVideoPage final : public QWidget {
    Q_OBJECT

public:
    explicit TOptionalVideoPage(TMultiLvx7340r& facade, QWidget* parent = nullptr);
    ~TOptionalVideoPage() override;

    void connectTo(const PageWiring& wiring);

    // Shows or hides the page's tab.
    std::function<void(bool shown)> showTab;

    void MultiLvxVERVchange(Tlvx7340r* sender, int unit);

private:
    TMultiLvx7340r& facade_;
    std::vector<std::pair<std::unique_ptr<TRegisterChoice>, QGroupBox*>> groups_;
};

} // namespace brv
