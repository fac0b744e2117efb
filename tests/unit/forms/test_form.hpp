// A form with one field of every kind the engine knows, for the engine's own tests.
#pragma once
#include "forms/field_def.hpp"

namespace krx::test {

// The field numbers of the test form.
inline constexpr int kText = 1;        // C  UUUUU
inline constexpr int kSsn = 2;         // C  999-99-9999, literals kept
inline constexpr int kWhole = 3;       // N  99999, 0 to 500
inline constexpr int kMoney = 4;       // N  999.99, -10 to 999
inline constexpr int kDate = 5;        // D  99/99/99, bounds of 1985 given the wrong way round
inline constexpr int kSex = 6;         // M
inline constexpr int kYes = 7;         // Y
inline constexpr int kSigned = 8;      // C  X#89
inline constexpr int kLoose = 9;       // C  UU-UU, literals not kept
inline constexpr int kBracketed = 10;  // C  (999), literals kept
inline constexpr int kFieldCount = kBracketed;

inline FormDef TestForm() {
    FormDef f;
    f.screen_tag = "7~X:S=NOSUCHSCREEN/";
    f.fields = {
        {10, 5, 5, 'C', "UUUUU", 0, 0, 0, 7, 0},
        {10, 6, 11, 'C', "999-99-9999", 0, 0, 0, 7, 2},
        {10, 7, 5, 'N', "99999", 0, 500, 0, 7, 0},
        {10, 8, 6, 'N', "999.99", -10, 999, 0, 7, 0},
        {10, 9, 8, 'D', "99/99/99", 851231, 850101, 0, 7, 2},
        {10, 10, 1, 'M', "U", 0, 0, 0, 7, 0},
        {10, 11, 1, 'Y', "U", 0, 0, 0, 7, 0},
        {10, 12, 4, 'C', "X#89", 0, 0, 0, 7, 0},
        {10, 13, 5, 'C', "UU-UU", 0, 0, 0, 7, 0},
        {10, 14, 5, 'C', "(999)", 0, 0, 0, 7, 2},
    };
    return f;
}

}  // namespace krx::test
