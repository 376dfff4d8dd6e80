// The "&Play" tab inside the real window on four emulated units: a unit
// unplugged mid-show leaves the show loaded and playing for the others,
// named in red until it is back; records refused at a load are listed in
// one box; the top row does not move when a hold shows its button; a
// refused tab change never shows the refused page.
#include "device/unit_link.h"
#include "model/sequence.h"
#include "sequencing/play_page.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/unit_status_rows.h"
#include "tests/gui_support/shell_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

#include <algorithm>
#include <string>

namespace brv {
namespace {

using test::ShellTest;

const QStringList kPorts{"COM5", "COM6", "COM7", "COM8"};

class PlayLostUnitTest : public ShellTest {
protected:
    void SetUp() override {
        for (const QString& port : kPorts) ports.addUnit(port);
        start();
        advance(4000);
        window->show();
        window->pageControl()->setCurrentIndex(Tmainfich::TabPlay);
    }

    // A show of `seconds` with a half-second fade every second on each unit,
    // each to an input of its own, so that none is already on main; then
    // `refused` records to input 30, which no unit has.
    void loadShow(int seconds, int refused = 0) {
        TSequence s;
        s.setName("Night");
        s.setDur(seconds);
        s.setSeqFileName(path(QStringLiteral("night.seq")).toStdString());
        for (int u = 1; u <= 4; ++u)
            for (int t = 0; t < seconds; ++t) {
                auto e = std::make_unique<TEffect>();
                e->setDevice(u);
                e->setPrevC(3 + t);
                e->setStartT(t * 10);
                e->setDur(5);
                s.addEffect(std::move(e));
            }
        for (int n = 0; n < refused; ++n) {
            auto e = std::make_unique<TEffect>();
            e->setDevice(1);
            e->setPrevC(30);
            e->setStartT(5);
            e->setDur(5);
            s.addEffect(std::move(e));
        }
        s.writeFile();
        dialogs.fileAnswers.push_back(QString::fromStdString(s.SeqFileName()));
        page().playlistPanel()->BAddSequenceClick();
        page().playlistPanel()->activate(0);
        advance(1000);
    }

    // Takes sent to each unit so far ("1G" on its line).
    std::vector<int> takes() const {
        std::vector<int> out;
        for (const QString& port : kPorts) {
            const auto it = ports.sent.find(port);
            const std::string& bytes = it == ports.sent.end() ? std::string() : it->second;
            int n = 0;
            for (std::size_t at = bytes.find("1G"); at != std::string::npos; at = bytes.find("1G", at + 1)) ++n;
            out.push_back(n);
        }
        return out;
    }

