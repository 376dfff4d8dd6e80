#pragma once

#include "device/event_loop.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brv {

// Keeps a recovery copy of the editor sequence while it has unsaved changes:
// every 30 seconds the sequence's file text is written, as one atomic step,
// to "editor.seq" in the recovery folder. The copy is removed once the
// changes are saved or given up; one left behind by a run that did not end
// cleanly is offered back at the next start.
class TEditorAutosave {
public:
    static constexpr int kIntervalMs = 30'000;

    TEditorAutosave(EventLoop& loop, std::string folder, std::function<bool()> modified,
                    std::function<std::string()> text);

    const std::string& path() const { return path_; }
    // The recovery copy's bytes, when there is one that can be read.
    std::optional<std::string> load() const;
    // Writes the copy now when there are unsaved changes. A folder that
    // cannot be made or written is passed over: the editor goes on without
    // a recovery copy rather than interrupting the operator every 30 s.
    void writeNow();
    void remove();

private:
    std::string folder_;
    std::string path_;
    std::function<bool()> modified_;
    std::function<std::string()> text_;
    std::unique_ptr<Timer> timer_;
};

} // namespace brv
