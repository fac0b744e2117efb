/*
 * Draws the random calls of the soak and judges how each one ended. DrawCall picks a kind, a fault
 * and the simulator settings that bring the fault about; the soak then runs the call, collecting a
 * bit mask of the watched texts. Verdict compares that mask with what Expect derives from the same
 * plan. The masks tie the two sides together: bit i stands for kWatchedTexts[i], so the constants
 * below must follow the order of that array.
 */
#include "tests/reliability/soak_plan.hpp"

namespace krx::test {
namespace {

// Bits of the watched texts (kWatchedTexts), one per text.
constexpr unsigned kHangUp = 1u << 0;
constexpr unsigned kNoConnection = 1u << 1;
constexpr unsigned kNoModem = 1u << 2;
constexpr unsigned kNoResponse = 1u << 3;
constexpr unsigned kNotAccepted = 1u << 4;
constexpr unsigned kLoginFailed = 1u << 5;
constexpr unsigned kCarrierLost = 1u << 6;
constexpr unsigned kLostUnexpectedly = 1u << 7;
constexpr unsigned kArdtFailed = 1u << 8;
constexpr unsigned kPrinterNotReady = 1u << 9;
// Texts 11 to 13 of kWatchedTexts have no constant here: no Expected allows them, so Verdict
// reports them whenever they are seen.
constexpr unsigned kKeyPressed = 1u << 10;

// clang-format off
const char* const kFaultNames[] = {
    "no fault", "busy once", "busy", "no answer", "silent modem", "modem off", "no sign-on",
    "one log-in rejected", "log-ins rejected", "carrier lost in a reply", "slow bursts", "parity bits",
    "long replies", "no end mark", "printer off", "printer fails", "key pressed", "F10", "unplugged"};
// clang-format on
static_assert(sizeof(kFaultNames) / sizeof(kFaultNames[0]) == static_cast<size_t>(Fault::Count));

double Uniform(std::mt19937& rng, double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(rng);
}

// A bit in none of the three masks is forbidden, so a fault that may show an extra message must
// list it in may.
struct Expected {
    unsigned required = 0;
    // At least one of these, when any.
    unsigned one_of = 0;
    // Seen or not.
    unsigned may = 0;
    // The error number of the online failure, 0 for none.
    int error = 0;
};

// Reads decode_first, which the soak sets only when the call starts, so a plan fresh from DrawCall
// can give the wrong answer for DropInReply.
Expected Expect(const CallPlan& plan) {
    switch (plan.fault) {
        case Fault::BusyAlways:
        case Fault::NoAnswer:
            return {kNoConnection | kHangUp};
        case Fault::Silent:
        case Fault::Dead:
            return {kNoModem};
        case Fault::NoSignOn:
            return {kNoResponse | kHangUp};
        case Fault::RejectOnce:
            return {kLoginFailed | kHangUp};
        case Fault::RejectAll:
            return {kNotAccepted | kLoginFailed | kHangUp};
        case Fault::DropInReply:
            return {(plan.decode_first ? kArdtFailed : kCarrierLost) | kHangUp};
        case Fault::PrinterOffline:
            return {kPrinterNotReady | kHangUp};
        case Fault::PrinterFails:
            // The hang-up text is not allowed here, and the 25 is compared with the trace line in
            // Verdict.
            return {kLostUnexpectedly, 0, 0, 25};
        case Fault::KeyPressed:
            return {kKeyPressed | kHangUp};
        // Where the call stands when the adapter goes decides the message: the modem check, the
        // dialling or the call on line.
        case Fault::Unplugged:
            return {0, kNoModem | kNoConnection | kLostUnexpectedly, kHangUp, 57};
        default:
            return {kHangUp};
    }
}

std::string Seen(unsigned seen) {
    std::string out;
    for (size_t i = 0; i < kWatchedTexts.size(); ++i)
        if (seen & (1u << i)) out += std::string(out.empty() ? "" : ", ") + "\"" + kWatchedTexts[i] + "\"";
    return out.empty() ? "nothing" : out;
}

}  // namespace

// Everything random comes from rng in a fixed order, so a seed repeats its calls with the same
// standard library. Adding, removing or moving a draw changes the rest of that call and the calls
// after it.
CallPlan DrawCall(std::mt19937& rng) {
    static const char* const kKinds[] = {"CREDIT", "DECODE", "SOCSEC", "ALL"};
    CallPlan plan;
    plan.kind = kKinds[std::uniform_int_distribution<int>(0, 3)(rng)];
    // A quarter of the calls go without a fault.
    int f = std::uniform_int_distribution<int>(0, 4 * static_cast<int>(Fault::Count) / 3)(rng);
    // With Count at 19, f runs from 0 to 25; 19 to 25 become None, as 0 already is, so 8 of the 26
    // values give a call without a fault.
    plan.fault = f < static_cast<int>(Fault::Count) ? static_cast<Fault>(f) : Fault::None;
    plan.reload = std::uniform_int_distribution<int>(0, 9)(rng) == 0;

    sim::Config& c = plan.config;
    c.member = "1234567";
    c.security_code = "4321";
    c.connect_delay = Uniform(rng, 2, 12);
    switch (plan.fault) {
        case Fault::BusyOnce:
            c.dial_results = {sim::DialResult::Busy};
            break;
        case Fault::BusyAlways:
            c.dial_results = {sim::DialResult::Busy, sim::DialResult::Busy};
            break;
        case Fault::NoAnswer:
            c.dial_results = {sim::DialResult::NoAnswer, sim::DialResult::NoCarrier};
            break;
        case Fault::Silent:
            c.silent = true;
            break;
        case Fault::Dead:
            c.dead = true;
            break;
        case Fault::NoSignOn:
            c.ignore_wakeups = -1;
            break;
        case Fault::RejectOnce:
            c.reject_logins = 1;
            break;
        case Fault::RejectAll:
            c.reject_logins = 3;
            break;  // attempts + 1
        case Fault::DropInReply:
            c.drop_in_reply = std::uniform_int_distribution<int>(0, 19)(rng);
            break;
        case Fault::SlowBursts:
            c.burst_chars = std::uniform_int_distribution<int>(16, 40)(rng);
            c.burst_pause = Uniform(rng, 0.2, 1.0);
            break;
        case Fault::Parity:
            c.parity_bit = true;
            break;
        case Fault::LongReplies:
            c.reply_min_chars = static_cast<size_t>(std::uniform_int_distribution<int>(1000, 6000)(rng));
            c.reply_form_feeds = true;
            c.reply_controls = true;
            break;
        case Fault::NoEndMark:
            c.reply_end_mark = false;
            break;
        // Within the first 20 seconds, when every call is still under way (the modem check alone
        // takes 10.5).
        case Fault::KeyPressed:
        case Fault::OperatorF10:
            // Counted from the start of the call: the soak adds its clock's time then.
            plan.at = Uniform(rng, 2, 20);
            break;
        case Fault::Unplugged:
            plan.at = Uniform(rng, 1, 30);
            break;
        // The two printer faults change nothing in the config; the soak sets them on its printers
        // when the call starts.
        default:
            break;
    }
    return plan;
}

// The soak also uses this text as the key of its tally, so two faults with the same name would be
// counted as one. The fault must be below Count, or the index runs past the names.
std::string Describe(const CallPlan& plan) {
    return plan.kind + ", " + kFaultNames[static_cast<int>(plan.fault)];
}

// False means only that the soak does not insist on a request at the bureau, not that none may
// arrive: an unplugging late in the call can come after one.
bool ReachesTheRequests(const CallPlan& plan) {
    switch (plan.fault) {
        case Fault::None:
        case Fault::BusyOnce:
        case Fault::RejectOnce:
        case Fault::DropInReply:
        case Fault::SlowBursts:
        case Fault::Parity:
        case Fault::LongReplies:
        case Fault::NoEndMark:
        case Fault::PrinterOffline:
        case Fault::KeyPressed:
            return true;
        default:
            return false;
    }
}

std::string Verdict(const CallPlan& plan, unsigned seen, const std::string& error_trace) {
    Expected e = Expect(plan);
    unsigned allowed = e.required | e.one_of | e.may;
    std::string problem;
    // A later check overwrites the finding of an earlier one. For BusyAlways, seeing texts 0 and 2
    // (mask 5, required 3) first gives a missing message, then ends as a message the fault does
    // not call for.
    if ((seen & e.required) != e.required) problem = "a message is missing";
    if (e.one_of && !(seen & e.one_of)) problem = "none of the messages of its fault";
    if (seen & ~allowed) problem = "a message its fault does not call for";
    // An unplugging during the modem check or the dialling shows another text, so the number is
    // checked only when the online failure was seen.
    if (problem.empty() && e.error && (seen & kLostUnexpectedly)) {
        // The space at the end keeps 25 from matching a longer number such as 255. An empty trace
        // fails the comparison too.
        std::string trace = "!!ERROR TRAP -- ERR= " + std::to_string(e.error) + " ";
        if (error_trace.rfind(trace, 0) != 0) problem = "the wrong error number: " + error_trace;
    }
    return problem.empty() ? "" : problem + "; seen: " + Seen(seen);
}

}  // namespace krx::test
