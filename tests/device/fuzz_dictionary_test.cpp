// The reply fuzzer's dictionary holds the reply prefix of every register,
// in table order: a register added to the table without its prefix in the
// dictionary fails here.
#include "device/command_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace brv {
namespace {

// A dictionary value with its \xNN escapes and \" \\ read back.
std::string unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 >= text.size()) {
            out += text[i];
        } else if (text[i + 1] == 'x' && i + 3 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 2, 2), nullptr, 16));
            i += 3;
        } else {
            out += text[++i];
        }
    }
    return out;
}

TEST(FuzzDictionaryTest, HoldsEveryReplyPrefixOfTheTableInOrder) {
    std::ifstream dict(BRV_SOURCE_DIR "/fuzz/reply_fuzz.dict");
    ASSERT_TRUE(dict) << "cannot read fuzz/reply_fuzz.dict";
    const std::regex entry(R"re(^prefix_(\d+)="(.*)"\s*$)re");
    std::vector<std::string> prefixes;
    std::string line;
    while (std::getline(dict, line)) {
        std::smatch m;
        if (!std::regex_match(line, m, entry)) continue;
        EXPECT_EQ(std::stoul(m[1].str()), prefixes.size()) << line;
        prefixes.push_back(unescape(m[2].str()));
    }
    std::vector<std::string> table;
    for (const RegisterInfo& r : kRegisters) table.emplace_back(r.prefix);
    EXPECT_EQ(prefixes, table);
}

} // namespace
} // namespace brv
