#pragma once

#include "model/effect_kinds.h"
#include "model/persistent.h"
#include "model/rgb.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brv {

// One transition that one unit performs at one moment of a sequence: unit,
// kind, the input it brings on, start and duration in ticks (tenths of a
// second), picture and mask parameters, and the unit's place in a group.
// Setters store what they are given, with no range check.
class TEffect : public TPersistent {
public:
    TEffect() = default;
    ~TEffect() override = default;
    // Copies go through Assign (which keeps the target's name), never through
    // the compiler's copy.
    TEffect(const TEffect&) = delete;
    TEffect& operator=(const TEffect&) = delete;

    // Copies every field but Name from another TEffect; a source of another
    // class throws std::bad_cast.
    void Assign(const TPersistent& source) override;

    const std::string& Name() const { return FName; }
    void setName(std::string_view v) { FName = v; }
    std::int32_t Device() const { return FDevice; }
    void setDevice(std::int32_t v) { FDevice = v; }
    tEffType EffType() const { return FEffType; }
    void setEffType(tEffType v) { FEffType = v; }
    // Keeps the low byte of v.
    void setEffType(std::int64_t v) { FEffType = static_cast<tEffType>(static_cast<std::uint8_t>(v)); }
    std::int32_t PrevC() const { return FPrevC; }
    void setPrevC(std::int32_t v) { FPrevC = v; }
    std::int32_t StartT() const { return FStartT; }
    void setStartT(std::int32_t v) { FStartT = v; }
    std::int32_t Dur() const { return FDur; }
    void setDur(std::int32_t v) { FDur = v; }
    std::int32_t HPOS() const { return FHPOS; }
    void setHPOS(std::int32_t v) { FHPOS = v; }
    std::int32_t VPOS() const { return FVPOS; }
    void setVPOS(std::int32_t v) { FVPOS = v; }
    std::int32_t SIZE() const { return FSIZE; }
    void setSIZE(std::int32_t v) { FSIZE = v; }
    std::int32_t HSIZE() const { return FHSIZE; }
    void setHSIZE(std::int32_t v) { FHSIZE = v; }
    std::int32_t HMP() const { return FHMP; }
    void setHMP(std::int32_t v) { FHMP = v; }
    std::int32_t VMP() const { return FVMP; }
    void setVMP(std::int32_t v) { FVMP = v; }
    std::int32_t HMS() const { return FHMS; }
    void setHMS(std::int32_t v) { FHMS = v; }
    std::int32_t VMS() const { return FVMS; }
    void setVMS(std::int32_t v) { FVMS = v; }
    std::int32_t EFFADR() const { return FEFFADR; }
    void setEFFADR(std::int32_t v) { FEFFADR = v; }

    bool isHoldingEffect() const { return isHoldingKind(FEffType); }
    bool isPipEffect() const { return isPipKind(FEffType); }
    bool isShadowEffect() const { return isShadowKind(FEffType); }
    bool isDiamondEffect() const { return isDiamondKind(FEffType); }

    // The record's span on the timeline: StartT to StartT + Dur - 1, or, for
    // a holding record, every tick from StartT on.
    bool covers(std::int64_t tick) const;
    // StartT + Dur without overflow (a file may hold any 32-bit values).
    std::int64_t endTick() const { return static_cast<std::int64_t>(FStartT) + FDur; }

private:
    std::string FName;
    std::int32_t FDevice = 1;
    tEffType FEffType = tEffType::CUT;
    std::int32_t FPrevC = 1;
    std::int32_t FStartT = 0;
    std::int32_t FDur = 5;
    std::int32_t FHPOS = 128;
    std::int32_t FVPOS = 128;
    std::int32_t FSIZE = 100;
    std::int32_t FHSIZE = 100;
    std::int32_t FHMP = 128;
    std::int32_t FVMP = 128;
    std::int32_t FHMS = 200;
    std::int32_t FVMS = 200;
    std::int32_t FEFFADR = 0;
};

// Display of a record by its kind's device effect number (CUT's row for a
// kind outside the 21).
TRgb kindColor(const TEffect& e);
std::string_view kindShortName(const TEffect& e);
std::string_view kindName(const TEffect& e);

} // namespace brv
