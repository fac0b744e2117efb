// The bytes a terminal sends for its keys, as the PC's keys (keyboard.hpp). One decoder for every
// terminal, whatever TERM says: it knows the common encodings of the keys the programs use (the
// xterm, vt220/PuTTY, rxvt and Linux console forms of the cursor keys, Home, End, Insert, Delete,
// PgUp, PgDn and F1-F12, with or without a modifier), and takes a terminal's own encodings from its
// terminfo entry on top. A sequence it does not know is swallowed whole, up to its final byte, and
// arrives as key::kUnknown: no part of an escape sequence is ever typed as characters.
//
// Bytes: Backspace is 8 or 127 (127 is Delete where the terminal's entry says its Delete key sends
// it), Enter is CR or LF, 0 is CTRL-@. Text arrives in UTF-8 (or Latin-1 for a terminal that is not
// UTF-8) and becomes CP437 codes; characters the PC cannot show are dropped.
//
// Time: a lone ESC could be the Esc key or the start of a sequence. The decoder holds it, and the
// caller calls Expire() once the terminal has sent nothing more for the escape delay; then a lone
// ESC is the Esc key and a sequence cut off midway an unknown key. A read that ends inside a
// sequence is held the same way, so a sequence split across reads is still one key. ESC and a
// printable character that come before then and begin no sequence (ESC [, ESC O) are one key, Alt
// and that character (key::Alt), as most terminals send Alt+x: never Esc and a typed x.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace krx {

class KeyDecoder {
  public:
    explicit KeyDecoder(bool utf8 = true) : m_utf8(utf8) {}

    // A terminal's own encoding of a key (from its terminfo entry), recognised beside the common
    // ones and taking precedence over them. Only sequences that begin with ESC are taken, and 127
    // for Delete.
    void Add(std::string_view bytes, const std::string& key);

    // Decodes what the terminal sent; each complete key is appended to keys.
    void Feed(std::string_view bytes, std::vector<std::string>& keys);
    // Bytes are held that may be the start of a longer sequence (or of a UTF-8 character).
    bool Holding() const { return !m_held.empty(); }
    // The terminal sent nothing more for the escape delay: the held bytes are taken as they stand.
    void Expire(std::vector<std::string>& keys);

  private:
    struct Match {
        // Key: a key of length bytes. Skip: length bytes that are no key. Incomplete: more bytes are
        // needed. Overlong: a sequence too long to hold; its start goes out as an unknown key.
        enum class Kind { Key, Skip, Incomplete, Overlong } kind;
        size_t length = 0;
        std::string key;
    };
    Match Decode(std::string_view s) const;
    Match DecodeEscape(std::string_view s) const;
    Match DecodeText(std::string_view s) const;

    bool m_utf8;
    bool m_delete_is_127 = false;
    std::map<std::string, std::string> m_own;
    std::string m_held;
    // Inside an overlong sequence whose start went out as an unknown key: the rest is dropped up to
    // its final byte.
    bool m_swallowing = false;
};

}  // namespace krx
