#include "app/front_panel_locking.h"

#include "device/unit_facade.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace brv {

namespace {

struct PairSpec {
    std::uint32_t bits;
    const char* lock;
    const char* unlock;
    const char* lockName;
    const char* unlockName;
};

// The pairs in the menu's order; the All pair covers every bit.
constexpr std::array<PairSpec, TFrontPanelLocking::kPairs> kPairSpecs{{
    {1, "&Lock input select ", "U&nlock input select ", "Lockinputselect1", "Unlockinputselect1"},
    {2, "Lo&ck adjust", "Unloc&k adjust", "Lockadjust1", "Unlockadjust1"},
    {4, "Lock &effects", "Unlock e&ffects", "Lockeffects1", "Unlockeffects1"},
    {8, "Lock con&trol", "Unlock cont&rol", "Lockcontrol1", "Unlockcontrol1"},
    {16, "Lock free&ze", "&Unlock freeze", "Lockfreeze1", "Unlockfreeze1"},
    {TFrontPanelLocking::kAllBits, "All &lock", "&All unlock", "Alllock1", "Allunlock1"},
}};

constexpr int kAllPair = TFrontPanelLocking::kPairs - 1;

} // namespace

TFrontPanelLocking::TFrontPanelLocking(TMultiLvx7340r& facade) : facade_(facade) {}

QMenu* TFrontPanelLocking::addMenu(QMenu* menu) {
    menu_ = menu->addMenu(QStringLiteral("&Front panel locking"));
    menu_->setObjectName(QStringLiteral("Frontpanellocking1"));
    for (int p = 0; p < kPairs; ++p) {
        const PairSpec& rowSpec = kPairSpecs[static_cast<std::size_t>(p)];
        Pair& pair = pairs_[static_cast<std::size_t>(p)];
        if (p == kAllPair) menu_->addSeparator();
        pair.group = new QActionGroup(menu_);
        auto add = [&](const char* caption, const char* name, bool lock) {
            QAction* action = menu_->addAction(QString::fromLatin1(caption));
            action->setObjectName(QString::fromLatin1(name));
            action->setCheckable(true);
            pair.group->addAction(action);
            QObject::connect(action, &QAction::triggered, menu_, [this, bits = rowSpec.bits, lock] {
                const std::uint32_t current = facade_.lockings();
                facade_.setLockings(lock ? (current | bits) : (current & (255u & ~bits)));
                // The click's own check mark goes again: the marks show the
                // units' report, which follows.
                MultiLvxLOCKchange(nullptr, 0);
            });
            return action;
        };
        pair.lock = add(rowSpec.lock, rowSpec.lockName, true);
        pair.unlock = add(rowSpec.unlock, rowSpec.unlockName, false);
        pair.unlock->setChecked(p != kAllPair);
    }
    return menu_;
}

void TFrontPanelLocking::connectTo(const PageWiring& wiring) {
    wiring.onFacadeChange(Reg::LOCK, [this](Tlvx7340r* sender, int unit) { MultiLvxLOCKchange(sender, unit); });
}

QAction* TFrontPanelLocking::item(int pair, bool lock) const {
    if (pair < 0 || pair >= kPairs) return nullptr;
    const Pair& p = pairs_[static_cast<std::size_t>(pair)];
    return lock ? p.lock : p.unlock;
}

void TFrontPanelLocking::check(int pair, bool lock) { item(pair, lock)->setChecked(true); }

void TFrontPanelLocking::MultiLvxLOCKchange(Tlvx7340r*, int) {
    if (!menu_) return;
    const std::uint32_t lockings = facade_.lockings();
    const bool same = facade_.AllSame();
    for (int p = 0; p < kAllPair; ++p) check(p, (lockings & kPairSpecs[static_cast<std::size_t>(p)].bits) != 0);
    check(kAllPair, lockings == kAllBits);
    for (int p = 0; p < kPairs; ++p) {
        const PairSpec& rowSpec = kPairSpecs[static_cast<std::size_t>(p)];
        Pair& pair = pairs_[static_cast<std::size_t>(p)];
        const QString prefix = same ? QString() : QStringLiteral("?");
        pair.lock->setText(prefix + QString::fromLatin1(rowSpec.lock));
        pair.unlock->setText(prefix + QString::fromLatin1(rowSpec.unlock));
        if (same) continue;
        // An exclusive group keeps one item checked; it lets go for this.
        pair.group->setExclusive(false);
        pair.lock->setChecked(false);
        pair.unlock->setChecked(false);
        pair.group->setExclusive(true);
    }
}

} // namespace brv
