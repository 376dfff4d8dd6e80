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

// The number of records a reader builds for a declared count: never more
// than one per 16 bytes of the file (every real record takes some 200), so
// a count in a small file cannot make the reader allocate without bound.
int boundedEffectCount(std::int64_t declared, std::size_t fileBytes);

// A name written as a value stays on its line: CR and LF become blanks.
std::string oneLine(std::string_view value);

} // namespace brv
