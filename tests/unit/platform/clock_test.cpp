#include "platform/base/clock.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

namespace krx::test {
namespace {

class PipeSource final : public EventSource {
  public:
    PipeSource() { EXPECT_EQ(::pipe(m_fds), 0); }
    ~PipeSource() override {
        ::close(m_fds[0]);
        ::close(m_fds[1]);
    }
    bool Ready() override {
        pollfd p{m_fds[0], POLLIN, 0};
        return ::poll(&p, 1, 0) > 0;
    }
    int PollFd() const override { return m_fds[0]; }
    void Send() { EXPECT_EQ(::write(m_fds[1], "x", 1), 1); }

  private:
    int m_fds[2];
};

// A wait of some three thousand years (a message pause of 99999999999 seconds) is still a wait that
// input ends at once, not a number too large for the poll time-out.
TEST(RealClock, AnEndlesslyLongWaitStillWakesForInput) {
    RealClock clock;
    PipeSource source;
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        source.Send();
    });
    double start = clock.Now();
    clock.WaitUntil(start + 99999999999.0, {&source});
    later.join();
    EXPECT_TRUE(source.Ready());
    EXPECT_LT(clock.Now() - start, 5.0);
}

}  // namespace
}  // namespace krx::test
