#include "ui/dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace brv {

namespace {
QString title() { return QApplication::applicationDisplayName(); }
} // namespace

void QtDialogs::information(const QString& text) {
    QMessageBox::information(parent_, title(), text, QMessageBox::Ok);
}

void QtDialogs::warning(const QString& text) {
    QMessageBox::warning(parent_, title(), text, QMessageBox::Ok);
}

void QtDialogs::error(const QString& text) {
    QMessageBox::critical(parent_, title(), text, QMessageBox::Ok);
}

bool QtDialogs::confirm(const QString& text) {
    return QMessageBox::question(parent_, title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

Dialogs::Answer QtDialogs::yesNoCancel(const QString& text) {
    switch (QMessageBox::question(parent_, title(), text,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    default: return Answer::Cancel;
    }
}

QString QtDialogs::openFileName(const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, caption, folder, filter);
}

QString QtDialogs::saveFileName(const QString& caption, const QString& folder,
                                const QString& filter) {
    return QFileDialog::getSaveFileName(parent_, caption, folder, filter);
}

QStringList QtDialogs::openFileNames(const QString& caption, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileNames(parent_, caption, folder, filter);
}

} // namespace brv
