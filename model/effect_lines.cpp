#include "model/effect_lines.h"

#include <algorithm>

namespace brv {

namespace {

struct FieldKey {
    std::string_view key;
    std::int32_t (TEffect::*get)() const;
    void (TEffect::*set)(std::int32_t);
};

// In file order; the kind ("Effect Type") is second and handled apart.
constexpr std::string_view kDeviceKey = "Device";
constexpr std::string_view kTypeKey = "Effect Type";
const FieldKey kFieldsAfterType[] = {
    {"Preview Chanel", &TEffect::PrevC, &TEffect::setPrevC},
    {"Start Time", &TEffect::StartT, &TEffect::setStartT},
    {"Duration Time", &TEffect::Dur, &TEffect::setDur},
    {"Effect Adress", &TEffect::EFFADR, &TEffect::setEFFADR},
    {"Pip Hpos", &TEffect::HPOS, &TEffect::setHPOS},
    {"Pip Vpos", &TEffect::VPOS, &TEffect::setVPOS},
    {"Pip Size", &TEffect::SIZE, &TEffect::setSIZE},
    {"Pip H Size", &TEffect::HSIZE, &TEffect::setHSIZE},
    {"Pip Hmp", &TEffect::HMP, &TEffect::setHMP},
    {"Pip Vmp", &TEffect::VMP, &TEffect::setVMP},
    {"Pip Hms", &TEffect::HMS, &TEffect::setHMS},
    {"Pip Vms", &TEffect::VMS, &TEffect::setVMS},
};

std::string keyOf(int n, std::string_view field) {
    std::string k = std::to_string(n);
    k += ' ';
    k += field;
    return k;
}

std::string line(int n, std::string_view field, std::int64_t value) {
    return keyOf(n, field) + "=" + std::to_string(value);
}

} // namespace

void appendEffectLines(std::vector<std::string>& lines, int n, const TEffect& e) {
    lines.push_back(line(n, kDeviceKey, e.Device()));
    lines.push_back(line(n, kTypeKey, static_cast<int>(e.EffType())));
    for (const FieldKey& f : kFieldsAfterType) lines.push_back(line(n, f.key, (e.*f.get)()));
}

std::unique_ptr<TEffect> readEffectLines(const TKeyValueIndex& index, int n) {
    auto e = std::make_unique<TEffect>();
    if (!index.hasKeyStartingWith(std::to_string(n) + ' ')) {
        // No line of effect n at all: every field reads as 0.
        e->setDevice(0);
        e->setEffType(tEffType::CUT);
        for (const FieldKey& f : kFieldsAfterType) ((*e).*f.set)(0);
        return e;
    }
    e->setDevice(index.number(keyOf(n, kDeviceKey)));
    e->setEffType(static_cast<std::int64_t>(index.number(keyOf(n, kTypeKey))));
    for (const FieldKey& f : kFieldsAfterType) ((*e).*f.set)(index.number(keyOf(n, f.key)));
    return e;
}

int boundedEffectCount(std::int64_t declared) {
    if (declared <= 0) return 0;
    return static_cast<int>(std::min<std::int64_t>(declared, kMaxEffectsRead));
}

std::string oneLine(std::string_view value) {
    std::string s(value);
    std::replace(s.begin(), s.end(), '\r', ' ');
    std::replace(s.begin(), s.end(), '\n', ' ');
    return s;
}

} // namespace brv
