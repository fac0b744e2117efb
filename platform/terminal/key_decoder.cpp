#include "platform/terminal/key_decoder.hpp"

#include <array>
#include <cstdint>
#include <optional>

#include "platform/screen/cp437.hpp"
#include "platform/terminal/keyboard.hpp"

namespace krx {
namespace {

constexpr char kEscByte = '\x1b';
// A sequence longer than this is cut: its start goes out as an unknown key, the rest is dropped.
constexpr size_t kLongestSequence = 64;

enum class Named : uint8_t {
    Up,
    Down,
    Right,
    Left,
    Home,
    End,
    Center,
    Insert,
    Delete,
    PgUp,
    PgDn,
    BackTab,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12
};

// The PC's scan codes of a key alone and with Shift, Ctrl or Alt (0: the PC has none). Shift leaves
// the grey cursor keys as they are, as on the PC.
struct PcCodes {
    uint8_t plain, shift, ctrl, alt;
};
constexpr std::array<PcCodes, 24> kPcCodes = {{
    {72, 72, 141, 152},                                                                  // Up
    {80, 80, 145, 160},                                                                  // Down
    {77, 77, 116, 157},                                                                  // Right
    {75, 75, 115, 155},                                                                  // Left
    {71, 71, 119, 151},                                                                  // Home
    {79, 79, 117, 159},                                                                  // End
    {76, 76, 143, 0},                                                                    // Center (keypad 5)
    {82, 82, 146, 162},                                                                  // Insert
    {83, 83, 147, 163},                                                                  // Delete
    {73, 73, 132, 153},                                                                  // PgUp
    {81, 81, 118, 161},                                                                  // PgDn
    {15, 15, 148, 165},                                                                  // Shift-Tab
    {59, 84, 94, 104},    {60, 85, 95, 105},    {61, 86, 96, 106},  {62, 87, 97, 107},   // F1-F4
    {63, 88, 98, 108},    {64, 89, 99, 109},    {65, 90, 100, 110}, {66, 91, 101, 111},  // F5-F8
    {67, 92, 102, 112},   {68, 93, 103, 113},                                            // F9, F10
    {133, 135, 137, 139}, {134, 136, 138, 140},                                          // F11, F12
}};

// Modifier bits as xterm numbers them in a parameter (parameter = 1 + bits).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// Sequences ending in a letter: ESC [ letter and ESC O letter, with an optional modifier parameter
// (ESC [ 1 ; 5 H is Ctrl-Home). Intro '*' stands for both.
struct LetterKey {
    char intro;
    char final;
    Named key;
    int mods;
};
constexpr LetterKey kLetterKeys[] = {
    {'*', 'A', Named::Up, 0},
    {'*', 'B', Named::Down, 0},
    {'*', 'C', Named::Right, 0},
    {'*', 'D', Named::Left, 0},
    {'*', 'H', Named::Home, 0},
    {'*', 'F', Named::End, 0},
    {'*', 'E', Named::Center, 0},
    {'[', 'G', Named::Center, 0},
    {'*', 'P', Named::F1, 0},
    {'*', 'Q', Named::F2, 0},
    {'*', 'R', Named::F3, 0},
    {'*', 'S', Named::F4, 0},
    {'[', 'Z', Named::BackTab, 0},
    // rxvt: Shift-arrows as ESC [ a..d, Ctrl-arrows as ESC O a..d.
    {'[', 'a', Named::Up, kShift},
    {'[', 'b', Named::Down, kShift},
    {'[', 'c', Named::Right, kShift},
    {'[', 'd', Named::Left, kShift},
    {'O', 'a', Named::Up, kCtrl},
    {'O', 'b', Named::Down, kCtrl},
    {'O', 'c', Named::Right, kCtrl},
    {'O', 'd', Named::Left, kCtrl},
};

// ESC [ number ~ (xterm, vt220, PuTTY, rxvt, the Linux console). rxvt ends the same numbers in $
// for Shift, ^ for Ctrl and @ for both.
struct NumberKey {
    int number;
    Named key;
};
constexpr NumberKey kNumberKeys[] = {
    {1, Named::Home}, {2, Named::Insert}, {3, Named::Delete}, {4, Named::End},  {5, Named::PgUp},
    {6, Named::PgDn}, {7, Named::Home},   {8, Named::End},    {11, Named::F1},  {12, Named::F2},
    {13, Named::F3},  {14, Named::F4},    {15, Named::F5},    {17, Named::F6},  {18, Named::F7},
    {19, Named::F8},  {20, Named::F9},    {21, Named::F10},   {23, Named::F11}, {24, Named::F12},
};

// The Linux console's F1-F5: ESC [ [ A..E.
constexpr std::string_view kLinuxFunctionFinals = "ABCDE";

// The numeric keypad in application mode (ESC O p is 0): the characters its keys type.
constexpr std::string_view kKeypadFinals = "pqrstuvwxyjklmnoXM";
constexpr std::string_view kKeypadTyped = "0123456789*+,-./=\r";

std::string PcKey(Named named, int mods) {
    const PcCodes& codes = kPcCodes[static_cast<size_t>(named)];
    uint8_t scan = (mods & (kAlt | kMeta)) ? codes.alt
                   : (mods & kCtrl)        ? codes.ctrl
                   : (mods & kShift)       ? codes.shift
                                           : codes.plain;
    return scan == 0 ? key::kUnknown : key::Ext(scan);
}

bool IsFinal(char c) { return (c >= 0x40 && c <= 0x7E) || c == '$'; }
bool IsParameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediate(char c) { return c >= 0x20 && c <= 0x2F && c != '$'; }

// The parameters of a sequence: numbers separated by ";" (an empty one reads as 0).
struct Parameters {
    std::vector<int> numbers;
    bool plain = true;  // only digits and ";", no private marks or sub-parameters
};

Parameters ReadParameters(std::string_view text) {
    Parameters p;
    int n = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            n = std::min(n * 10 + (c - '0'), 9999);
        } else if (c == ';') {
            p.numbers.push_back(n);
            n = 0;
        } else {
            p.plain = false;
        }
    }
    if (!text.empty()) p.numbers.push_back(n);
    return p;
}

