// SecretText: no copy of it can be made, and every way it is dropped leaves zeros where the secret
// was. The memory is that of an arena the test owns, which keeps what was given back to it, so the
// test reads it afterwards without reading freed memory.
#include "platform/base/secret_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <type_traits>

namespace krx {
namespace {

template <class T>
concept Copyable = requires(const T& t) {
    T(t);
}
|| requires(T& a, const T& b) { a = b; };

static_assert(!Copyable<SecretText>);
static_assert(!std::is_copy_constructible_v<SecretText> && !std::is_copy_assignable_v<SecretText>);
static_assert(std::is_nothrow_move_constructible_v<SecretText> &&
              std::is_nothrow_move_assignable_v<SecretText>);

// Hands out pieces of one array and never takes them back.
struct Arena {
    static inline std::array<unsigned char, 4096> bytes{};
    static inline size_t used = 0;
    static void Reset() {
        bytes.fill(0);
        used = 0;
    }
    // The arena's bytes as text, everything ever handed out.
    static std::string Handed() {
        return std::string(bytes.begin(), bytes.begin() + static_cast<long>(used));
    }
};

template <class T>
struct ArenaAllocator {
    using value_type = T;
    ArenaAllocator() = default;
    template <class U>
    explicit ArenaAllocator(const ArenaAllocator<U>&) {}
    T* allocate(size_t n) {
        size_t at = (Arena::used + alignof(T) - 1) / alignof(T) * alignof(T);
        if (at + n * sizeof(T) > Arena::bytes.size()) throw std::bad_alloc();
        Arena::used = at + n * sizeof(T);
        return reinterpret_cast<T*>(Arena::bytes.data() + at);
    }
    void deallocate(T*, size_t) {}
    bool operator==(const ArenaAllocator&) const = default;
};

using ArenaText = BasicSecretText<ArenaAllocator<char>>;
using ArenaString = std::basic_string<char, std::char_traits<char>, ArenaAllocator<char>>;

const std::string kCode = "Q7X9-4321-SECRET";  // longer than a string keeps in itself

bool Holds(const std::string& text) { return Arena::Handed().find(text) != std::string::npos; }

struct Drop {
    const char* name;
    void (*drop)();
};

TEST(SecretText, EveryWayOfDroppingItLeavesZeros) {
    const Drop drops[] = {
        {"destroyed", [] { ArenaText t(kCode); }},
        {"cleared",
         [] {
             ArenaText t(kCode);
             t.Clear();
             EXPECT_TRUE(t.empty());
             EXPECT_FALSE(Holds(kCode));
         }},
        {"assigned over",
         [] {
             ArenaText t(kCode);
             t = ArenaText("other");
             EXPECT_EQ(t.view(), "other");
             EXPECT_FALSE(Holds(kCode));
         }},
        {"moved from: the text goes with the move, and is dropped with its new holder",
         [] {
             ArenaText from(kCode);
             size_t used = Arena::used;
             {
                 ArenaText to = std::move(from);
                 EXPECT_EQ(to.view(), kCode);
                 EXPECT_TRUE(from.empty());     // what a move leaves behind: nothing
                 EXPECT_EQ(Arena::used, used);  // no second buffer
             }
             EXPECT_FALSE(Holds(kCode));
         }},
        {"moved over",
         [] {
             ArenaText t(kCode), other("other");
             t = std::move(other);
             EXPECT_FALSE(Holds(kCode));
         }},
        {"grown into a larger buffer",
         [] {
             ArenaText t(kCode);
             t.Append(std::string(100, '.'));
             EXPECT_EQ(t.view().substr(0, kCode.size()), kCode);
             EXPECT_EQ(Arena::Handed().find(kCode), Arena::Handed().rfind(kCode));  // one copy: the live one
         }},
        {"taken from a string, which keeps nothing",
         [] {
             ArenaString typed(kCode.begin(), kCode.end());
             ArenaText t = ArenaText::Taken(typed);
             EXPECT_TRUE(typed.empty());
             EXPECT_EQ(t.view(), kCode);
             EXPECT_EQ(Arena::Handed().find(kCode), Arena::Handed().rfind(kCode));
         }},
        {"erased from a string that held it",
         [] {
             ArenaString echo(kCode.begin(), kCode.end());
             echo.resize(4);  // what lies beyond the end is erased too
             ArenaText::Erase(echo);
             EXPECT_TRUE(echo.empty());
             EXPECT_FALSE(Holds(kCode.substr(4)));
         }},
    };
    for (const Drop& d : drops) {
        SCOPED_TRACE(d.name);
        Arena::Reset();
        d.drop();
        ASSERT_GT(Arena::used, 0u);
        EXPECT_TRUE(std::all_of(Arena::bytes.begin(), Arena::bytes.begin() + static_cast<long>(Arena::used),
                                [](unsigned char b) { return b == 0; }));
    }
}

TEST(SecretText, BuiltInOneReservedBufferItNeverMoves) {
    SecretText login;
    login.Reserve(18);
    const char* at = login.view().data();
    login.Append("1234567").Append('-').Append("4321").Append(",AB,1.");
    EXPECT_EQ(login.view(), "1234567-4321,AB,1.");
    EXPECT_EQ(login.view().data(), at);
}

// Every copy of the code in a trace or log line is starred, also a code that is itself stars.
TEST(SecretText, StarsOutEveryCopyOfItself) {
    struct Case {
        const char* code;
        const char* line;
        const char* starred;
    };
    for (const Case& c : {Case{"4321", "-4321,AB,P.4321", "-****,AB,P.****"},
                          Case{"****", "-****,AB,P.", "-****,AB,P."}, Case{"11", "111", "**1"}}) {
        SecretText code;
        code.Append(c.code);
        std::string line = c.line;
        code.StarOutIn(line);
        EXPECT_EQ(line, c.starred) << c.code;
    }
}

}  // namespace
}  // namespace krx
