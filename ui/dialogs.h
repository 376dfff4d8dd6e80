#pragma once

#include <QString>
#include <QStringList>

#include <utility>

class QDialog;
class QWidget;

namespace brv {

// Every message box, confirmation and file dialog of the program goes
// through this interface, so that tests can script the operator's answers.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // Modal messages with an OK button.
    virtual void information(const QString& text) = 0;
    virtual void warning(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // A Yes/No question; true for Yes. No is the default answer (Enter).
    virtual bool confirm(const QString& text) = 0;
    // The same with Yes as the default answer, for a question whose safe
    // answer is Yes (restoring unsaved work). The base asks confirm.
    virtual bool confirmDefaultYes(const QString& text) { return confirm(text); }
    // A Yes/No/Cancel question, such as whether to save changes first.
    enum class Answer { Yes, No, Cancel };
    virtual Answer yesNoCancel(const QString& text) = 0;
    // The chosen file, or an empty text when the operator cancelled.
    virtual QString openFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& caption, const QString& folder, const QString& filter) = 0;
    // Several existing files at once; none when cancelled. The base asks
    // for one.
    virtual QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) {
        const QString one = openFileName(caption, folder, filter);
        return one.isEmpty() ? QStringList() : QStringList{one};
    }
    // Shows one of the program's own dialog windows modally and returns its
    // result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog& dialog) = 0;
};

// The program's dialogs: QMessageBox and QFileDialog over the parent window.
class QtDialogs final : public Dialogs {
public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void setParent(QWidget* parent) { parent_ = parent; }

    void information(const QString& text) override;
    void warning(const QString& text) override;
    void error(const QString& text) override;
    bool confirm(const QString& text) override;
    bool confirmDefaultYes(const QString& text) override;
    Answer yesNoCancel(const QString& text) override;
    QString openFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& caption, const QString& folder, const QString& filter) override;
    QStringList openFileNames(const QString& caption, const QString& folder, const QString& filter) override;
    int exec(QDialog& dialog) override;

    // For shutdown on a signal: closes every box and file dialog open now
    // (as Cancel) and shows none again. Later messages go to standard
    // error, questions read No (also a Yes/No/Cancel one) and file dialogs
    // give no file, so that nothing waits for an operator who is not coming.
    void endAll();

    // While the program starts, a message is no box that would stop the
    // event loop before the window and the remote servers are up: it goes
    // to standard error at once and waits in heldMessages() for the window
    // to show it.
    void holdMessages(bool hold) { holding_ = hold; }
    QStringList takeHeldMessages() { return std::exchange(held_, {}); }

private:
    // Whether a message was dealt with without a box.
    bool withoutBox(const QString& text);

    QWidget* parent_;
    bool ended_ = false;
    bool holding_ = false;
    QStringList held_;
};

} // namespace brv
