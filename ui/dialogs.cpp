/*
 * Shows the program's messages, questions and file choosers as modal Qt dialogs, unless one of two
 * flags says otherwise. Messages pass through withoutBox, which diverts them while messages are
 * held or after endAll. Questions, file choosers and own dialogs look at ended_ alone, so they
 * still open while messages are held. Once set, ended_ is not cleared here.
 */
#include "ui/dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include <cstdio>

namespace brv {

namespace {
QString title() { return QApplication::applicationDisplayName(); }

void toStandardError(const QString& text) {
    // A carriage return would send a terminal back to the start of the line and overwrite the
    // text.
    std::fprintf(stderr, "brelvana: %s\n", qPrintable(QString(text).replace(u'\r', u' ')));
}
} // namespace

// Returns true when the caller must not open a box.
bool QtDialogs::withoutBox(const QString& text) {
    if (!ended_ && !holding_) return false;
    toStandardError(text);
    // After endAll nothing is kept for the window, even if holding is still on.
    if (holding_ && !ended_) held_ << text;
    return true;
}

void QtDialogs::information(const QString& text) {
    if (withoutBox(text)) return;
    QMessageBox::information(parent_, title(), text, QMessageBox::Ok);
}

void QtDialogs::warning(const QString& text) {
    if (withoutBox(text)) return;
    QMessageBox::warning(parent_, title(), text, QMessageBox::Ok);
}

void QtDialogs::error(const QString& text) {
    if (withoutBox(text)) return;
    QMessageBox::critical(parent_, title(), text, QMessageBox::Ok);
}

bool QtDialogs::confirm(const QString& text) {
    // False here means No without having asked; callers cannot tell it from the operator's No.
    if (ended_) return false;
    return QMessageBox::question(parent_, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool QtDialogs::confirmDefaultYes(const QString& text) {
    if (ended_) return false;
    // Yes is only the button that Enter picks; after endAll the answer is still No.
    return QMessageBox::question(parent_, title(), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
           QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::yesNoCancel(const QString& text) {
    // After endAll, No: the step goes on without the operator.
    if (ended_) return Answer::No;
    switch (QMessageBox::question(parent_, title(), text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Closing the box or pressing Escape also lands here.
    default: return Answer::Cancel;
    }
}

QString QtDialogs::openFileName(const QString& caption, const QString& folder, const QString& filter) {
    if (ended_) return {};
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter) {
    if (ended_) return {};
    return QFileDialog::getSaveFileName(parent_, caption, folder, filter);
}

void QtDialogs::endAll() {
    // Set before the dialogs close: code that resumes after its box returns may ask something
    // else, and that must not open a new one.
    ended_ = true;
    // A box's exec() returns once its dialog is done; nested boxes each
    // return in turn as the loops unwind.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible()) dialog->done(QDialog::Rejected);
}

QStringList QtDialogs::openFileNames(const QString& caption, const QString& folder, const QString& filter) {
    if (ended_) return {};
    return QFileDialog::getOpenFileNames(parent_, caption, folder, filter);
}

int QtDialogs::exec(QDialog& dialog) {
    // The dialog is never shown, and the caller sees the same result as a cancel.
    if (ended_) return QDialog::Rejected;
    return dialog.exec();
}

} // namespace brv
