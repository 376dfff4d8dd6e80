// A show file named on the command line: a playlist opens on the "&Play"
// tab, a sequence in the editor; a file that cannot be read is said.
#include "model/sequence.h"
#include "sequencing/play_page.h"
#include "sequencing/player/playlist.h"
#include "sequencing/playlist_panel.h"
#include "sequencing/sequence_editor.h"
#include "tests/gui_support/shell_fixture.h"

#include <QListWidget>
#include <QTabWidget>

#include <memory>

namespace brv {
namespace {

using test::ShellTest;

TEST_F(ShellTest, AShowFileOfTheCommandLineOpensOnItsTab) {
    start();
    TSequence s;
    s.setName("Opening");
    s.setDur(30);
    s.setSeqFileName(path("opening.seq").toStdString());
    auto e = std::make_unique<TEffect>();
    e->setDevice(1);
    e->setDur(5);
    s.addEffect(std::move(e));
    s.writeFile();
    TPlaylist list;
    ASSERT_TRUE(list.appendFile(s.SeqFileName()));
    list.writeFile(path("show.hpl").toStdString());

    EXPECT_TRUE(Tmainfich::isShowFile("SHOW.HPL"));
    EXPECT_TRUE(Tmainfich::isShowFile("a.seq"));
    EXPECT_FALSE(Tmainfich::isShowFile("settings.set"));

    window->openShowFile(path("show.hpl"));
    EXPECT_EQ(window->pageControl()->currentIndex(), Tmainfich::TabPlay);
    EXPECT_EQ(window->playPage()->playlistPanel()->playListFileName(), path("show.hpl"));
    EXPECT_EQ(window->playPage()->playlistPanel()->list()->count(), 1);

    window->openShowFile(path("opening.seq"));
    EXPECT_EQ(window->pageControl()->currentIndex(), Tmainfich::TabSequences);
    EXPECT_EQ(window->sequenceEditor()->sequence().Name(), "Opening");
    EXPECT_EQ(window->sequenceEditor()->sequence().count(), 1);
    EXPECT_TRUE(dialogs.messages.empty());

    window->openShowFile(path("missing.hpl"));
    EXPECT_EQ(dialogs.texts(), QStringList{path("missing.hpl") + " cannot be read"});
    EXPECT_EQ(window->playPage()->playlistPanel()->playListFileName(), path("show.hpl")) << "the playlist stays";
}

} // namespace
} // namespace brv