// The modifier bits of a parameter (0 and 1: none); nullopt for a number no terminal sends.
std::optional<int> Modifiers(int parameter) {
    if (parameter <= 1) return 0;
    if (parameter > 16) return std::nullopt;
    return parameter - 1;
}

// What an escape sequence stands for: a named key with modifiers, a typed character (the keypad),
// or nothing the PC has.
struct Meaning {
    std::optional<Named> named;
    int mods = 0;
    std::string typed;
};

Meaning LetterMeaning(char intro, char final, const Parameters& p) {
    // No parameter, a lone modifier (ESC O 5 P), or 1 and a modifier (ESC [ 1 ; 5 H).
    std::optional<int> mods = 0;
    if (p.numbers.size() == 1) mods = Modifiers(p.numbers[0]);
    if (p.numbers.size() == 2) mods = p.numbers[0] <= 1 ? Modifiers(p.numbers[1]) : std::nullopt;
    if (p.numbers.size() > 2 || !p.plain || !mods) return {};
    for (const auto& k : kLetterKeys)
        if (k.final == final && (k.intro == '*' || k.intro == intro)) return {k.key, *mods | k.mods, ""};
    size_t pad = intro == 'O' && *mods == 0 ? kKeypadFinals.find(final) : std::string_view::npos;
    if (pad != std::string_view::npos) return {std::nullopt, 0, std::string(1, kKeypadTyped[pad])};
    return {};
}

Meaning NumberMeaning(char final, const Parameters& p) {
    if (!p.plain || p.numbers.empty() || p.numbers.size() > 2) return {};
    int mods = final == '$' ? kShift : final == '^' ? kCtrl : final == '@' ? kCtrl | kShift : 0;
    if (p.numbers.size() == 2) {
        auto m = Modifiers(p.numbers[1]);
        if (!m) return {};
        mods |= *m;
    }
    for (const auto& k : kNumberKeys)
        if (k.number == p.numbers[0]) return {k.key, mods, ""};
    return {};
}

std::string KeyOf(const Meaning& m, int extra_mods) {
    if (m.named) return PcKey(*m.named, m.mods | extra_mods);
    if (!m.typed.empty() && extra_mods == 0) return m.typed;
    return key::kUnknown;
}

