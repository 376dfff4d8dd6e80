// Every register reported with values at and beyond its range, by two units
// that disagree, through every page of the settings surface: nothing breaks
// and nothing is written back except the "*" line a PCH0 report asks for.
#include "control/image_page.h"
#include "control/output_controls.h"
#include "tests/control/desk_fixture.h"

#include <QTabWidget>

namespace brv {
namespace {

using test::DeskTest;

TEST_F(DeskTest, ExtremeAndDisagreeingReportsOfEveryRegisterBreakNoPage) {
    const std::uint32_t values[] = {0, 1, 12, 32, 40, 255, 256, 65535, 4294967295u};
    for (std::uint32_t address : {0u, 5u, 21u, 22u, 4294967295u}) {
        report(1, "PCH" + std::to_string(address));
        report(2, "PCH" + std::to_string(address == 0 ? 1 : 0));
        for (std::size_t r = 0; r < kRegisterCount; ++r) {
            const auto& info = kRegisters[r];
            if (info.name == "DEV" || info.name == "QUERYALL" || info.name == "PCHAN") continue;
            for (std::uint32_t v : values) {
                report(1, std::string(info.prefix) + std::to_string(v));
                report(2, std::string(info.prefix) + std::to_string(v / 2));
            }
        }
    }
    // Only the measurement requests of PCH0 reports went out.
    for (int n : {1, 2}) {
        const std::string sent = sentTo(n);
        std::string rest = sent;
        for (auto p = rest.find("*\r\n"); p != std::string::npos; p = rest.find("*\r\n")) rest.erase(p, 3);
        EXPECT_EQ(rest, "") << "unit " << n;
    }
    // The last reports disagree: the pages show it.
    EXPECT_EQ(surface->imageMainPage()->barLabel(Reg::BRGTM)->text(), "Brightness.");
    EXPECT_EQ(surface->outputControls()->formatStatus()->text(), "");
    EXPECT_EQ(textColour(surface->outputControls()->formatStatus()), kMixed);
}

} // namespace
} // namespace brv
