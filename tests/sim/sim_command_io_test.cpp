// The lumivex-sim command over TCP: what it prints and writes, and the
// options it refuses.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kSim = std::string(BRV_BUILD_DIR) + "/sim/lumivex-sim";

// Runs the command to its end; its exit code and standard error.
int run(const std::string& args, std::string& err) {
    const std::string cmd = kSim + " " + args + " 2>&1 >/dev/null";
    FILE* p = ::popen(cmd.c_str(), "r");
    std::array<char, 256> buf{};
    err.clear();
    while (std::fgets(buf.data(), buf.size(), p)) err += buf.data();
    const int status = ::pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(SimCommand, RefusesTelnetWithoutTcpAndAnAddressItCannotListenOn) {
    if (::access(kSim.c_str(), X_OK) != 0) GTEST_SKIP() << "lumivex-sim is not built: " << kSim;
    std::string err;
    EXPECT_EQ(run("--rfc2217 --ports /tmp", err), 2);
    EXPECT_NE(err.find("--rfc2217 goes with --tcp PORT"), std::string::npos) << err;
    EXPECT_EQ(run("--tcp 70000", err), 2);
    EXPECT_EQ(run("--tcp 0 --listen nowhere", err), 1);
    EXPECT_NE(err.find("not a numeric IPv4 address"), std::string::npos) << err;
}

TEST(SimCommand, ServesOverTcpAndWritesThePortMapUntilStopped) {
    if (::access(kSim.c_str(), X_OK) != 0) GTEST_SKIP() << "lumivex-sim is not built: " << kSim;
    char tmpl[] = "/tmp/brv-simcmd-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::filesystem::path dir = tmpl;
    const std::string out = (dir / "out.txt").string();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::freopen(out.c_str(), "w", stdout);
        ::execl(kSim.c_str(), kSim.c_str(), "--tcp", "0", "--rfc2217", "--ports", (dir / "ports").c_str(), "--first",
                "5", "--count", "2", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    std::string text;
    for (int i = 0; i < 200 && text.find("running") == std::string::npos; ++i) {
        ::usleep(10000);
        std::ifstream in(out);
        text.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string map;
    {
        std::ifstream in(dir / "ports" / "com6");
        std::getline(in, map);
    }
    ::kill(child, SIGTERM);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(map.starts_with("rfc2217://127.0.0.1:")) << map;
    EXPECT_NE(text.find("COM6: " + (dir / "ports" / "com6").string() + " -> " + map), std::string::npos) << text;
    EXPECT_FALSE(std::filesystem::exists(dir / "ports" / "com6")) << "the map files outlive the command";
    std::filesystem::remove_all(dir);
}

} // namespace
