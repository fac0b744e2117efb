/*
 * Builds simulated bureau replies from the text of a request. BureauReply tests how the request
 * begins and passes it to the maker of a decode, DTEC or credit report, or else writes a short
 * acknowledgement. The makers seed a Draw with part of the request, gather lines in a Report, go
 * on adding made-up lines while it is below the configured length, and let Text add title, line
 * ends and control characters. What a Draw yields depends on the draws before it, so inserting one
 * changes the rest of that report.
 */
#include "sim/reports.hpp"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/base/printf_text.hpp"

namespace krx::sim {
namespace {

constexpr char kCtrlQ = 17;

const char* const kLenders[] = {"FIRST NATIONAL BANK",  "CITY SAVINGS AND LOAN", "MAIN STREET FURNITURE",
                                "ALLIED DEPT STORE",    "VALLEY AUTO FINANCE",   "NORTHERN OIL CO",
                                "MIDLAND CREDIT UNION", "SUPERIOR APPLIANCE",    "HOMETOWN MORTGAGE CO",
                                "EAGLE CARD SERVICES"};
const char* const kKinds[] = {"INSTAL", "REVOLV", "MORTG", "OPEN"};
// CURRENT holds two of the five places, so it is drawn about twice as often as any other status.
const char* const kStatus[] = {"PAYS AS AGREED", "CURRENT", "30 DAYS LATE 1X", "PAID IN FULL", "CURRENT"};
const char* const kLast[] = {"JONES", "MILLER", "GARCIA", "BROWN", "DAVIS", "WILSON", "MOORE", "TAYLOR"};
const char* const kFirst[] = {"ROBERT", "MARY", "JAMES", "LINDA", "MICHAEL", "SUSAN", "DAVID", "KAREN"};
const char* const kStreets[] = {"ELM ST", "OAK AVE", "MAPLE DR", "PINE RD", "CEDAR LN", "LAKE SHORE BLVD"};
const char* const kCities[] = {"DAYTON OH 45402", "SPRINGFIELD IL 62701", "TOLEDO OH 43604",
                               "PEORIA IL 61602", "AKRON OH 44308",       "MADISON WI 53703"};

// Numbers drawn from the request itself, so that one consumer always gets the same report.
class Draw {
  public:
    // Folds the key into the state as the FNV-1a hash does: XOR the byte, then multiply modulo
    // 2^32. The cast keeps characters above 127 from being sign-extended where char is signed.
    explicit Draw(const std::string& key) {
        for (char c : key) m_state = (m_state ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    // Advances a linear congruential generator and returns a number from 0 to below - 1; below
    // must not be 0. The lowest bits of such a generator repeat after a few steps, so the shift
    // drops eight of them before the remainder is taken.
    uint32_t Next(uint32_t below) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % below;
    }
    template <size_t N>
    const char* Pick(const char* const (&table)[N]) {
        return table[Next(static_cast<uint32_t>(N))];
    }

  private:
    uint32_t m_state = 2166136261u;
};

// Gives one more field than there are separators, so even empty text yields one element and
// callers may read element 0 unchecked. "A,,B" gives "A", "" and "B": empty fields keep their
// place, which CreditReport needs because it picks fields by position.
std::vector<std::string> Split(const std::string& text, char sep) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == sep)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

// Values joined by blanks, empty ones left out.
std::string Joined(const std::vector<std::string>& values, std::initializer_list<size_t> which) {
    std::string out;
    for (size_t i : which) {
        // An index past the end is skipped like an empty value, so a request with fewer fields
        // needs no padding.
        if (i >= values.size() || values[i].empty()) continue;
        if (!out.empty()) out += ' ';
        out += values[i];
    }
    return out;
}

// The report's lines, padded to the length asked for, with the control characters asked for, as
// the bureau sends them: CR LF after each line, CTRL-Q at the end.
class Report {
  public:
    explicit Report(const Config& config) : m_config(config) {}
    void Line(std::string text) { m_lines.push_back(std::move(text)); }
    // Counts the body lines with their CR LF, but not the title, form feeds or end mark: lines of
    // 10 and 20 characters give 34.
    size_t size() const {
        size_t n = 0;
        for (const auto& l : m_lines) n += l.size() + 2;
        return n;
    }
    bool Short() const { return size() < m_config.reply_min_chars; }
    std::string Text(const std::string& title) const {
        std::string out = "\r\n";
        // The explicit length of 2 keeps the NUL, at which a plain C string would end.
        out += m_config.reply_controls ? "\a\x1b[1m" + title + "\x1b[0m\r\n" + std::string("\0\x7f", 2)
                                       : title + "\r\n";
        for (size_t i = 0; i < m_lines.size(); ++i) {
            if (m_config.reply_form_feeds && i % 20 == 0) out += '\f';
            out += m_lines[i] + "\r\n";
        }
        if (m_config.reply_end_mark) out += kCtrlQ;
        return out;
    }

