// Readable names for the cases of parameterised tests (gtest takes letters, digits and "_"), in
// place of the index or the bytes of the parameter.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace krx::test {

// The text with every character that a test name cannot hold made "_".
std::string TestName(std::string_view text);

// A key as the programs see it: "x" is Key_x, F1 is F1, the Up arrow Up.
std::string KeyTestName(const std::string& key);

// Names each case by its name field.
struct ByName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return TestName(info.param.name);
    }
};

}  // namespace krx::test
