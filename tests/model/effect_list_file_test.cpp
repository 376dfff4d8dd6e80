#include "model/effect_list.h"
#include "model/line_file.h"

#include "tests/model/temp_folder.h"

#include <gtest/gtest.h>

namespace brv {
namespace {

std::unique_ptr<TEffect> named(const std::string& name, tEffType kind, int dur) {
    auto e = std::make_unique<TEffect>();
    e->setName(name);
    e->setEffType(kind);
    e->setDur(dur);
    return e;
}

TEST(EffectList, ConstructionAndOwnership) {
    TEffectList list;
    EXPECT_EQ(list.listName(), "No Name");
    EXPECT_EQ(list.listFileName(), "No Name");
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.Add(named("a", tEffType::CUT, 5)), 0);
    EXPECT_EQ(list.Add(named("b", tEffType::CUT, 5)), 1);
    EXPECT_EQ(list.item(1).Name(), "b");
    EXPECT_THROW(list.item(2), std::out_of_range);
    EXPECT_THROW(list.item(-1), std::out_of_range);
    list.Delete(0);
    list.Delete(5);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.item(0).Name(), "b");
}

TEST(EffectListFile, LayoutOfOneEffect) {
    TEffectList list;
    list.setListName("Palette");
    list.Add(named("Spot", tEffType::PIP, 20));
    EXPECT_EQ(list.toText(),
              "Name of Effect List=Palette\r\n"
              "Number of effect=1\r\n"
              "\r\n"
              "1 Effect Name=Spot\r\n"
              "1 Device=1\r\n"
              "1 Effect Type=14\r\n"
              "1 Preview Chanel=1\r\n"
              "1 Start Time=0\r\n"
              "1 Duration Time=20\r\n"
              "1 Effect Adress=0\r\n"
              "1 Pip Hpos=128\r\n"
              "1 Pip Vpos=128\r\n"
              "1 Pip Size=100\r\n"
              "1 Pip H Size=100\r\n"
              "1 Pip Hmp=128\r\n"
              "1 Pip Vmp=128\r\n"
              "1 Pip Hms=200\r\n"
              "1 Pip Vms=200\r\n"
              "\r\n");
}

TEST(EffectListFile, TwoNamedEffectsRoundTrip) {
    test::TempFolder folder;
    TEffectList list;
    list.setListName("Palette");
    list.setListFileName(folder.file("palette.ebx"));
    list.Add(named("Spot", tEffType::HOLDING_PIP, 20));
    list.Add(named("Slow fade", tEffType::FADDING, 100));
    list.item(1).setDevice(4);
    ASSERT_TRUE(list.writeFile());

    TEffectList back;
    back.setListFileName(list.listFileName());
    ASSERT_TRUE(back.readFile());
    EXPECT_EQ(back.listName(), "Palette");
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.item(0).Name(), "Spot");
    EXPECT_EQ(back.item(0).EffType(), tEffType::HOLDING_PIP);
    EXPECT_EQ(back.item(0).Dur(), 20);
    EXPECT_EQ(back.item(1).Name(), "Slow fade");
    EXPECT_EQ(back.item(1).Device(), 4);
    EXPECT_EQ(back.item(1).Dur(), 100);
    EXPECT_EQ(back.toText(), list.toText());
}

TEST(EffectListFile, RejectedFilesKeepTheListsNameAndRecords) {
    test::TempFolder folder;
    TEffectList list;
    list.setListName("Mine");
    list.Add(named("Keep", tEffType::CUT, 5));
    const struct {
        const char* what;
        std::string bytes; // empty: no file at all
        bool create;
    } cases[] = {
        {"missing file", "", false},
        {"empty name", "Name of Effect List=\r\nNumber of effect=0\r\n", true},
        {"a sequence file", "Name of Sequence=Intro\r\nNombre d'effet=0\r\n", true},
        {"empty file", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = folder.file("in.ebx");
        std::filesystem::remove(path);
        if (c.create) test::TempFolder::writeBytes(path, c.bytes);
        list.setListFileName(path);
        EXPECT_FALSE(list.readFile());
        EXPECT_EQ(list.listName(), "Mine");
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.item(0).Name(), "Keep");
    }
    list.setListFileName(folder.path().string());
    EXPECT_FALSE(list.readFile());
    list.setListFileName("");
    EXPECT_FALSE(list.writeFile());
}

TEST(EffectListFile, CountLargerOrSmallerThanTheEffectsPresent) {
    const std::string body =
        "1 effect name=First\r\n1 device=3\r\n\r\n"
        "2 Effect Name=Second\r\n2 Device=4\r\n\r\n";
    struct Case {
        int count;
        std::vector<std::string> names;
    };
    const Case cases[] = {{1, {"First"}}, {2, {"First", "Second"}}, {3, {"First", "Second", ""}}};
    for (const Case& c : cases) {
        TEffectList list;
        ASSERT_TRUE(
            list.readText("NAME OF EFFECT LIST=L\r\nnumber of effect=" + std::to_string(c.count) + "\r\n\r\n" + body));
        std::vector<std::string> names;
        for (int i = 0; i < list.Count(); ++i) names.push_back(list.item(i).Name());
        EXPECT_EQ(names, c.names) << "count " << c.count;
        if (list.Count() >= 2) {
            EXPECT_EQ(list.item(1).Device(), 4);
        }
        if (list.Count() >= 3) {
            EXPECT_EQ(list.item(2).Device(), 0);
        }
    }
}

} // namespace
} // namespace brv
