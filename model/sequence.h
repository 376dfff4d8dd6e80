#pragma once

#include "model/effect.h"
#include "model/persistent.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

// A named, timed arrangement of effect records over the units 1 to 16. The
// sequence owns its records (in the order they were added) and keeps a
// selection of some of them (not owned). Records are referred to by their
// 1-based position in EffectList; 0 means none.
class TSequence : public TPersistent {
public:
    using TRecords = std::vector<std::unique_ptr<TEffect>>;
    using TSelection = std::vector<TEffect*>;

    TSequence() = default;
    ~TSequence() override = default;
    TSequence(const TSequence&) = delete;
    TSequence& operator=(const TSequence&) = delete;

    // From another TSequence: Name, Dur, SeqFileName and a copy of every
    // record (names not copied), replacing this sequence's records and
    // clearing its selection. A source of another class changes nothing.
    void Assign(const TPersistent& source) override;

    const std::string& Name() const { return FName; }
    void setName(std::string_view v) { FName = v; }
    // Length in whole seconds: the sequence spans ticks 0 to Dur * 10 - 1.
    std::int32_t Dur() const { return FDur; }
    void setDur(std::int32_t v) { FDur = v; }
    const std::string& SeqFileName() const { return FSeqFileName; }
    void setSeqFileName(std::string_view v) { FSeqFileName = v; }

    const TRecords& EffectList() const { return FEffectList; }
    const TSelection& SelectionList() const { return FSelectionList; }

    int count() const { return static_cast<int>(FEffectList.size()); }
    // Record at 1-based position n; nullptr outside 1 to count().
    TEffect* effect(int n) const;
    // 1-based position of a record of this sequence, or 0.
    int positionOf(const TEffect* e) const;
    // Appends a record (taking ownership); returns its position.
    int addEffect(std::unique_ptr<TEffect> e);
    // Removes record n from the selection, then destroys it; later records
    // move up one position. Nothing for an n outside 1 to count().
    void deleteEffect(int n);
    // Destroys every record and clears the selection.
    void clearEffects();

    // Grouped properties: read from the first selected record (or the
    // construction default with an empty selection); a write goes to every
    // selected record once.
    tEffType EffType() const;
    void setEffType(tEffType v);
    std::int32_t PrevC() const;
    void setPrevC(std::int32_t v);
    std::int32_t StartT() const;
    void setStartT(std::int32_t v);
    std::int32_t Duration() const; // the records' Dur
    void setDuration(std::int32_t v);
    std::int32_t HPOS() const;
    void setHPOS(std::int32_t v);
    std::int32_t VPOS() const;
    void setVPOS(std::int32_t v);
    std::int32_t SIZE() const;
    void setSIZE(std::int32_t v);
    std::int32_t HSIZE() const;
    void setHSIZE(std::int32_t v);
    std::int32_t HMP() const;
    void setHMP(std::int32_t v);
    std::int32_t VMP() const;
    void setVMP(std::int32_t v);
    std::int32_t HMS() const;
    void setHMS(std::int32_t v);
    std::int32_t VMS() const;
    void setVMS(std::int32_t v);
    std::int32_t EFFADR() const;
    void setEFFADR(std::int32_t v);

    // Selection by 1-based position.
    void selectEffect(int n);   // appends record n unless selected or n out of range
    void deselectEffect(int n); // drops record n from the selection
    void clearSelection();
    bool isSelected(int n) const;
    // Orders the selection by Device, ascending; equal units keep their order.
    void sortSelectionByDevice();

    // Time queries; all return a 1-based position or 0.
    // The last record in list order of unit `device` whose span holds tick t.
    int effectAt(int device, std::int64_t t) const;
    // The first record with the greatest StartT + Dur (holding ones too).
    int lastEndingEffect() const;
    // 0 without records; StartT of the last-ending record when it is
    // holding, else its StartT + Dur - 1 (clamped to the 32-bit range).
    std::int32_t lastUsedTick() const;
    // Smallest StartT among unit `device`'s records starting before Dur * 10.
    int firstEffectOf(int device) const;
    // Smallest StartT among unit `device`'s records with t <= StartT <
    // Dur * 10; the first in list order on a tie. Record `ignore` (a
    // position, 0 for none) is left out.
    int nextEffectFrom(int device, std::int64_t t, int ignore = 0) const;
    // Greatest StartT + Dur (> 0) among unit `device`'s records with
    // StartT < t; the first in list order on a tie.
    int previousEffectBefore(int device, std::int64_t t) const;
    // The nearest record after, and before, the selected records of their units.
    int nextAfterSelection() const;
    int previousBeforeSelection() const;
    // Same kind, duration and start (the units may differ).
    static bool sameEffect(const TEffect& a, const TEffect& b);

    // The time-conflict rule: whether a record of unit `device` starting at
    // tick t for u ticks (holding or not) may be placed, given the records
    // of that unit that start at t or later. Record `ignore` (the record
    // being moved or changed, by position) does not count.
    bool fitsInTime(int device, std::int64_t t, std::int64_t u, bool holding, int ignore = 0) const;
    bool fitsInTime(const TEffect& r, int ignore = 0) const {
        return fitsInTime(r.Device(), r.StartT(), r.Dur(), r.isHoldingEffect(), ignore);
    }

    // The ".seq" file (sequence_file.cpp). writeFile returns false without
    // writing when SeqFileName is empty and raises EFileError when saving
    // fails. readFile raises EFileError when the file cannot be opened and
    // returns false, changing nothing, for a file that is not a sequence.
    bool writeFile() const;
    bool readFile();
    // The same on the file's bytes.
    std::string toText() const;
    bool readText(std::string_view text);
    // Records of the last read that named no unit (a damaged file, or one
    // that declares more records than it holds) and were left out.
    int recordsWithoutUnit() const { return FRecordsWithoutUnit; }

private:
    std::string FName = "No Name";
    std::int32_t FDur = 10;
    std::string FSeqFileName = "No Name";
    int FRecordsWithoutUnit = 0;
    TRecords FEffectList;
    TSelection FSelectionList;

    const TEffect* firstSelected() const { return FSelectionList.empty() ? nullptr : FSelectionList.front(); }
    std::int64_t endOfSequence() const { return static_cast<std::int64_t>(FDur) * 10; }
};

} // namespace brv
