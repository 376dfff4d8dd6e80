// Records, selection, grouped properties and Assign of a sequence.
#include "model/sequence.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace brv {
namespace {

// The caller owns the record until it is moved into addEffect(). Fields not set here keep their
// construction values, which later tests compare with.
std::unique_ptr<TEffect> unitRecord(int device, int start = 0) {
    auto e = std::make_unique<TEffect>();
    e->setDevice(device);
    e->setStartT(start);
    return e;
}

// Gives the units in the order of selection, which can differ from the order of the records.
std::vector<int> selectedUnits(const TSequence& s) {
    std::vector<int> units;
    for (const TEffect* e : s.SelectionList()) units.push_back(e->Device());
    return units;
}

TEST(Sequence, ConstructionValues) {
    const TSequence s;
    EXPECT_EQ(s.Name(), "No Name");
    EXPECT_EQ(s.Dur(), 10);
    // A new sequence has a placeholder as its file name too, not an empty string.
    EXPECT_EQ(s.SeqFileName(), "No Name");
    EXPECT_TRUE(s.EffectList().empty());
    EXPECT_TRUE(s.SelectionList().empty());
}

TEST(Sequence, GroupedPropertiesWithEmptySelectionReadDefaultsAndWriteNothing) {
    TSequence s;
    s.addEffect(unitRecord(1));
    // Differs from the default of 200, so the group value read below can't have come from this
    // unselected record.
    s.effect(1)->setHMS(7);
    EXPECT_EQ(s.EffType(), tEffType::CUT);
    EXPECT_EQ(s.PrevC(), 1);
    EXPECT_EQ(s.StartT(), 0);
    EXPECT_EQ(s.Duration(), 5);
    EXPECT_EQ(s.HPOS(), 128);
    EXPECT_EQ(s.VPOS(), 128);
    EXPECT_EQ(s.HMP(), 128);
    EXPECT_EQ(s.VMP(), 128);
    EXPECT_EQ(s.SIZE(), 100);
    EXPECT_EQ(s.HSIZE(), 100);
    EXPECT_EQ(s.HMS(), 200);
    EXPECT_EQ(s.VMS(), 200);
    EXPECT_EQ(s.EFFADR(), 0);

    s.setVPOS(3);
    s.setDuration(40);
    s.setEffType(tEffType::PIP);
    // The record keeps its own values, because a group write reaches selected records only.
    EXPECT_EQ(s.effect(1)->VPOS(), 128);
    EXPECT_EQ(s.effect(1)->Dur(), 5);
    EXPECT_EQ(s.effect(1)->EffType(), tEffType::CUT);
}

TEST(Sequence, GroupedPropertiesReadTheFirstSelectedAndWriteEverySelected) {
    TSequence s;
    for (int d = 1; d <= 5; ++d) s.addEffect(unitRecord(d));
    s.effect(4)->setVPOS(44);
    // Record 4 is selected first, though record 2 stands earlier in the list. Reading 44 and not
    // 128 shows that the order of selection decides.
    s.selectEffect(4);
    s.selectEffect(2);
    s.selectEffect(5);
    EXPECT_EQ(s.VPOS(), 44);

    s.setVPOS(9);
    s.setDuration(33);
    s.setEFFADR(2);
    for (int n = 1; n <= 5; ++n) {
        // Records 1 and 3 are the control: they must keep 128, 5 and 0.
        const bool selected = n == 2 || n == 4 || n == 5;
        EXPECT_EQ(s.effect(n)->VPOS(), selected ? 9 : 128) << n;
        EXPECT_EQ(s.effect(n)->Dur(), selected ? 33 : 5) << n;
        EXPECT_EQ(s.effect(n)->EFFADR(), selected ? 2 : 0) << n;
    }
    EXPECT_EQ(s.Duration(), 33);
}

TEST(Sequence, SelectAndDeselectByPosition) {
    TSequence s;
    for (int d = 1; d <= 3; ++d) s.addEffect(unitRecord(d));
    // Positions run from 1 to count(), so 0, 4 and -1 name no record and are ignored.
    s.selectEffect(0);
    s.selectEffect(4);
    s.selectEffect(-1);
    EXPECT_TRUE(s.SelectionList().empty());

    s.selectEffect(2);
    // Selecting a record again does not enter it twice; otherwise one deselect would leave it
    // selected.
    s.selectEffect(2);
    EXPECT_EQ(selectedUnits(s), std::vector<int>{2});
    EXPECT_TRUE(s.isSelected(2));
    EXPECT_FALSE(s.isSelected(1));
    EXPECT_FALSE(s.isSelected(0));
    EXPECT_FALSE(s.isSelected(4));

    s.deselectEffect(0);
    s.deselectEffect(9);
    EXPECT_EQ(selectedUnits(s), std::vector<int>{2});
    s.deselectEffect(2);
    EXPECT_TRUE(s.SelectionList().empty());

    s.selectEffect(1);
    s.selectEffect(3);
    // Empties the selection only; the three records stay.
    s.clearSelection();
    EXPECT_TRUE(s.SelectionList().empty());
    EXPECT_EQ(s.count(), 3);
}

TEST(Sequence, DeletingARecordTakesItOutOfTheSelectionFirst) {
    TSequence s;
    for (int d = 1; d <= 3; ++d) s.addEffect(unitRecord(d));
    s.selectEffect(1);
    s.selectEffect(2);
    // The selection holds plain pointers to the records, so an entry for the deleted one would be
    // left dangling.
    s.deleteEffect(2);
    ASSERT_EQ(s.count(), 2);
    EXPECT_EQ(selectedUnits(s), std::vector<int>{1});
    // Later records move up: the one on unit 3 was at position 3 and is now at 2.
    EXPECT_EQ(s.effect(2)->Device(), 3);
    s.clearEffects();
    EXPECT_EQ(s.count(), 0);
    EXPECT_TRUE(s.SelectionList().empty());
}

TEST(Sequence, SortSelectionByDeviceKeepsEqualUnitsInOrder) {
    struct Case {
        std::vector<int> units;  // records in list order, all selected in this order
        std::vector<int> sorted; // positions after sorting
    };
    // For units 3, 1, 3, 1 the two records on unit 1 come first, at positions 2 and 4, then those
    // on unit 3, at 1 and 3. An unstable sort could exchange the members of a pair.
    const Case cases[] = {
        {{5, 2, 3}, {2, 3, 1}}, {{3, 1, 3, 1}, {2, 4, 1, 3}}, {{4, 4, 4}, {1, 2, 3}}, {{7}, {1}}, {{}, {}},
    };
    for (const Case& c : cases) {
        TSequence s;
        for (const int u : c.units) s.selectEffect(s.addEffect(unitRecord(u)));
        s.sortSelectionByDevice();
        std::vector<int> positions;
        // positionOf() still gives the place in the list, since sorting reorders the selection and
        // not the records.
        for (const TEffect* e : s.SelectionList()) positions.push_back(s.positionOf(e));
        EXPECT_EQ(positions, c.sorted) << ::testing::PrintToString(c.units);
    }
}

TEST(Sequence, AssignCopiesNameLengthFileAndRecordsWithoutNamesOrSelection) {
    TSequence source;
    source.setName("Intro");
    source.setDur(12);
    source.setSeqFileName("/shows/intro.seq");
    source.addEffect(unitRecord(2, 30));
    source.addEffect(unitRecord(5, 40));
    // A name and a selection are given to the source so that their absence from the copy means
    // something.
    source.effect(1)->setName("Spot");
    source.selectEffect(1);

    TSequence copy;
    copy.Assign(source);
    EXPECT_EQ(copy.Name(), "Intro");
    EXPECT_EQ(copy.Dur(), 12);
    EXPECT_EQ(copy.SeqFileName(), "/shows/intro.seq");
    ASSERT_EQ(copy.count(), 2);
    EXPECT_EQ(copy.effect(1)->Device(), 2);
    EXPECT_EQ(copy.effect(1)->StartT(), 30);
    EXPECT_EQ(copy.effect(1)->Name(), "");
    EXPECT_EQ(copy.effect(2)->Device(), 5);
    // The copy has records of its own, so changing or deleting one in either sequence does not
    // touch the other.
    EXPECT_NE(copy.effect(1), source.effect(1));
    EXPECT_TRUE(copy.SelectionList().empty());
}

TEST(Sequence, AssignReplacesTheRecordsOfAUsedSequence) {
    TSequence source;
    source.addEffect(unitRecord(2));
    TSequence target;
    target.addEffect(unitRecord(9));
    // Selects the record that Assign is about to replace; the selection must not go on pointing at
    // it.
    target.selectEffect(1);
    target.Assign(source);
    ASSERT_EQ(target.count(), 1);
    EXPECT_EQ(target.effect(1)->Device(), 2);
    EXPECT_TRUE(target.SelectionList().empty());

    // Assigning a sequence to itself must not clear the records before copying them, or none would
    // be left.
    target.Assign(target);
    EXPECT_EQ(target.count(), 1);
}

TEST(Sequence, AssignFromAnotherClassLeavesTheSequenceUnchanged) {
    TSequence s;
    s.setName("Keep");
    s.addEffect(unitRecord(3));
    const TEffect notASequence;
    // A source of another class is accepted by the call but has no effect, and nothing is raised.
    s.Assign(notASequence);
    EXPECT_EQ(s.Name(), "Keep");
    EXPECT_EQ(s.count(), 1);
}

} // namespace
} // namespace brv
