// The built program on configuration folders that fight back: each starts
// (or refuses with its message), never hangs, ends on SIGTERM within 2 s
// whatever box is open, and the operator's original entry still exists
// somewhere afterwards. All folders run at once to keep the test short.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

QString programPath() { return QCoreApplication::applicationDirPath() + "/../app/brelvana"; }

constexpr uid_t kNobody = 65534;

// The condition is looked at once more after the time is up, so one that came true during the last
// sleep still counts.
bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) QThread::msleep(20);
    return done();
}

// Reads the program's standard error into seen until it holds text, the
// program ends or the time is up.
bool waitForError(QProcess& p, QByteArray& seen, const QByteArray& text, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    // waitForReadyRead watches the current read channel, which is standard output unless it is
    // changed.
    p.setReadChannel(QProcess::StandardError);
    while (!seen.contains(text) && p.state() != QProcess::NotRunning && clock.elapsed() < timeoutMs) {
        p.waitForReadyRead(20);
        // The output is gathered in seen because a message can arrive in pieces, and because
        // callers print all of it when a check fails.
        seen += p.readAllStandardError();
    }
    // Picks up what a program wrote just before it ended, which the loop may have left unread.
    seen += p.readAllStandardError();
    return seen.contains(text);
}

// Written once the window is made, just before it shows: the remote
// servers' outcome, whether they listen or their port is taken.
const QByteArray kWindowMade = "brelvana: remote control: ";

// The entries of the folder whose names begin with name and a dot: where a
// file moved aside went.
QStringList movedAside(const QString& folder, const QString& name) {
    // The file itself does not match, only names such as "input.ini.20" with more behind. QDir
    // leaves FIFOs, device nodes and dangling links out of a listing unless System is given.
    return QDir(folder).entryList({name + ".20*"}, QDir::AllEntries | QDir::System | QDir::Hidden);
}

// One hostile folder: prepare runs before the program starts, check after it has ended.
struct Case {
    const char* what;
    // Prepares the folder; false when this machine cannot make the case.
    std::function<bool(const QString& dir)> prepare;
    // After the run: the operator's original is still there somewhere.
    std::function<void(const QString& dir)> check;
    // Takes effect only when the test itself runs as root; otherwise the program keeps the test's
    // user.
    bool asNobody = false; // permissions mean nothing to root
    int exitCode = 0;
};

// c points into the test's list of cases, which must outlive the run. Members are destroyed in
// reverse order, so a program still running is killed before its folder is removed.
struct ProgramRun {
    const Case* c;
    QTemporaryDir dir;
    std::unique_ptr<QProcess> program;
    QByteArray errors; // its standard error so far
};

void startProgram(ProgramRun& run) {
    run.program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    run.program->setProcessEnvironment(env);
    if (run.c->asNobody && ::geteuid() == 0)
        run.program->setChildProcessModifier([] {
            // Runs in the child before the program is loaded. The group must change first, since
            // after setuid the process may no longer change it. If either call fails the child
            // ends with 99 rather than run the case as root.
            if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(99);
        });
    run.program->start(programPath(), {"--config-dir", run.dir.path()});
}

