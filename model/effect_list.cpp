#include "model/effect_list.h"

#include <stdexcept>

namespace brv {

TEffect& TEffectList::item(int i) const {
    if (i < 0 || i >= Count()) throw std::out_of_range("effect list index " + std::to_string(i));
    return *FItems[static_cast<std::size_t>(i)];
}

int TEffectList::Add(std::unique_ptr<TEffect> e) {
    if (!e) return -1;
    FItems.push_back(std::move(e));
    return Count() - 1;
}

void TEffectList::Delete(int i) {
    if (i < 0 || i >= Count()) return;
    FItems.erase(FItems.begin() + i);
}

} // namespace brv
