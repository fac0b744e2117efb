// The usual last step of a test that runs a real program: F9 at a screen that takes it, and the
// program ends by itself with exit status 0. Called as ASSERT_NO_FATAL_FAILURE(QuitWithF9(p)), so a
// program that does not end stops the test there.
#pragma once
#include <gtest/gtest.h>

#include "drive/pty_program.hpp"

namespace krx::e2e {

inline void QuitWithF9(PtyProgram& p) {
    p.F(9);
    auto status = p.WaitExit();
    ASSERT_TRUE(status) << p.Dump();
    EXPECT_TRUE(status->Success()) << status->Describe();
}

}  // namespace krx::e2e