  private:
    const Config& m_config;
    std::vector<std::string> m_lines;
};

std::string PersonLine(Draw& draw, int n) {
    return Format("%d. %-20s %u %s, %s  REPORTED %02u/%02u", n,
                  (std::string(draw.Pick(kLast)) + ", " + draw.Pick(kFirst)).c_str(), 100 + draw.Next(900),
                  draw.Pick(kStreets), draw.Pick(kCities), 1 + draw.Next(12), 75 + draw.Next(15));
}

std::string CreditReport(const std::vector<std::string>& lines, const Config& config) {
    std::vector<std::string> name, current, former, employment, id;
    std::string address_kind = "CURRENT ADDRESS", former_kind = "FORMER ADDRESS";
    bool joint = false;
    for (const auto& line : lines) {
        // IsCreditTag has matched a three-character tag, so the line is long enough; on a shorter
        // one substr(3) would throw.
        std::string tag = line.substr(0, 3), rest = line.substr(3);
        if (!rest.empty() && rest.back() == '.') rest.pop_back();
        std::vector<std::string> values = Split(rest, ',');
        if (tag == "NM-" || tag == "NJ-") {
            name = values;
            joint = tag == "NJ-";
        } else if (tag == "CA-") {
            current = values;
        } else if (tag == "MA-") {
            // Spreads four fields over the six places of a street address, so that the address
            // lambda below serves both: MA-BOX 12,DAYTON,OH,45402. fills places 1, 3, 4 and 5 and
            // prints as BOX 12, DAYTON OH 45402.
            current = {"",
                       values[0],
                       "",
                       values.size() > 1 ? values[1] : "",
                       values.size() > 2 ? values[2] : "",
                       values.size() > 3 ? values[3] : ""};
            address_kind = "MAILING ADDRESS";
        } else if (tag == "FA-") {
            former = values;
        } else if (tag == "MP-") {
            former = {"",
                      values[0],
                      "",
                      values.size() > 1 ? values[1] : "",
                      values.size() > 2 ? values[2] : "",
                      values.size() > 3 ? values[3] : ""};
            former_kind = "FORMER MAILING ADDRESS";
        } else if (tag == "ES-") {
            employment = values;
        } else if (tag == "ID-") {
            id = values;
        }
    }
    auto address = [](const std::vector<std::string>& a) {
        std::string street = Joined(a, {0, 1, 2}), place = Joined(a, {3, 4, 5});
        return street.empty() ? place : place.empty() ? street : street + ", " + place;
    };

    // Address and employment take no part in the seed, so requests that differ just there draw
    // from the same sequence.
    Draw draw(Joined(name, {0, 1, 2, 3}) + Joined(id, {0}));
    Report report(config);
    report.Line(joint ? "JOINT INQUIRY" : "INDIVIDUAL INQUIRY");
    std::string last = name.empty() ? "" : name[0];
    std::string given = Joined(name, {1, 2, 3});
    report.Line("CONSUMER: " + (last.empty() ? given : given.empty() ? last : last + ", " + given));
    if (joint && !Joined(name, {4, 5}).empty())
        report.Line("JOINT APPLICANT: " + last + ", " + Joined(name, {4, 5}));
    if (!current.empty()) report.Line(address_kind + ": " + address(current));
    if (!former.empty()) report.Line(former_kind + ": " + address(former));
    if (!employment.empty()) report.Line("EMPLOYMENT: " + Joined(employment, {0, 1}));
    report.Line("IDENTIFICATION SENT: " + Joined(id, {0, 1, 2, 3}));
    report.Line(Format("IN FILE SINCE %02u/%02u", 1 + draw.Next(12), 70 + draw.Next(15)));
    report.Line("TRADE LINES:");
    report.Line("SUBSCRIBER            TYPE    OPENED  HIGH CREDIT  BALANCE  STATUS");
    uint32_t trades = 3 + draw.Next(3);
    // Three to five trade lines, then more until the minimum length is reached; the lines added
    // after the loop come on top of it.
    for (uint32_t i = 0; i < trades || report.Short(); ++i) {
        // A multiple of 100 from 200 to 9900. It is never 0, so it can also serve as the limit for
        // the balance, which stays below it.
        uint32_t high = 200 + draw.Next(98) * 100;
        report.Line(Format("%-21s %-7s %02u/%02u  $%10u  $%6u  %s", draw.Pick(kLenders), draw.Pick(kKinds),
                           1 + draw.Next(12), 75 + draw.Next(12), high, draw.Next(high), draw.Pick(kStatus)));
    }
    report.Line(Format("INQUIRIES IN THE LAST 90 DAYS: %u", draw.Next(4)));
    report.Line("END OF REPORT");
    return report.Text("CONSUMER CREDIT REPORT");
}

std::string DtecReport(const std::string& number, const Config& config) {
    Draw draw(number);
    Report report(config);
    report.Line("SOCIAL SECURITY NUMBER " + number);
    report.Line("NAMES AND ADDRESSES REPORTED FOR THIS NUMBER:");
    uint32_t found = 1 + draw.Next(3);
    for (uint32_t i = 1; i <= found || report.Short(); ++i)
        report.Line(PersonLine(draw, static_cast<int>(i)));
    report.Line("END OF DTEC REPORT");
    return report.Text("DTEC SEARCH");
}

std::string DecodeReport(const std::string& code, const Config& config) {
    Draw draw(code);
    Report report(config);
    report.Line("SUBSCRIBER CODE " + code);
    report.Line(std::string("NAME: ") + draw.Pick(kLenders));
    report.Line(Format("ADDRESS: %u %s, %s", 100 + draw.Next(900), draw.Pick(kStreets), draw.Pick(kCities)));
    report.Line(Format("PHONE: 555-%04u", draw.Next(10000)));
    while (report.Short())
        report.Line(
            Format("BRANCH: %u %s, %s", 100 + draw.Next(900), draw.Pick(kStreets), draw.Pick(kCities)));
    report.Line("END OF DECODE");
    return report.Text("SUBSCRIBER DECODE");
}

bool IsCreditTag(const std::string& line) {
    static const char* const tags[] = {"NM-", "NJ-", "CA-", "MA-", "FA-", "MP-", "ES-", "ID-"};
    for (const char* t : tags)
        if (line.rfind(t, 0) == 0) return true;
    return false;
}

// The text between a tag and the request's full stop.
std::string Value(const std::string& request, size_t tag) {
    std::string v = request.substr(tag);
    if (!v.empty() && v.back() == '.') v.pop_back();
    return v;
}

}  // namespace

std::string BureauReply(const std::string& request, const Config& config) {
    if (request == "ARDT.") return config.decode_opening_text;
    // Must come before the prefix test below, which would otherwise decode END as a subscriber
    // code.
    if (request == "ARDT-END.") return "";
    if (request.rfind("ARDT-", 0) == 0) return DecodeReport(Value(request, 5), config);
    if (request.rfind("DTEC-", 0) == 0) return DtecReport(Value(request, 5), config);
    std::vector<std::string> lines;
    for (auto& line : Split(request, '\r')) {
        // Splitting at CR leaves the LF of a CR LF pair at the start of the next line, where it
        // would hide the tag.
        if (!line.empty() && line[0] == '\n') line.erase(0, 1);
        if (IsCreditTag(line)) lines.push_back(line);
    }
    if (!lines.empty()) return CreditReport(lines, config);
    std::string first = request.substr(0, request.find('\r'));
    std::string reply = "\r\nREQUEST RECEIVED: " + first + "\r\nEND OF REPLY\r\n";
    if (config.reply_end_mark) reply += kCtrlQ;
    return reply;
}

}  // namespace krx::sim
