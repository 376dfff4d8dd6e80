/*
 * Checks how serial port names are judged, searched, shown and turned into something to open. The
 * first tests use plain tables and a callback in place of real ports, so they need no hardware.
 * The last two build a ports folder in a temporary directory and ask a TPortResolver where each
 * name leads: to a device path, to an entry of that folder, or to a network address written in the
 * entry.
 */
#include "app/port_names.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace brv {
namespace {

// Unescaped, this is \\.\COM, the Windows device form of a port name; the tests append the number.
const QString kLong = QStringLiteral("\\\\.\\COM");

TEST(PortNames, ValidNamesOnBothFamilies) {
    struct Case {
        QString name;
        bool consumer;
        bool second;
    };
    // The two families differ on the long form: Consumer refuses it, while Second takes it from 10
    // up, so long 9 is refused and long 10 accepted. Letter case does not matter, but spaces,
    // signs and trailing letters do.
    const Case cases[] = {
        {"COM1", true, true},
        {"com3", true, true},
        {"Com256", true, true},
        {"COM0", false, false},
        {"COMX", false, false},
        {"COM", false, false},
        {"COM-1", false, false},
        {"COM 5", false, false},
        {"COM5 ", false, false},
        {"COM1x", false, false},
        {"LPT1", false, false},
        {"", false, false},
        {kLong + "12", false, true},
        {kLong + "9", false, false},
        {kLong + "10", false, true},
        {"\\\\.\\com12", false, true},
        {kLong, false, false},
        {kLong + "1a", false, false},
        {"COM99999999999", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isValidPortName(c.name, PlatformFamily::Consumer), c.consumer) << c.name.toStdString();
        EXPECT_EQ(isValidPortName(c.name, PlatformFamily::Second), c.second) << c.name.toStdString();
        // For the Other family this demands just that the long form is refused; what it says of
        // short names is left open.
        EXPECT_FALSE(isValidPortName(c.name, PlatformFamily::Other) && c.name.startsWith(kLong))
            << c.name.toStdString();
    }
}

TEST(PortNames, EnumerationTriesEveryNumberFromTheFirstPortUp) {
    struct Case {
        PlatformFamily family;
        QString first;
        QStringList head; // the first names tried
        int count;        // how many names are tried in all
    };
    // The counts follow from each family's last number, 20 for Consumer and 256 for Second: COM5
    // gives 5 to 20, which is 16 names, and COM8 gives 8 to 256, which is 249. A start past the
    // end, such as COM300, tries nothing. Second switches to the long form at 10, even when the
    // first name was given in the short form.
    const Case cases[] = {
        {PlatformFamily::Consumer, "COM18", {"COM18", "COM19", "COM20"}, 3},
        {PlatformFamily::Consumer, "COM5", {"COM5", "COM6"}, 16},
        {PlatformFamily::Second, "COM8", {"COM8", "COM9", kLong + "10"}, 249},
        {PlatformFamily::Second, "COM1", {"COM1"}, 256},
        {PlatformFamily::Second, "COM254", {kLong + "254", kLong + "255", kLong + "256"}, 3},
        {PlatformFamily::Second, "COM300", {}, 0},
        {PlatformFamily::Other, "COM1", {}, 0},
        // The long form counts from its own number.
        {PlatformFamily::Second, kLong + "255", {kLong + "255", kLong + "256"}, 2},
    };
    for (const Case& c : cases) {
        QStringList tried;
        // Accepting each name records the full search; the result is not needed here.
        enumeratePorts(c.first, c.family, [&](const QString& name) {
            tried << name;
            return true;
        });
        // An empty head compares equal to an empty slice, so for those rows the count does the
        // checking.
        EXPECT_EQ(tried.mid(0, c.head.size()), c.head) << c.first.toStdString();
        EXPECT_EQ(tried.size(), c.count) << c.first.toStdString();
    }
}

TEST(PortNames, EnumerationKeepsOnlyPortsThatOpenInAscendingOrder) {
    // Port 12 is listed in the long form because that is how the search asks for it. The gap at
    // COM6 shows that a port that fails to open does not end the search.
    const QStringList present = {"COM5", "COM7", "COM8", kLong + "12"};
    auto found =
        enumeratePorts("COM5", PlatformFamily::Second, [&](const QString& name) { return present.contains(name); });
    EXPECT_EQ(found, present);
    EXPECT_EQ(enumeratePorts("COM9", PlatformFamily::Second, [&](const QString& n) { return present.contains(n); }),
              QStringList{kLong + "12"});
}

TEST(PortNames, TheLongFormShowsAsItsShortName) {
    EXPECT_EQ(displayPortName(kLong + "12"), "COM12");
    EXPECT_EQ(displayPortName("COM5"), "COM5");
    EXPECT_EQ(displayPortName(""), "");
}

TEST(PortNames, NamesMapToDevicesThroughThePortsFolderWhenItExists) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string ports = dir.path().toStdString() + "/ports";
    // Made before the folder exists and used again after it appears, so the resolver has to look
    // for the folder at each call and not once at construction.
    TPortResolver resolver(ports);
    struct Case {
        std::string name;
        std::string withoutFolder;
        std::string withFolder;
    };
    // Without the folder, COMn becomes ttyS(n-1), so COM5 is /dev/ttyS4; with it, the entry is the
    // lower-case short name with n unchanged, even for the long form. Names that are not COM ports
    // give an empty path either way, a device path included.
    const Case cases[] = {
        {"COM1", "/dev/ttyS0", ports + "/com1"},
        {"COM5", "/dev/ttyS4", ports + "/com5"},
        {"\\\\.\\COM12", "/dev/ttyS11", ports + "/com12"},
        {"com7", "/dev/ttyS6", ports + "/com7"},
        {"LPT1", "", ""},
        {"/dev/ttyUSB0", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(resolver.pathFor(c.name), c.withoutFolder) << c.name;
    ASSERT_TRUE(QDir(dir.path()).mkdir("ports"));
    // The folder is still empty here: a path is given whether or not its entry exists.
    for (const Case& c : cases) EXPECT_EQ(resolver.pathFor(c.name), c.withFolder) << c.name;
}

TEST(PortNames, MapEntriesThatHoldAnAddressLeadToNetworkServers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string ports = dir.path().toStdString() + "/ports";
    ASSERT_TRUE(QDir(dir.path()).mkdir("ports"));
    // The assertion leaves just this lambda when the file cannot be opened; the test is marked
    // failed but carries on.
    auto write = [&](const std::string& name, const std::string& bytes) {
        FILE* f = std::fopen((ports + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    };
    write("com1", "rfc2217://127.0.0.1:4001\n");
    // The address ends at the first line break, and the carriage return before it is not part of
    // it.
    write("com2", "tcp://[::1]:7000\r\nwhatever follows\n");
    write("com3", "telnet://127.0.0.1:23\n");  // no scheme of ours
    write("com4", "tcp://a-host-name:4001\n"); // a name, looked up at the connection
    std::string pastWhatIsRead(TPortResolver::kMaxMapLine, ' ');
    // Appended: read from the precompiled header, g++ 12 takes "string + text"
    // here for an overflow.
    pastWhatIsRead += "tcp://127.0.0.1:1\n";
    // The address starts right after kMaxMapLine spaces, beyond the limit, so COM5 counts as
    // having none.
    write("com5", pastWhatIsRead);
    write("address", "tcp://127.0.0.1:4009");
    // A link to a regular file is followed and its address used; the link to a device below gives
    // none.
    ASSERT_EQ(::symlink((ports + "/address").c_str(), (ports + "/com6").c_str()), 0);
    ASSERT_EQ(::mkfifo((ports + "/com7").c_str(), 0600), 0); // read without waiting for a writer
    ASSERT_EQ(::symlink("/dev/null", (ports + "/com8").c_str()), 0);
    write("com10", "tcp://bad_host:4001\n"); // no host name

    const TPortResolver resolver(ports);
    struct Case {
        const char* name;
        std::string address; // "" for a device path
    };
    // COM9 has no entry at all and behaves like one without an address.
    const Case cases[] = {
        {"COM1", "rfc2217://127.0.0.1:4001"},
        {"COM2", "tcp://[::1]:7000"},
        {"COM3", ""},
        {"COM4", "tcp://a-host-name:4001"},
        {"COM5", ""},
        {"COM6", "tcp://127.0.0.1:4009"},
        {"COM7", ""},
        {"COM8", ""},
        {"COM9", ""},
        {"COM10", ""},
    };
    for (const Case& c : cases) {
        const PortTarget t = resolver.targetFor(c.name);
        EXPECT_EQ(t.net ? t.net->text() : std::string(), c.address) << c.name;
        // The path is filled in even when an address was found, and agrees with pathFor.
        EXPECT_EQ(t.path, resolver.pathFor(c.name)) << c.name;
    }
}

} // namespace
} // namespace brv
