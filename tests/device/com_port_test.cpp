#include "device/com_error.h"
#include "device/com_port.h"
#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <sys/ioctl.h>

namespace brv {
namespace {

const std::string kIllegal = "Illegal terminator string.\rformat : #<asciicode>#<asciicode>#<...>\rexample: #13#10";
const std::string kEmpty = "Terminator string cannot be empty!";

class ComPortTest : public ::testing::Test {
protected:
    VirtualEventLoop loop;
    TComPort port{loop};
};

TEST_F(ComPortTest, StartsClosedWithTheDefaultLine) {
    EXPECT_EQ(port.Port(), "");
    EXPECT_FALSE(port.Opened());
    EXPECT_EQ(port.Baud(), 9600u);
    EXPECT_EQ(port.DataBits(), 8);
    EXPECT_EQ(port.Parity(), TParity::ptNONE);
    EXPECT_EQ(port.StopBits(), TStopBit::sbONE);
    EXPECT_EQ(port.WinQSizeIn(), 8192u);
    EXPECT_EQ(port.WinQSizeOut(), 8192u);
    EXPECT_EQ(port.ReceiveMode(), TReceiveMode::rmTERM);
    EXPECT_EQ(port.Terminator(), "#13#10");
}

TEST_F(ComPortTest, TerminatorTextForm) {
    struct Case {
        std::string text;
        std::string reads;                // Terminator() afterwards
        std::optional<std::string> error; // message raised
    };
    const Case cases[] = {
        {"#13#10", "#13#10", std::nullopt},
        {"#65", "#65", std::nullopt},
        {"#0", "#0", std::nullopt},
        {"#255#1", "#255#1", std::nullopt},
        {"#10#13#10", "#10#13#10", std::nullopt},
        {"#x", "#13#10", kIllegal},
        {"#13#x", "#13#10", kIllegal},
        {"#13#", "#13#10", kIllegal},
        {"#13##10", "#13#10", kIllegal},
        {"#256", "#13#10", kIllegal},
        {"#-1", "#13#10", kIllegal},
        {"# 13", "#13#10", kIllegal},
        {"#", "#13#10", kEmpty},
        {"", "#13#10", kEmpty},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        // Start from another terminator, so that "back to CR LF" is seen.
        port.setTerminator("#65");
        if (c.error) {
            try {
                port.setTerminator(c.text);
                ADD_FAILURE() << "no error raised";
            } catch (const EComError& e) {
                EXPECT_EQ(e.what(), *c.error);
            }
        } else {
            EXPECT_NO_THROW(port.setTerminator(c.text));
        }
        EXPECT_EQ(port.Terminator(), c.reads);
    }
}

TEST_F(ComPortTest, ClosedPortStoresLineParametersAndRefusesOnesTheLineCannotRun) {
    port.setPort("COM5");
    port.setBaud(19200);
    port.setDataBits(7);
    port.setParity(TParity::ptEVEN);
    port.setStopBits(TStopBit::snTWO);
    EXPECT_EQ(port.Port(), "COM5");
    EXPECT_EQ(port.Baud(), 19200u);
    EXPECT_EQ(port.DataBits(), 7);
    EXPECT_EQ(port.Parity(), TParity::ptEVEN);
    EXPECT_EQ(port.StopBits(), TStopBit::snTWO);
    EXPECT_FALSE(port.Opened());

    EXPECT_THROW(port.setBaud(12345), EComError);
    EXPECT_THROW(port.setBaud(0), EComError);
    EXPECT_EQ(port.Baud(), 19200u);
    EXPECT_THROW(port.setDataBits(9), EComError);
    EXPECT_THROW(port.setDataBits(4), EComError);
    EXPECT_EQ(port.DataBits(), 7);
}

TEST_F(ComPortTest, ClosedPortIgnoresSendAndClose) {
    int closes = 0;
    port.OnPortClose = [&](SerialPort&) { ++closes; };
    port.SendString("?");
    port.Close();
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(loop.runPosted(), 0);
}

TEST(ModemEvents, EachChangedLineGivesItsEvent) {
    struct Case {
        int before, after;
        unsigned events;
    };
    const Case cases[] = {
        {0, 0, 0u},
        {0, TIOCM_CTS, evCTS},
        {TIOCM_DSR, 0, evDSR},
        {0, TIOCM_CAR, evRLSD},
        {TIOCM_RNG, 0, evRING},
        {TIOCM_CTS | TIOCM_DSR, TIOCM_DSR | TIOCM_CAR, evCTS | evRLSD},
        // Lines we drive ourselves are not events.
        {0, TIOCM_DTR | TIOCM_RTS, 0u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.before << " -> " << c.after);
        EXPECT_EQ(modemEvents(c.before, c.after), c.events);
    }
}

} // namespace
} // namespace brv
