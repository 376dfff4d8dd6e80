#pragma once

#include "model/sequence.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brv {

// The playlist: an ordered, owning list of sequences, each read from its
// ".seq" file when added. Positions are 1-based; 0 means none. The ".hpl"
// file holds only the paths: "nbr sequence=N", then "Sequence File n=path"
// for n = 1 .. N.
class TPlaylist {
public:
    // More entries than any show holds; a file that claims more is read up
    // to this many, so a count never decides how much is allocated.
    static constexpr int kMaxEntries = 4096;

    int count() const { return static_cast<int>(entries_.size()); }
    bool empty() const { return entries_.empty(); }
    // Entry n, or nullptr outside 1 to count().
    TSequence* entry(int n) const;
    int positionOf(const TSequence* s) const;

    void append(std::unique_ptr<TSequence> s);
    // Reads a ".seq" file into a new entry at the end. False, nothing added,
    // for a file that is not a sequence; EFileError when it cannot be opened.
    bool appendFile(const std::string& path);
    void remove(int n);
    // Moves entry `from` to position `to` (both 1-based, in range).
    void move(int from, int to);
    void clear() { entries_.clear(); }

    // Replaces every entry whose file is `saved`'s file by a copy of it, at
    // its place; returns the position of the last one replaced, or 0.
    int replaceEntriesOf(const TSequence& saved);

    // The text of an entry's list item: " Name   -   Ns".
    static std::string itemText(const TSequence& s);

    // The ".hpl" file.
    std::string toText() const;
    // Throws EFileError when saving fails.
    void writeFile(const std::string& path) const;

    // What reading a ".hpl" file did.
    struct ReadResult {
        enum class Status { Unopenable, NotPlaylist, Read };
        Status status = Status::Unopenable;
        // Listed ".seq" files that are not sequences: skipped, in order.
        std::vector<std::string> invalid;
        // A listed file that could not be opened stops the reading; the
        // entries read before it stay. Its error message, else empty.
        std::string openError;
    };
    // An unopenable playlist file and one without "nbr sequence" change
    // nothing; otherwise the list is emptied and read again from the file.
    ReadResult readFile(const std::string& path);
    // The ".seq" paths a playlist file's text lists, in order (at most
    // kMaxEntries); nothing when it has no "nbr sequence".
    static std::optional<std::vector<std::string>> listedFiles(std::string_view text);

private:
    std::vector<std::unique_ptr<TSequence>> entries_;
};

} // namespace brv
