#include "platform/base/fit_text.hpp"

#include <gtest/gtest.h>

namespace krx::test {
namespace {

TEST(FitText, APathIsShortenedInItsMiddleUntilTheTextFits) {
    const std::string path = "/srv/office/shared/printers/front-desk/output/LPT1.TXT";  // 54
    struct Case {
        std::string text, part;
        size_t width;
        std::string fitted;
    } cases[] = {
        {"LPT1 is " + path, path, 80, "LPT1 is " + path},
        {"LPT1 is " + path + ": No such file or directory", path, 80,
         "LPT1 is /srv/office/shared/pr...-desk/output/LPT1.TXT: No such file or directory"},
        {"abcdefghij", "cdefgh", 8, "abc...ij"},
        // Too little room for the part: the whole text is shortened in its middle.
        {"abcdefghij", "ef", 8, "abc...ij"},
        {"abcdefghij", "xyz", 7, "ab...ij"},
        {"abcdefghij", "", 3, "abc"},
    };
    for (const auto& c : cases) {
        std::string fitted = FitWithin(c.text, c.part, c.width);
        EXPECT_EQ(fitted, c.fitted) << c.text;
        EXPECT_LE(fitted.size(), c.width);
    }
}

}  // namespace
}  // namespace krx::test
