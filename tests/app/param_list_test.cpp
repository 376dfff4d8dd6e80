#include "app/param_list.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace brv {
namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ParamList, UpdatesInPlaceAppendsAndRemovesWhenEmpty) {
    struct Case {
        const char* what;
        QString key;
        QString value;
        QStringList expected;
    };
    const QStringList start = {"LVX_NBR=16", "BASE_PORT=COM5", "LVX01_NAME=LVX01"};
    const Case cases[] = {
        {"in place", "BASE_PORT", "COM9", {"LVX_NBR=16", "BASE_PORT=COM9", "LVX01_NAME=LVX01"}},
        {"key case ignored", "base_port", "COM9", {"LVX_NBR=16", "base_port=COM9", "LVX01_NAME=LVX01"}},
        {"appended",
         "Current PlayList",
         "/a b.hpl",
         {"LVX_NBR=16", "BASE_PORT=COM5", "LVX01_NAME=LVX01", "Current PlayList=/a b.hpl"}},
        {"removed", "LVX01_NAME", "", {"LVX_NBR=16", "BASE_PORT=COM5"}},
        {"absent and empty", "LVX02_NAME", "", start},
    };
    for (const Case& c : cases) {
        TParamList list;
        for (const QString& line : start) {
            qsizetype eq = line.indexOf('=');
            list.setValue(line.left(eq), line.mid(eq + 1));
        }
        list.setValue(c.key, c.value);
        EXPECT_EQ(list.lines(), c.expected) << c.what;
    }
}

TEST(ParamList, APathInAnyLanguageReadsBackExactlyFromTheFile) {
    struct Case {
        QString path;
        QByteArray stored; // the line's bytes in the file
    };
    const Case cases[] = {
        {"/shows/a b.hpl", "/shows/a b.hpl"},
        {QString::fromUtf8("/é ü/list.hpl"), "/\xE9 \xFC/list.hpl"},
        {QString::fromUtf8("/é ü 日本/list 日本.hpl"), "/\xE9 \xFC %E6%97%A5%E6%9C%AC/list %E6%97%A5%E6%9C%AC.hpl"},
        {QString::fromUtf8("/Ω/€.hpl"), "/%CE%A9/%E2%82%AC.hpl"},
        {QString::fromUtf8("/show 🎬.hpl"), "/show %F0%9F%8E%AC.hpl"},
        // What looks like an encoding is itself encoded.
        {"/100%/a%20b %E6%97%A5.hpl", "/100%25/a%2520b %25E6%2597%25A5.hpl"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        TParamList list;
        list.setPath("Current PlayList", c.path);
        ASSERT_TRUE(list.saveToFile(dir.filePath("p.ini")));
        EXPECT_EQ(readAll(dir.filePath("p.ini")), "Current PlayList=" + c.stored + "\r\n");
        TParamList again;
        ASSERT_TRUE(again.loadFromFile(dir.filePath("p.ini")));
        EXPECT_EQ(again.path("Current PlayList"), c.path);
    }
}

TEST(ParamList, AStoredPathWithPercentSignsOfItsOwnStandsAsWritten) {
    // Files written by hand or before paths were encoded: only "%25" and
    // whole encoded characters beyond Latin-1 are read as encodings.
    const std::pair<QString, QString> cases[] = {
        {"/50%off.hpl", "/50%off.hpl"},
        {"/%zz.hpl", "/%zz.hpl"},
        {"/a%", "/a%"},
        {"/a%4", "/a%4"},
        {"/%41.hpl", "/%41.hpl"},
        {"/%C3%A9.hpl", "/%C3%A9.hpl"},
        {"/%E6%97.hpl", "/%E6%97.hpl"},
        {"/%e6%97%a5", QString::fromUtf8("/日")},
        {"/%25%25", "/%%"},
    };
    for (const auto& [stored, path] : cases) EXPECT_EQ(TParamList::decodePath(stored), path) << stored.toStdString();
}

TEST(ParamList, LookupTakesTheFirstLineOfAKey) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    writeAll(path, "A=1\r\nB=x=y\r\nA=2\r\nno equals\r\n=empty key\r\n");
    TParamList list;
    ASSERT_TRUE(list.loadFromFile(path));
    EXPECT_EQ(list.value("A"), "1");
    EXPECT_EQ(list.value("a"), "1");
    EXPECT_EQ(list.value("B"), "x=y");
    EXPECT_EQ(list.value("C"), "");
    EXPECT_EQ(list.value("no equals"), "");
    list.setValue("A", "");
    EXPECT_FALSE(list.hasKey("A")) << "an emptied key must not read back from a later duplicate";
}

TEST(ParamList, ReadsCrLfAndLfAloneAndWritesCrLfInLatin1) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.ini");
    const QByteArray inputs[] = {"K=caf\xe9\r\nL=2\r\n", "K=caf\xe9\nL=2\n", "K=caf\xe9\nL=2"};
    for (const QByteArray& input : inputs) {
        writeAll(path, input);
        TParamList list;
        ASSERT_TRUE(list.loadFromFile(path));
        EXPECT_EQ(list.lines(), (QStringList{QString::fromLatin1("K=caf\xe9"), "L=2"}));
        ASSERT_TRUE(list.saveToFile(path));
        EXPECT_EQ(readAll(path), QByteArray("K=caf\xe9\r\nL=2\r\n"));
    }
}

TEST(ParamList, AMissingOrOversizedFileIsUnreadable) {
    QTemporaryDir dir;
    TParamList list;
    EXPECT_FALSE(list.loadFromFile(dir.filePath("none.ini")));
    EXPECT_FALSE(list.loadFromFile(dir.path())) << "a folder is no parameter file";
    const QString big = dir.filePath("big.ini");
    writeAll(big, QByteArray(TParamList::kMaxFileBytes + 1, 'x'));
    EXPECT_FALSE(list.loadFromFile(big));
    EXPECT_TRUE(list.lines().isEmpty());
}

TEST(ParamList, SavingIntoAMissingFolderFailsAndLeavesNothing) {
    QTemporaryDir dir;
    TParamList list;
    list.setValue("A", "1");
    EXPECT_FALSE(list.saveToFile(dir.filePath("missing/p.ini")));
}

} // namespace
} // namespace brv
