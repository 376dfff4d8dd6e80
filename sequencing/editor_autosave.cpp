#include "sequencing/editor_autosave.h"

#include "model/line_file.h"

#include <filesystem>

namespace brv {

TEditorAutosave::TEditorAutosave(EventLoop& loop, std::string folder, std::function<bool()> modified,
                                 std::function<std::string()> text)
    : folder_(std::move(folder)), path_((std::filesystem::path(folder_) / "editor.seq").string()),
      modified_(std::move(modified)), text_(std::move(text)) {
    timer_ = loop.createTimer([this] { writeNow(); });
    timer_->setInterval(kIntervalMs);
    timer_->setEnabled(true);
}

std::optional<std::string> TEditorAutosave::load() const {
    std::error_code ec;
    if (!std::filesystem::exists(path_, ec)) return std::nullopt;
    try {
        return loadFileBytes(path_);
    } catch (const EFileError&) {
        return std::nullopt;
    }
}

void TEditorAutosave::writeNow() {
    if (!modified_()) return;
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    try {
        saveFileAtomically(path_, text_());
    } catch (const EFileError&) {
    }
}

void TEditorAutosave::remove() {
    std::error_code ec;
    if (std::filesystem::is_regular_file(path_, ec)) std::filesystem::remove(path_, ec);
}

} // namespace brv