    TPlayPage& page() { return *window->playPage(); }
    template <typename W> W& control(const char* name) {
        W* w = page().findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return *w;
    }
    QColor nameColour(int unit) { return page().statusRows()->nameText(unit)->palette().color(QPalette::WindowText); }
};

TEST_F(PlayLostUnitTest, AUnitUnpluggedMidShowIsNamedAndTheOthersPlayOnTime) {
    loadShow(20);
    const std::vector<int> before = takes();
    control<QPushButton>("BPlaySeq").click();
    ASSERT_TRUE(page().player().playing());
    advance(2550); // three takes each, at 0, 1 and 2 s
    ports.removePort(QStringLiteral("COM7"));
    advance(500);

    EXPECT_EQ(control<QLineEdit>("EPlaySeq").text(), "Night");
    EXPECT_TRUE(page().player().playing());
    EXPECT_EQ(page().player().playTime(), 31);
    const QString banner = page().lostBanner()->text();
    EXPECT_TRUE(banner.contains(QStringLiteral("LVX03 lost its line"))) << banner.toStdString();
    EXPECT_EQ(nameColour(3), QColor(255, 0, 0));
    EXPECT_NE(nameColour(2), QColor(255, 0, 0));

    // The others on every tick of theirs while unit 3 is away: just after
    // second s, the takes of 0 to s.
    for (int second = 4; second <= 7; ++second) {
        advance(1000);
        SCOPED_TRACE(second);
        const std::vector<int> now = takes();
        for (int u : {0, 1, 3}) EXPECT_EQ(now[u] - before[u], second + 1) << "unit " << u + 1;
    }

    // Back: named no more, and it plays again.
    ports.addUnit(QStringLiteral("COM7"));
    advance(8000);
    EXPECT_EQ(page().lostBanner()->text(), QString());
    EXPECT_NE(nameColour(3), QColor(255, 0, 0));
    const int unit3 = takes()[2];
    advance(2000);
    EXPECT_EQ(takes()[2], unit3 + 2);
    EXPECT_EQ(control<QLineEdit>("EPlaySeq").text(), "Night");
}

TEST_F(PlayLostUnitTest, AUnitLostDuringItsTakeShowsNoTake) {
    loadShow(10);
    control<QPushButton>("BPlaySeq").click();
    advance(2200); // the fades that began at 2 s are running
    QLabel& take = *page().statusRows()->takeField(3);
    const QColor green(0, 128, 0);
    ASSERT_EQ(take.palette().color(QPalette::Window), green);
    ports.removePort(QStringLiteral("COM7"));
    advance(500);
    ASSERT_TRUE(page().player().lost(3));
    EXPECT_NE(take.palette().color(QPalette::Window), green);
}

TEST_F(PlayLostUnitTest, RecordsRefusedAtTheLoadAreListedInOneBoxOfBoundedLength) {
    struct Case {
        int refused;
        int listed;
        const char* last;
    };
    for (const Case& c :
         {Case{3, 3, "record 23 (unit 1 at 0.5 s): input 30 is not 0 to 21"}, Case{25, 20, "and 5 more"}}) {
        SCOPED_TRACE(c.refused);
        dialogs.messages.clear();
        loadShow(5, c.refused);
        const QStringList boxes = dialogs.texts().filter(QStringLiteral("cannot be played"));
        ASSERT_EQ(boxes.size(), 1) << dialogs.texts().join('\n').toStdString();
        const QStringList lines = boxes.first().split('\n');
        EXPECT_EQ(lines.first(), "Night: these records cannot be played and are left out; the rest plays.");
        EXPECT_EQ(lines.filter(QStringLiteral(": input 30 is not 0 to 21")).size(), c.listed);
        EXPECT_EQ(lines.last(), c.last);
        EXPECT_EQ(control<QLineEdit>("EPlaySeq").text(), "Night") << "the rest is loaded";
        page().playlistPanel()->BRemoveSequenceClick();
    }
}

TEST_F(PlayLostUnitTest, TheTopRowStaysStillWhenStopAllHoldingsAppears) {
    loadShow(5);
    QWidget& bar = control<QSlider>("TBPlaySeq");
    QWidget& repeat = control<QCheckBox>("CBPlayRepeat");
    const QRect barAt = bar.geometry();
    const QRect repeatAt = repeat.geometry();
    Tlvx7340r& unit = *window->unit(1);
    unit.setEffect(17); // a holding picture
    unit.setPrevChannel(9);
    advance(500);
    unit.setTakeCtrl(true);
    advance(100);
    ASSERT_TRUE(control<QPushButton>("BStopAll_H").isVisibleTo(&page()));
    EXPECT_EQ(bar.geometry(), barAt);
    EXPECT_EQ(repeat.geometry(), repeatAt);
}

TEST_F(PlayLostUnitTest, ARefusedTabChangeIsUndoneBeforeTheBoxShows) {
    loadShow(10);
    control<QPushButton>("BPlaySeq").click();
    ASSERT_TRUE(page().player().playing());
    int tabWhileShown = -1;
    dialogs.messages.clear();
    dialogs.whenShown = [&] { tabWhileShown = window->pageControl()->currentIndex(); };
    window->pageControl()->setCurrentIndex(Tmainfich::TabSettings);
    EXPECT_EQ(tabWhileShown, Tmainfich::TabPlay);
    EXPECT_EQ(dialogs.texts(), QStringList{"Stop your sequence in play panel."});
}

} // namespace
} // namespace brv
