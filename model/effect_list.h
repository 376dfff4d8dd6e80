#pragma once

#include "model/effect.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

// A palette of named, prepared effect records. The list owns its records:
// they are destroyed with it or when deleted.
class TEffectList {
public:
    TEffectList() = default;
    TEffectList(const TEffectList&) = delete;
    TEffectList& operator=(const TEffectList&) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    // The record at 0-based position i; throws std::out_of_range outside
    // 0 to Count() - 1.
    TEffect& item(int i) const;
    // Appends a record, taking ownership; returns its 0-based position.
    int Add(std::unique_ptr<TEffect> e);
    // Destroys the record at position i (nothing outside the list).
    void Delete(int i);

    const std::string& listName() const { return FlistName; }
    void setListName(std::string_view v) { FlistName = v; }
    const std::string& listFileName() const { return FlistFileName; }
    void setListFileName(std::string_view v) { FlistFileName = v; }

    // The ".ebx" file (effect_list_file.cpp). writeFile returns false
    // without writing when listFileName is empty and raises EFileError when
    // saving fails. readFile returns false when the file cannot be opened or
    // is not an effect list; the list then keeps its name and records.
    bool writeFile() const;
    bool readFile();
    // The same on the file's bytes.
    std::string toText() const;
    bool readText(std::string_view text);

private:
    std::vector<std::unique_ptr<TEffect>> FItems;
    std::string FlistName = "No Name";
    std::string FlistFileName = "No Name";
};

} // namespace brv
