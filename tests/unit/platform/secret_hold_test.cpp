// The guards that keep a secret out of core files: each takes effect while it lives and leaves the
// process as it found it.
#include "platform/base/secret_hold.hpp"

#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace krx {
namespace {

rlim_t CoreLimit() {
    rlimit now{};
    getrlimit(RLIMIT_CORE, &now);
    return now.rlim_cur;
}

TEST(SecretHold, NoCoreFilesWhileItLivesThenThePreviousLimit) {
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &saved), 0);
    rlimit open = saved;
    open.rlim_cur = open.rlim_max == RLIM_INFINITY ? 1 << 20 : open.rlim_max;
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &open), 0);
    {
        NoCoreFiles guard;
        EXPECT_EQ(CoreLimit(), 0u);
    }
    EXPECT_EQ(CoreLimit(), open.rlim_cur);
    setrlimit(RLIMIT_CORE, &saved);
}

TEST(SecretHold, NotDumpableWhileItLivesNestedOrNot) {
    ASSERT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
    {
        NotDumpable outer;
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        {
            NotDumpable inner;
            EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
        }
        EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);  // the outer hold goes on
    }
    EXPECT_EQ(prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 1);
}

}  // namespace
}  // namespace krx
