#include "tests/gui_support/scripted_dialogs.h"

#include <QDialog>

namespace brv::test {

bool ScriptedDialogs::confirm(const QString& text) {
    record(Kind::Confirm, text);
    if (confirmAnswers.empty()) return false;
    bool answer = confirmAnswers.front();
    confirmAnswers.pop_front();
    return answer;
}

Dialogs::Answer ScriptedDialogs::yesNoCancel(const QString& text) {
    record(Kind::Confirm, text);
    if (yesNoCancelAnswers.empty()) return Answer::No;
    const Answer answer = yesNoCancelAnswers.front();
    yesNoCancelAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::openFileName(const QString& caption, const QString& folder, const QString&) {
    record(Kind::OpenFile, caption);
    fileDialogFolders << folder;
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::saveFileName(const QString& caption, const QString& folder, const QString&) {
    record(Kind::SaveFile, caption);
    fileDialogFolders << folder;
    if (fileAnswers.empty()) return {};
    QString answer = fileAnswers.front();
    fileAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::exec(QDialog& dialog) {
    record(Kind::Modal, dialog.windowTitle());
    if (modalAnswers.empty()) return QDialog::Rejected;
    auto answer = std::move(modalAnswers.front());
    modalAnswers.pop_front();
    return answer(dialog);
}

QStringList ScriptedDialogs::texts() const {
    QStringList out;
    for (const auto& m : messages) out << m.text;
    return out;
}

} // namespace brv::test
