#include "commons/defaults_file.hpp"

#include <gtest/gtest.h>

#include "drive/headless.hpp"

namespace krx::test {
namespace {

const std::vector<std::string> kTwelve = {"  1234 ", "555-0100", "P", "1", "1", "Y",
                                          "1200",    "30",       "T", "3", "2", ""};

TEST(LoadDefaults, TwelveLinesLoadTrimmedIntoTheNamedValues) {
    Headless h;
    h.WriteFile("DEFAULT.DAT", DefaultsFile(kTwelve));
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.MEMBER, "1234");
    EXPECT_EQ(h.G.DEFAULT[1], "1234");
    EXPECT_EQ(h.G.PHONE, "555-0100");
    EXPECT_EQ(h.G.ATTEMPTS, "3");
    EXPECT_EQ(h.G.PAUSE, "2");
    EXPECT_EQ(h.G.DRIVE, "");
    EXPECT_TRUE(h.G.DEFAULTSLOADED);
}

TEST(LoadDefaults, ElevenLinesCountAsMissingWithOrWithoutFinalLineEnd) {
    std::vector<std::string> eleven(kTwelve.begin(), kTwelve.begin() + 11);
    std::string body = DefaultsFile(eleven);
    for (const std::string& text : {body, body.substr(0, body.size() - 2)}) {
        Headless h;
        h.WriteFile("DEFAULT.DAT", text);
        EXPECT_FALSE(LoadDefaults(h.G, h.files));
        EXPECT_FALSE(h.G.DEFAULTSLOADED);
        EXPECT_EQ(h.G.MEMBER, "");          // named values are not copied
        EXPECT_EQ(h.G.DEFAULT[1], "1234");  // entries read before the end keep their values
    }
}

TEST(LoadDefaults, MissingFileAndLfOnlyLines) {
    Headless h;
    EXPECT_FALSE(LoadDefaults(h.G, h.files));
    std::string lf;
    for (auto& l : kTwelve) lf += l + "\n";
    h.WriteFile("DEFAULT.DAT", lf + "extra line\n");
    ASSERT_TRUE(LoadDefaults(h.G, h.files));
    EXPECT_EQ(h.G.BAUD, "1200");
}

}  // namespace
}  // namespace krx::test