// A CSI (ESC [), SS3 (ESC O) or Linux console (ESC [ [) sequence at the start of s, which begins
// with ESC and the introducer.
struct Sequence {
    enum class Kind { Whole, Incomplete, Overlong, Broken } kind;
    size_t length = 0;  // Whole and Broken: the bytes it takes (Broken: without the byte that broke it)
    Meaning meaning;
};

Sequence ReadSequence(std::string_view s) {
    using Kind = Sequence::Kind;
    char intro = s[1];
    if (s.size() < 3) return {Kind::Incomplete, 0, {}};
    if (intro == '[' && s[2] == '[') {
        if (s.size() < 4) return {Kind::Incomplete, 0, {}};
        size_t f = kLinuxFunctionFinals.find(s[3]);
        if (f != std::string_view::npos)
            return {Kind::Whole, 4, {static_cast<Named>(static_cast<size_t>(Named::F1) + f), 0, ""}};
        if (IsFinal(s[3])) return {Kind::Whole, 4, {}};
        return {Kind::Broken, 3, {}};
    }
    size_t i = 2;
    while (i < s.size() && IsParameter(s[i])) ++i;
    size_t params_end = i;
    while (i < s.size() && IsIntermediate(s[i])) ++i;
    // Too long to be a key: the start goes out, the rest is dropped up to the final byte (the same
    // however the bytes were split into reads).
    if (i >= kLongestSequence) return {Kind::Overlong, kLongestSequence, {}};
    if (i >= s.size()) return {Kind::Incomplete, 0, {}};
    char final = s[i];
    if (!IsFinal(final)) return {Kind::Broken, i, {}};
    if (params_end != i) return {Kind::Whole, i + 1, {}};  // with intermediates: no key
    Parameters p = ReadParameters(s.substr(2, params_end - 2));
    bool numbered = intro == '[' && (final == '~' || final == '$' || final == '^' || final == '@');
    return {Kind::Whole, i + 1, numbered ? NumberMeaning(final, p) : LetterMeaning(intro, final, p)};
}

// The length of a UTF-8 character from its first byte (0: not a first byte).
size_t Utf8Length(unsigned char b) {
    if (b >= 0xC2 && b <= 0xDF) return 2;
    if (b >= 0xE0 && b <= 0xEF) return 3;
    if (b >= 0xF0 && b <= 0xF4) return 4;
    return 0;
}

}  // namespace

void KeyDecoder::Add(std::string_view bytes, const std::string& key) {
    if (bytes == "\x7f" && key == key::kDelete) m_delete_is_127 = true;
    if (bytes.size() >= 2 && bytes[0] == kEscByte) m_own[std::string(bytes)] = key;
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<std::string>& keys) {
    m_held.append(bytes);
    size_t at = 0;
    while (at < m_held.size()) {
        std::string_view rest(m_held.data() + at, m_held.size() - at);
        if (m_swallowing) {
            char c = rest[0];
            if (IsParameter(c) || IsIntermediate(c) || IsFinal(c)) {
                ++at;
                m_swallowing = !IsFinal(c);
                continue;
            }
            m_swallowing = false;
        }
        Match m = Decode(rest);
        if (m.kind == Match::Kind::Incomplete) break;
        if (m.kind == Match::Kind::Key || m.kind == Match::Kind::Overlong) keys.push_back(std::move(m.key));
        m_swallowing = m.kind == Match::Kind::Overlong;
        at += m.length;
    }
    m_held.erase(0, at);
}

void KeyDecoder::Expire(std::vector<std::string>& keys) {
    if (m_held.empty()) return;
    if (m_held[0] == kEscByte) {
        // ESC alone, or twice: the Esc key each time. Anything longer is a sequence cut off.
        if (m_held == "\x1b" || m_held == "\x1b\x1b")
            keys.insert(keys.end(), m_held.size(), key::kEsc);
        else
            keys.push_back(key::kUnknown);
    }
    // A UTF-8 character cut off is dropped.
    m_held.clear();
}

