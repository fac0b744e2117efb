// The calls of the soak: the kinds, the faults a call can meet, what the simulated modem and
// bureau are set to for each, and the messages each fault must end the call with.
#pragma once
#include <array>
#include <random>
#include <string>

#include "sim/config.hpp"

namespace krx::test {

enum class Fault {
    None,
    BusyOnce,        // the first dial attempt finds the line busy
    BusyAlways,      // every dial attempt does
    NoAnswer,        // the bureau's modem does not answer
    Silent,          // the modem gives neither echo nor result codes
    Dead,            // the modem is off: clear-to-send and data-set-ready down
    NoSignOn,        // the bureau never shows its sign-on prompt
    RejectOnce,      // the first log-in is rejected
    RejectAll,       // every log-in is
    DropInReply,     // the carrier drops in the first reply
    SlowBursts,      // the line pauses after every few characters
    Parity,          // every character carries the eighth bit
    LongReplies,     // long reports with form feeds and other control characters
    NoEndMark,       // replies end without CTRL-Q
    PrinterOffline,  // the printer is off for the first seconds of the call
    PrinterFails,    // the printer stops after its test line
    KeyPressed,      // the operator presses a letter during the call
    OperatorF10,     // the operator ends the call with F10
    Unplugged,       // the serial adapter is pulled out during the call
    Count
};

struct CallPlan {
    std::string kind = "CREDIT";
    Fault fault = Fault::None;
    sim::Config config;
    // Seconds after the start of the call of a key or an unplugging.
    double at = 0;
    // The tables are dropped before the call, so that it reads the request files again.
    bool reload = false;
    // The first reply of the call is the decode opening's (set when the call starts).
    bool decode_first = false;
};

CallPlan DrawCall(std::mt19937& rng);
std::string Describe(const CallPlan& plan);

// The texts watched on the progress row and the status line; bit i of a seen mask is text i.
inline constexpr std::array<const char*, 14> kWatchedTexts = {
    "Terminating Connection",
    "No connection could be established with the bureau",
    "Modem is not connected properly or is not on",
    "The credit bureau has not responded to the call",
    "Bureau did not accept log-in information",
    "Login Failed: ",
    "Connection has been lost",
    "Connection was lost unexpectedly; error #",
    "ARDT Request Failed",
    "Your printer is not ready; Please prepare it",
    "A key was pressed; if you wish to exit, press F9 or F10",
    "Could not open 1;Check configuration",
    "There is No data to Send",
    "Only F9 and F10 are valid here",
};

// The call's fault lets it go through to its requests.
bool ReachesTheRequests(const CallPlan& plan);

// "" when the texts seen during the call are those its fault calls for, else what is wrong. The
// error number of an online failure is checked on the trace line it leaves.
std::string Verdict(const CallPlan& plan, unsigned seen, const std::string& error_trace);

}  // namespace krx::test