// Starts one program for each case, then a second one on the first folder, waits until every
// window is made, and only then stops the programs one by one and looks at what is left in each
// folder.
TEST(HostileConfig, EveryFolderStartsOrRefusesAndEndsOnSigtermKeepingTheOriginal) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    const QByteArray names = "LVX_NBR=3\r\nLVX01_NAME=Stage left\r\n";
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    // Qt gives one hex digit each to owner, user, group and others. A 5 is read (4) plus enter
    // (1), so nobody may create, rename or delete entries.
    const QFileDevice::Permissions kReadOnlyFolder(0x5555);
    // The operator's file without read permission, in a folder of this mode.
    auto unreadableIn = [&](QFileDevice::Permissions folderMode) {
        // folderMode is copied because the returned function runs after this call has ended. The
        // file is written before the folder changes mode, since a read-only folder takes no new
        // entry.
        return [&, folderMode](const QString& d) {
            return write(d + "/BRV7340r.ini", names) &&
                   QFile::setPermissions(d + "/BRV7340r.ini", QFileDevice::Permissions()) &&
                   QFile::setPermissions(d, folderMode);
        };
    };
    const std::vector<Case> cases = {
        {"a folder in place of input.ini", [](const QString& d) { return QDir(d).mkdir("input.ini"); },
         [](const QString& d) {
             // The folder has to survive under its new name while an ordinary file takes the old
             // one.
             const QStringList aside = movedAside(d, "input.ini");
             ASSERT_EQ(aside.size(), 1);
             EXPECT_TRUE(QFileInfo(d + "/" + aside[0]).isDir());
             EXPECT_TRUE(QFileInfo(d + "/input.ini").isFile()) << "the labels are written at close";
         }},
        {"a FIFO in place of BRV7340r.ini",
         [](const QString& d) { return ::mkfifo(QFile::encodeName(d + "/BRV7340r.ini").constData(), 0644) == 0; },
         [](const QString& d) {
             const QStringList aside = movedAside(d, "BRV7340r.ini");
             ASSERT_EQ(aside.size(), 1);
             struct stat st {};
             // lstat only looks at the entry. Opening a FIFO for reading would block until
             // somebody writes to it.
             ASSERT_EQ(::lstat(QFile::encodeName(d + "/" + aside[0]).constData(), &st), 0);
             EXPECT_TRUE(S_ISFIFO(st.st_mode));
         }},
        {"a dangling link as BRV7340r.ini",
         [](const QString& d) { return QFile::link(d + "/nowhere", d + "/BRV7340r.ini"); },
         [](const QString& d) {
             const QStringList aside = movedAside(d, "BRV7340r.ini");
             ASSERT_EQ(aside.size(), 1);
             EXPECT_TRUE(QFileInfo(d + "/" + aside[0]).isSymLink());
             // A write through the link would have created its target, so the target must still be
             // missing.
             EXPECT_FALSE(QFileInfo::exists(d + "/nowhere")) << "nothing written through the link";
         }},
        {"links to device nodes as both files",
         [](const QString& d) {
             // The nodes are made in the case's own folder, so a program that replaces the target
             // of a link does it here and not in /dev. Making them normally needs root.
             auto node = [&](const char* name, int minor) {
                 return ::mknod(QFile::encodeName(d + "/" + name).constData(), S_IFCHR | 0666, makedev(1, minor)) == 0;
             };
             return node("zero", 5) && node("urandom", 9) && QFile::link(d + "/zero", d + "/input.ini") &&
                    QFile::link(d + "/urandom", d + "/BRV7340r.ini");
         },
         [](const QString& d) {
             for (const char* name : {"zero", "urandom"}) {
                 struct stat st {};
                 // The nodes themselves must still be character devices; only the links to them
                 // are moved aside.
                 ASSERT_EQ(::lstat(QFile::encodeName(d + "/" + name).constData(), &st), 0) << name;
                 EXPECT_TRUE(S_ISCHR(st.st_mode)) << name << " was replaced";
             }
             EXPECT_EQ(movedAside(d, "input.ini").size(), 1);
             EXPECT_EQ(movedAside(d, "BRV7340r.ini").size(), 1);
         }},
        {"an unreadable BRV7340r.ini", unreadableIn(QFileDevice::Permissions(0x7777)),
         [&](const QString& d) {
             const QStringList aside = movedAside(d, "BRV7340r.ini");
             ASSERT_EQ(aside.size(), 1);
             // The file was moved aside with its permissions gone, so the owner needs them back
             // before the bytes can be compared.
             QFile::setPermissions(d + "/" + aside[0], QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             EXPECT_EQ(read(d + "/" + aside[0]), names);
         },
         true},
        {"a read-only folder",
         [&](const QString& d) {
             return write(d + "/BRV7340r.ini", names) && QFile::setPermissions(d, kReadOnlyFolder);
         },
         [&](const QString& d) { EXPECT_EQ(read(d + "/BRV7340r.ini"), names); }, true},
        {"an unreadable BRV7340r.ini in a read-only folder", unreadableIn(kReadOnlyFolder),
         [&](const QString& d) {
             // It could be neither read nor moved aside: it is never written over.
             EXPECT_TRUE(movedAside(d, "BRV7340r.ini").isEmpty());
             QFile::setPermissions(d + "/BRV7340r.ini", QFileDevice::ReadOwner | QFileDevice::WriteOwner);
             EXPECT_EQ(read(d + "/BRV7340r.ini"), names);
         },
         true},
        {"an oversized BRV7340r.ini",
         [&](const QString& d) { return write(d + "/BRV7340r.ini", names + QByteArray(2 << 20, 'x')); },
         [&](const QString& d) {
             const QStringList aside = movedAside(d, "BRV7340r.ini");
             ASSERT_EQ(aside.size(), 1);
             EXPECT_TRUE(read(d + "/" + aside[0]).startsWith(names));
         }},
    };

    std::vector<std::unique_ptr<ProgramRun>> runs;
    for (const Case& c : cases) {
        auto run = std::make_unique<ProgramRun>();
        run->c = &c;
        ASSERT_TRUE(run->dir.isValid());
        if (!c.prepare(run->dir.path())) {
            // A case that cannot be made counts as a failure, but the remaining ones still run.
            ADD_FAILURE() << "cannot prepare " << c.what;
            continue;
        }
        startProgram(*run);
        runs.push_back(std::move(run));
    }
    // A second program on the first folder.
    QProcess secondProgram;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    secondProgram.setProcessEnvironment(env);
    // The first case prepares only input.ini, so this file comes from the program and shows that
    // it has the folder. Started earlier, the second program could take the folder and the first
    // would be the one refused.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(runs.front()->dir.filePath("BRV7340r.ini")); }, 5000));
    secondProgram.start(programPath(), {"--config-dir", runs.front()->dir.path()});

    for (auto& run : runs) ASSERT_TRUE(run->program->waitForStarted(5000)) << run->c->what;
    ASSERT_TRUE(secondProgram.waitForStarted(5000));
    // The refusal waits for nobody; the others are in their windows, their
    // problems told on standard error and in the window.
    EXPECT_TRUE(secondProgram.waitForFinished(3000)) << "the refusal waits";
    EXPECT_EQ(secondProgram.exitCode(), 2);
    EXPECT_TRUE(secondProgram.readAllStandardError().contains("is in use by another running Brelvana"));
    for (auto& run : runs) {
        EXPECT_TRUE(waitForError(*run->program, run->errors, kWindowMade, 20000))
            << run->c->what << ": no window made\n"
            << run->errors.toStdString();
        // A program that reports its window and then ends would pass the wait above, so it must
        // also still be running.
        EXPECT_EQ(run->program->state(), QProcess::Running) << run->c->what << " ended by itself";
    }

    auto stop = [](QProcess& p, QByteArray& errors, const char* what, int code) {
        ::kill(static_cast<pid_t>(p.processId()), SIGTERM);
        // A failed ASSERT leaves only this lambda, so the caller still checks the folder and
        // resets its permissions.
        ASSERT_TRUE(p.waitForFinished(2000)) << what << ": still running 2 s after SIGTERM";
        errors += p.readAllStandardError();
        // A program that the signal simply kills is reported as CrashExit, so this passes only if
        // it ends by its own exit.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), code) << what << "\n" << errors.toStdString();
    };
    for (auto& run : runs) {
        SCOPED_TRACE(run->c->what);
        stop(*run->program, run->errors, run->c->what, run->c->exitCode);
        // Comes after the stop because some files, such as the labels in input.ini, are written at
        // close.
        run->c->check(run->dir.path());
        QFile::setPermissions(run->dir.path(), QFileDevice::Permissions(0x7700)); // for the clean-up
    }
}

