// The token file as others may have left it: a link, a folder, a pipe,
// another user's file, a widened mode, text that is no token. The token is
// read only from the owner's own regular file; nothing else is followed,
// replaced or waited on, and what the operator should know is said once.
#include "app/remote/remote_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

// Forty-eight lowercase hex digits, a text that the reader takes as a token. The tests tell the
// stored token from a newly made one by comparing with it.
const QByteArray kToken = "0123456789abcdef0123456789abcdef0123456789abcdef";

std::string local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// An existing file is truncated. The mode is set by chmod after the write because the mode of a
// newly created file depends on the umask, and the cases need it exact. A failed ASSERT here
// leaves only this helper, not the test that called it.
void writeFile(const QString& path, const QByteArray& bytes, int mode) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    ASSERT_EQ(::chmod(local(path).c_str(), static_cast<mode_t>(mode)), 0);
}

TEST(RemoteTokenFile, OnlyTheOwnersRegularFileIsRead) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder, const QString& token)> make;
        bool kept;  // the stored token is used
        bool error; // refused: no token, nothing replaced
    };
    const Case cases[] = {
        {"the owner's file", [](const QString&, const QString& t) { writeFile(t, kToken + "\n", 0600); }, true, false},
        {"a widened mode is narrowed", [](const QString&, const QString& t) { writeFile(t, kToken, 0644); }, true,
         false},
        {"a link to a token",
         [](const QString& f, const QString& t) {
             // The target is a token file that would pass by itself, with good text and mode 0600,
             // so the link is the only reason left for a refusal.
             writeFile(f + "/elsewhere", kToken, 0600);
             ASSERT_EQ(::symlink(local(f + "/elsewhere").c_str(), local(t).c_str()), 0);
         },
         false, true},
        {"a folder", [](const QString&, const QString& t) { ASSERT_TRUE(QDir().mkdir(t)); }, false, true},
        {"a pipe", [](const QString&, const QString& t) { ASSERT_EQ(::mkfifo(local(t).c_str(), 0600), 0); }, false,
         true},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ::chmod(local(folder.path()).c_str(), 0700);
        const QString path = folder.filePath(RemoteAccess::kTokenFileName);
        c.make(folder.path(), path);
        // With the pipe in place, this and token() must come back by themselves: a plain blocking
        // open of a FIFO that has no writer would hang the test.
        RemoteAccess access(folder.path(), true, false);
        const QString token = access.token();
        // Comparing two bools checks both directions: a case with kept false fails if the stored
        // token is used after all.
        EXPECT_EQ(token == QString::fromLatin1(kToken), c.kept) << c.what;
        EXPECT_EQ(token.isEmpty(), c.error) << c.what;
        EXPECT_EQ(!access.error().isEmpty(), c.error) << c.what;
        // In the refused cases token() is empty, and a bare string comparison would let an empty
        // candidate match it.
        EXPECT_FALSE(access.tokenMatches(QString())) << c.what;
        // Narrowing 0644 to 0600 is done without a warning, and a refusal is reported through
        // error() alone.
        EXPECT_TRUE(access.takeWarnings().isEmpty()) << c.what;
        struct stat info {};
        // lstat looks at the entry itself, not at what a link points to. The assertion also shows
        // that a refused link, folder or pipe is still there; the mode is then checked for regular
        // files only.
        ASSERT_EQ(::lstat(local(path).c_str(), &info), 0) << c.what;
        if (S_ISREG(info.st_mode)) {
            EXPECT_EQ(info.st_mode & 0777, 0600u) << c.what;
        }
    }
}

TEST(RemoteTokenFile, AnotherUsersFileIsRefused) {
    QTemporaryDir folder;
    const QString path = folder.filePath(RemoteAccess::kTokenFileName);
    writeFile(path, kToken, 0600);
    // chown is tried only as root. Root can read the file whatever its mode, so the refusal
    // expected below has to come from the owner and not from a failed open.
    if (::geteuid() != 0 || ::chown(local(path).c_str(), 65534, 65534) != 0)
        GTEST_SKIP() << "giving a file to another user needs root";
    RemoteAccess access(folder.path(), true, false);
    EXPECT_TRUE(access.token().isEmpty());
    EXPECT_NE(access.error().indexOf(QStringLiteral("another user")), -1);
}

