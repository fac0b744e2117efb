#include "access/credit_request.hpp"

#include <initializer_list>
#include <string>

#include "requests/request_files.hpp"

namespace krx {
namespace {

// Text after the first comma of a street field belongs in front of its unit field.
void SplitStreet(std::string& street, std::string& unit) {
    size_t comma = street.find(',');
    if (comma == std::string::npos) return;
    if (comma + 1 < street.size()) unit = street.substr(comma + 1) + unit;
    street.erase(comma);
}

// A line whose values are all empty is not sent; otherwise its trailing empty values go and it
// ends with a full stop. Empty values in front keep their commas: the bureau reads by position.
void Finish(std::string& line) {
    size_t body = line.find_first_not_of(',', 3);
    if (body == std::string::npos) {
        line.clear();
        return;
    }
    while (line.back() == ',') line.pop_back();
    line += '.';
}

}  // namespace

void BuildCreditRequest(const SharedState& G, int r, Segments& SEGMENT) {
    // A copy: the comma split of the street fields must not reach the table. A control character
    // in a field would end the request or the call early on the line; it is left out.
    auto f = G.CLIENT[static_cast<size_t>(r)];
    for (auto& value : f) StripControls(value);
    SplitStreet(f[14], f[15]);
    SplitStreet(f[21], f[22]);
    for (int k : {14, 15, 21, 22}) Trim(f[k]);

    auto values = [&](std::initializer_list<int> fields) {
        std::string out;
        for (int k : fields) out += f[k] + ",";
        return out;
    };
    bool joint = f[27] == "J";
    SEGMENT[1] = (joint || f[27] == "j" ? "NJ-" : "NM-") + values({1, 2, 3, 4});
    if (joint) SEGMENT[1] += f[8] + "," + f[9];
    SEGMENT[2] = f[19] == "Y" || f[19] == "y" ? "MA-" + values({14, 16, 17, 18})
                                              : "CA-" + values({13, 14, 15, 16, 17, 18});
    SEGMENT[3] = f[26] == "Y" || f[26] == "y" ? "MP-" + values({21, 23, 24, 25})
                                              : "FA-" + values({20, 21, 22, 23, 24, 25});
    SEGMENT[4] = "ES-" + f[11] + "," + f[12];

    std::string& id = SEGMENT[5];
    id = "ID-";
    if (!f[5].empty()) id += "SSS-" + f[5];
    if (!f[6].empty())
        id += ",BDS-" + f[6];
    else if (!f[7].empty())
        id += ",AGE-" + f[7];
    if (joint && !f[10].empty()) id += ",SSO-" + f[10];
    if (id.starts_with("ID-,")) id.erase(3, 1);

    for (int k = 1; k <= 5; ++k) Finish(SEGMENT[k]);
}

bool HasCreditRequests(const SharedState& G) {
    Segments SEGMENT;
    for (int r = 1; r <= PostedClients(G); ++r) {
        BuildCreditRequest(G, r, SEGMENT);
        for (int k = 1; k <= 5; ++k)
            if (!SEGMENT[k].empty()) return true;
    }
    return false;
}

}  // namespace krx
