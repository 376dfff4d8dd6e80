// The reply fuzzer's dictionary holds the reply prefix of every register,
// in table order: a register added to the table without its prefix in the
// dictionary fails here.
#include "device/command_table.h"

#include <gtest/gtest.h>

#include <fstream>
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
    // Entries prefix_NNN="value", NNN the register's index on three digits.
    const std::string key = "prefix_";
    std::vector<std::string> prefixes;
    std::string line;
    while (std::getline(dict, line)) {
        if (line.compare(0, key.size(), key) != 0) continue;
        const std::size_t equals = line.find("=\"");
        const std::size_t close = line.rfind('"');
        ASSERT_TRUE(equals != std::string::npos && close > equals + 1) << line;
        EXPECT_EQ(line.substr(key.size(), equals - key.size()), std::to_string(1000 + prefixes.size()).substr(1))
            << line;
        prefixes.push_back(unescape(line.substr(equals + 2, close - equals - 2)));
    }
    std::vector<std::string> table;
    for (const RegisterInfo& r : kRegisters) table.emplace_back(r.prefix);
    EXPECT_EQ(prefixes, table);
}

} // namespace
} // namespace brv