TEST(RemoteTokenFile, AReplacedTokenAndAnOpenFolderAreSaidOnce) {
    QTemporaryDir folder;
    const QString path = folder.filePath(RemoteAccess::kTokenFileName);
    writeFile(path, "not a token\n", 0600);
    ::chmod(local(folder.path()).c_str(), 0700);
    {
        // This object lives in its own scope, so the next one can know the new token only from the
        // file.
        RemoteAccess access(folder.path(), true, false);
        EXPECT_FALSE(access.token().isEmpty());
        // takeWarnings() hands the list over and empties it, which is why the second call below
        // finds nothing.
        const QStringList warnings = access.takeWarnings();
        ASSERT_EQ(warnings.size(), 1);
        EXPECT_NE(warnings[0].indexOf(QStringLiteral("new token")), -1);
        EXPECT_TRUE(access.takeWarnings().isEmpty());
    }
    RemoteAccess again(folder.path(), true, false);
    EXPECT_FALSE(again.token().isEmpty());
    EXPECT_TRUE(again.takeWarnings().isEmpty()); // the new token is kept: nothing more to say

    ::chmod(local(folder.path()).c_str(), 0777);
    // The token file is still valid here, so the single warning is about the folder's mode 0777.
    RemoteAccess open(folder.path(), true, false);
    const QStringList warnings = open.takeWarnings();
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_NE(warnings[0].indexOf(QStringLiteral("written by other users")), -1);
    ::chmod(local(folder.path()).c_str(), 0700);
}

// The certificate the server presents beyond loopback: made once and kept,
// so that a tablet that accepted its fingerprint is not asked again; read
// as safely as the token.
TEST(RemoteTlsFile, TheCertificateIsKeptAndOnlyTheOwnersFileIsRead) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder, const QString& file)> make;
        bool replaced; // said once
        bool refused;  // no TLS, the file left alone
    };
    // Making the first certificate is no event worth a warning; only replacing an existing file
    // that holds none is said.
    const Case cases[] = {
        {"none yet", [](const QString&, const QString&) {}, false, false},
        {"no certificate in it", [](const QString&, const QString& f) { writeFile(f, "garbage\n", 0600); }, true,
         false},
        {"a link",
         [](const QString& folder, const QString& f) {
             // The same text lying directly at the path is replaced, as in the case before. Behind
             // a link it must be refused instead.
             writeFile(folder + "/elsewhere", "garbage\n", 0600);
             ASSERT_EQ(::symlink(local(folder + "/elsewhere").c_str(), local(f).c_str()), 0);
         },
         false, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir folder;
        ::chmod(local(folder.path()).c_str(), 0700);
        const QString path = folder.filePath(RemoteAccess::kTlsFileName);
        c.make(folder.path(), path);
        RemoteAccess access(folder.path(), true, false);
        EXPECT_EQ(!access.tls(), c.refused) << c.what;
        EXPECT_EQ(access.tlsError().isEmpty(), !c.refused) << c.what;
        EXPECT_EQ(access.takeWarnings().size(), c.replaced ? 1 : 0) << c.what;
        // A refused case has no certificate to compare, and what lies at the path is still the
        // link.
        if (c.refused) continue;
        struct stat info {};
        ASSERT_EQ(::lstat(local(path).c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.what;
        // A second object on the same folder stands for the next start. An equal fingerprint shows
        // that the certificate was read back, since a newly made one would have another.
        RemoteAccess restarted(folder.path(), true, false);
        ASSERT_TRUE(restarted.tls()) << c.what;
        EXPECT_EQ(restarted.tls()->fingerprint(), access.tls()->fingerprint()) << c.what;
        EXPECT_TRUE(restarted.takeWarnings().isEmpty()) << c.what;
    }
    QTemporaryDir loopbackOnly;
    // Without listening wider there is no certificate, and asking for it must not leave a file
    // behind.
    EXPECT_FALSE(RemoteAccess(loopbackOnly.path(), false).tls());
    EXPECT_FALSE(QFile::exists(loopbackOnly.filePath(RemoteAccess::kTlsFileName)));
}

} // namespace
} // namespace brv