// SIGKILL gives the first program no chance to clean up, so whatever marks the folder as taken
// must not outlive the process.
TEST(HostileConfig, AFolderLockedByAKilledProgramIsFreeAgain) {
    if (!QFileInfo(programPath()).isExecutable()) GTEST_SKIP() << "the program is not built";
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess first, again;
    first.setProcessEnvironment(env);
    again.setProcessEnvironment(env);
    first.start(programPath(), {"--config-dir", dir.path()});
    // The file appears once the program is at work in the folder; killed before that, it might not
    // have taken the lock yet.
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(dir.filePath("BRV7340r.ini")); }, 5000));
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    // The first program must be gone before the second starts, or a refusal would be right.
    ASSERT_TRUE(first.waitForFinished(2000));
    again.start(programPath(), {"--config-dir", dir.path()});
    ASSERT_TRUE(again.waitForStarted(5000));
    QByteArray errors;
    EXPECT_TRUE(waitForError(again, errors, kWindowMade, 20000)) << "the lock of a killed program still holds\n"
                                                                 << errors.toStdString();
    ::kill(static_cast<pid_t>(again.processId()), SIGTERM);
    ASSERT_TRUE(again.waitForFinished(2000));
    errors += again.readAllStandardError();
    EXPECT_EQ(again.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("in use by another running Brelvana"));
}

} // namespace
