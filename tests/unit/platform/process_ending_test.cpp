// The process's ending in a child process set up as a program starts: which clean-ups each signal
// runs and in which order, how the child ends, what a deferred ending leaves for the key wait, and
// the signals that must not end the program.
#include "platform/base/process_ending.hpp"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace krx {
namespace {

int g_report = -1;  // the child's end of the pipe the clean-ups report on

template <char kMark>
void Report() {
    const char mark = kMark;
    [[maybe_unused]] ssize_t n = ::write(g_report, &mark, 1);
}

struct Ended {
    std::string ran;  // the clean-ups, in the order they ran
    int signal = 0;   // the signal that ended the child, 0 when it exited
    int code = -1;    // its exit code
};

// Forks a child that installs the process's ending (with the signal ignored_at_start ignored before,
// as nohup does), registers four reporting clean-ups (in an order other than the one they run in)
// and runs body; the child exits 0 should body return.
template <class Body>
Ended InChild(Body body, int ignored_at_start = 0) {
    int report[2];
    EXPECT_EQ(::pipe(report), 0);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        g_report = report[1];
        if (ignored_at_start) ::signal(ignored_at_start, SIG_IGN);
        InstallProcessEnding();
        RegisterCleanUp(CleanUp::OfficeLock, Report<'4'>);
        RegisterCleanUp(CleanUp::Printers, Report<'3'>);
        RegisterCleanUp(CleanUp::Terminal, Report<'1'>);
        RegisterCleanUp(CleanUp::SerialPorts, Report<'2'>);
        body();
        ::_exit(0);
    }
    ::close(report[1]);
    Ended ended;
    char buf[16];
    ssize_t n = 0;
    while ((n = ::read(report[0], buf, sizeof buf)) > 0) ended.ran.append(buf, static_cast<size_t>(n));
    ::close(report[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) ended.signal = WTERMSIG(status);
    if (WIFEXITED(status)) ended.code = WEXITSTATUS(status);
    return ended;
}

TEST(ProcessEnding, EachSignalRunsItsCleanUpsInOrderAndEndsTheProcessByItself) {
    struct Case {
        int signal;
        const char* ran;
    };
    for (const Case& c : {Case{SIGHUP, "1234"}, Case{SIGTERM, "1234"}, Case{SIGINT, "1234"},
                          Case{SIGQUIT, "1234"}, Case{SIGSEGV, "12"}, Case{SIGABRT, "12"}, Case{SIGBUS, "12"},
                          Case{SIGFPE, "12"}, Case{SIGILL, "12"}}) {
        SCOPED_TRACE(sigabbrev_np(c.signal));
        Ended e = InChild([&] {
            ::raise(c.signal);
            ::_exit(3);
        });
        EXPECT_EQ(e.ran, c.ran);
        bool crash = std::string(c.ran) == "12";
        if (crash && e.signal == 0)
            EXPECT_NE(e.code, 0) << "a sanitizer reported the fault and exited";
        else
            EXPECT_EQ(e.signal, c.signal);
    }
}

TEST(ProcessEnding, EndBySignalRunsEveryCleanUpFirst) {
    Ended e = InChild([] { EndBySignal(SIGHUP); });
    EXPECT_EQ(e.ran, "1234");
    EXPECT_EQ(e.signal, SIGHUP);
}

// While ending is deferred, a hang-up, a termination or an interrupt is only recorded, the first one
// counts, and the wait is woken; a SIGQUIT then is not deferred.
TEST(ProcessEnding, ADeferredEndingIsRecordedAndWakesTheWait) {
    Ended e = InChild([] {
        DeferEnding(true);
        ::raise(SIGTERM);
        ::raise(SIGHUP);
        pollfd woken{WakeFd(), POLLIN, 0};
        bool ok = ::poll(&woken, 1, 0) == 1 && PendingEnding() == SIGTERM && !TakeWindowChange();
        ::raise(SIGWINCH);
        ok = ok && TakeWindowChange();
        if (!ok) ::_exit(1);
        ::raise(SIGQUIT);
        ::_exit(2);
    });
    EXPECT_EQ(e.ran, "1234");
    EXPECT_EQ(e.signal, SIGQUIT) << "exit code " << e.code;
}

// SIGQUIT waits only while a call is on line (quit_too), and there only as the first ending: one
// after it ends the process at once, clean-ups first. For a program's keyed data it never waits.
TEST(ProcessEnding, SigquitIsDeferredOnlyOnLineAndOnlyAsTheFirstEnding) {
    for (bool on_line : {false, true}) {
        SCOPED_TRACE(on_line ? "on line" : "keyed data");
        Ended e = InChild([on_line] {
            DeferEnding(true, on_line);
            ::raise(SIGQUIT);
            pollfd woken{WakeFd(), POLLIN, 0};
            if (::poll(&woken, 1, 0) != 1 || PendingEnding() != SIGQUIT) ::_exit(1);
            Report<'w'>();     // it waited
            ::raise(SIGTERM);  // the first one recorded counts
            if (PendingEnding() != SIGQUIT) ::_exit(2);
            ::raise(SIGQUIT);
            ::_exit(3);
        });
        EXPECT_EQ(e.ran, on_line ? "w1234" : "1234");
        EXPECT_EQ(e.signal, SIGQUIT) << "exit code " << e.code;
    }
}

// A signal ignored at the start (nohup) stays ignored; a broken pipe is a failed write.
TEST(ProcessEnding, IgnoredSignalsAndBrokenPipesDoNotEndTheProcess) {
    Ended e = InChild(
        [] {
            ::raise(SIGHUP);
            int fds[2];
            if (::pipe(fds) != 0) ::_exit(1);
            ::close(fds[0]);
            if (::write(fds[1], "x", 1) != -1 || errno != EPIPE) ::_exit(2);
        },
        SIGHUP);
    EXPECT_EQ(e.code, 0) << "ended by signal " << e.signal;
    EXPECT_EQ(e.ran, "");
}

}  // namespace
}  // namespace krx
