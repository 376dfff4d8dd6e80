#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QLocalServer;

namespace brv {

// The running program's door for a second start on the same configuration
// folder: the second program asks through a local socket named after the
// folder's identity (its device and inode, in the abstract namespace, so a
// read-only folder has one too) and the running one brings its window to
// the front and answers "raised".
class TWindowRaiser final : public QObject {
public:
    // Listens for requests about folder; raise runs for each one.
    TWindowRaiser(const QString& folder, std::function<void()> raise, QObject* parent = nullptr);
    ~TWindowRaiser() override;
    bool listening() const;

    // From the second program: asks the program running on folder to bring
    // its window to the front; true when it answered so within timeoutMs.
    static bool askToRaise(const QString& folder, int timeoutMs = 500);
    // The socket's name for folder; empty when the folder cannot be found.
    static QString socketName(const QString& folder);

private:
    QLocalServer* server_;
    std::function<void()> raise_;
};

} // namespace brv