KeyDecoder::Match KeyDecoder::Decode(std::string_view s) const {
    if (s[0] == kEscByte) return DecodeEscape(s);
    return DecodeText(s);
}

KeyDecoder::Match KeyDecoder::DecodeText(std::string_view s) const {
    auto b = static_cast<unsigned char>(s[0]);
    switch (b) {
        case 0:
            return {Match::Kind::Key, 1, key::Ext(3)};  // CTRL-@: the PC gives it a scan code
        case 8:
            return {Match::Kind::Key, 1, key::kBackspace};
        case 127:
            return {Match::Kind::Key, 1, m_delete_is_127 ? key::kDelete : key::kBackspace};
        case '\n':
        case '\r':
            return {Match::Kind::Key, 1, key::kEnter};
        default:
            break;
    }
    if (b < 0x80) return {Match::Kind::Key, 1, std::string(1, static_cast<char>(b))};
    char32_t cp = b;
    size_t len = 1;
    if (m_utf8) {
        len = Utf8Length(b);
        if (len == 0) return {Match::Kind::Skip, 1, ""};
        if (s.size() < len) {
            for (size_t k = 1; k < s.size(); ++k)
                if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return {Match::Kind::Skip, k, ""};
            return {Match::Kind::Incomplete, 0, ""};
        }
        cp = b & (0x7F >> len);
        for (size_t k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[k]);
            if ((c & 0xC0) != 0x80) return {Match::Kind::Skip, k, ""};
            cp = (cp << 6) | (c & 0x3F);
        }
    }
    if (cp < 0xA0) return {Match::Kind::Skip, len, ""};  // C1 controls
    uint8_t code = UnicodeToCp437(cp);
    if (code == '?') return {Match::Kind::Skip, len, ""};  // not in the PC character set
    return {Match::Kind::Key, len, std::string(1, static_cast<char>(code))};
}

KeyDecoder::Match KeyDecoder::DecodeEscape(std::string_view s) const {
    // The terminal's own sequences first: a whole one, or the start of one.
    if (!m_own.empty()) {
        const std::string* found = nullptr;
        size_t found_len = 0;
        bool prefix = false;
        for (const auto& [seq, k] : m_own) {
            if (s.substr(0, seq.size()) == seq && seq.size() > found_len) {
                found = &k;
                found_len = seq.size();
            } else if (seq.size() > s.size() && seq.compare(0, s.size(), s) == 0) {
                prefix = true;
            }
        }
        if (found) return {Match::Kind::Key, found_len, *found};
        if (prefix) return {Match::Kind::Incomplete, 0, ""};
    }
    if (s.size() < 2) return {Match::Kind::Incomplete, 0, ""};
    // ESC before a sequence is Alt (rxvt, and terminals that send Alt as a leading ESC).
    bool alt = s[1] == kEscByte && s.size() >= 3 && (s[2] == '[' || s[2] == 'O');
    if (s[1] == kEscByte && s.size() < 3) return {Match::Kind::Incomplete, 0, ""};
    std::string_view body = alt ? s.substr(1) : s;
    // ESC and a printable character before the escape delay: Alt and that key, as urxvt, PuTTY and
    // the Linux console send it.
    if (!alt && s[1] >= 0x20 && s[1] <= 0x7e && s[1] != '[' && s[1] != 'O')
        return {Match::Kind::Key, 2, key::Alt(s[1])};
    // ESC and any other byte: the Esc key, then that byte as a key of its own.
    if (body[1] != '[' && body[1] != 'O') return {Match::Kind::Key, 1, key::kEsc};
    Sequence seq = ReadSequence(body);
    size_t extra = alt ? 1 : 0;
    switch (seq.kind) {
        case Sequence::Kind::Incomplete:
            return {Match::Kind::Incomplete, 0, ""};
        case Sequence::Kind::Overlong:
            return {Match::Kind::Overlong, seq.length + extra, key::kUnknown};
        case Sequence::Kind::Broken:
            return {Match::Kind::Key, seq.length + extra, key::kUnknown};
        case Sequence::Kind::Whole:
            break;
    }
    return {Match::Kind::Key, seq.length + extra, KeyOf(seq.meaning, alt ? kAlt : 0)};
}

}  // namespace krx
