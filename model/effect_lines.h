#pragma once

#include "model/effect.h"
#include "model/line_file.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

// The lines of one record in the sequence and effect-list files: key "n
// Field" (n the 1-based position, one space, the field key), "=", value.

// Appends the 14 field lines of record e at position n, from "Device" to
// "Pip Vms"; the kind is written as its ordinal.
void appendEffectLines(std::vector<std::string>& lines, int n, const TEffect& e);

// A record with the construction values, then every field from the lines
// of effect n; each missing key gives 0.
std::unique_ptr<TEffect> readEffectLines(const TKeyValueIndex& index, int n);

// The most records a reader builds, whatever count a file declares: more
// than the largest file read (kMaxLineFileBytes) can hold, since every real
// record takes some 200 bytes, and few enough that a count in a small file
// cannot make the reader allocate without bound.
inline constexpr int kMaxEffectsRead = 100'000;

// The number of records a reader builds for a declared count: the count,
// at most kMaxEffectsRead; none for a count of 0 or below. Effects that the
// file declares but does not hold are read as blank records.
int boundedEffectCount(std::int64_t declared);

// A name written as a value stays on its line: CR and LF become blanks.
std::string oneLine(std::string_view value);

} // namespace brv
