#pragma once

#include "ui/dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace brv::test {

// Dialogs that never show anything: every message is recorded, and each
// question or file dialog takes the next answer the test queued (No and
// "cancelled" when none is queued).
class ScriptedDialogs final : public Dialogs {
public:
    enum class Kind { Information, Warning, Error, Confirm, OpenFile, SaveFile, Modal };
    struct Message {
        Kind kind;
        QString text;
        bool operator==(const Message&) const = default;
    };

    void information(const QString& text) override { record(Kind::Information, text); }
    void warning(const QString& text) override { record(Kind::Warning, text); }
    void error(const QString& text) override { record(Kind::Error, text); }
    bool confirm(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    // A modal window is recorded under its title; the next queued script
    // plays the operator on it and returns its result (Rejected when none
    // is queued).
    int exec(QDialog& dialog) override;

    std::deque<bool> confirmAnswers;
    std::deque<Answer> yesNoCancelAnswers;
    std::deque<std::function<int(QDialog&)>> modalAnswers;
    std::deque<QString> fileAnswers;
    std::vector<Message> messages;
    QStringList fileDialogFolders;
    // Runs as each message box is shown: what the window looks like behind it.
    std::function<void()> whenShown;

    // The texts of the recorded messages, in order.
    QStringList texts() const;

private:
    void record(Kind kind, const QString& text) {
        messages.push_back({kind, text});
        if (whenShown) whenShown();
    }
};

} // namespace brv::test
