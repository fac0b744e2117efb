// Opening the printer output and the serial port: the screen or a printer port, the not-ready loop
// with F9/F10 working, ports that cannot be opened or are in use.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/ports/serial_device.hpp"
#include "platform/ports/serial_lock.hpp"
#include "tests/unit/access/line_fixture.hpp"

namespace krx::test {
namespace {

int Count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

TEST_F(LineTest, PrinterZeroIsTheScreenWithoutATestLine) {
    h.G.PRINTER = "0";
    ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }));
    EXPECT_TRUE(p.replies().printer_output().ToScreen());
    EXPECT_FALSE(Traced("STATUS=Initializing printer"));
    EXPECT_TRUE(h.printers.lines.empty());
}

TEST_F(LineTest, PrinterPortGetsATestLine) {
    h.G.PRINTER = "2";
    ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }));
    EXPECT_TRUE(Traced("STATUS=Initializing printer"));
    EXPECT_EQ(h.printers.lines[2], std::vector<std::string>{" "});
    ASSERT_FALSE(Run([](AccessProgram& a) { a.replies().PrintLine("NM-DOE,JOHN."); }));
    EXPECT_EQ(h.printers.lines[2].back(), "NM-DOE,JOHN.");
}

TEST_F(LineTest, PrinterNotReadyIsRetriedUntilItTakesTheTestLine) {
    h.printers.offline[1] = true;
    auto record = h.clock.before_wait;
    h.clock.before_wait = [&] {
        record();
        if (h.clock.Now() >= 5) h.printers.offline[1] = false;  // the operator switches it on
    };
    long waits = h.clock.waits();
    ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }));
    EXPECT_TRUE(ShownWith("Your printer is not ready; Please prepare it", 14, "LPT1 is LPT1.TXT: offline"));
    EXPECT_EQ(h.printers.lines[1], std::vector<std::string>{" "});
    EXPECT_LT(h.clock.Now(), 8.0);
    EXPECT_LT(h.clock.waits() - waits, 20);  // each try waits asleep, it does not poll
}

// Below the message, while the printer stays not ready: which file and the system's reason, a long
// path shortened in its middle so the line fits the row. Gone once the printer takes the line.
TEST_F(LineTest, APrinterNotReadySaysWhichFileAndWhyOnTheLineBelowTheProgress) {
    h.printers.target[1] = "/srv/office/shared/printers/front-desk/output/today/and/tomorrow/LPT1.TXT";
    h.printers.offline_why[1] = "No such file or directory";
    h.printers.offline[1] = true;
    auto record = h.clock.before_wait;
    h.clock.before_wait = [&] {
        record();
        if (h.clock.Now() >= 5) h.printers.offline[1] = false;
    };
    ASSERT_FALSE(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }));
    EXPECT_TRUE(
        ShownWith("Your printer is not ready; Please prepare it", 14,
                  "LPT1 is /srv/office/shared/pr...and/tomorrow/LPT1.TXT: No such file or directory"));
    EXPECT_EQ(h.Row(14), std::string(80, ' ')) << "cleared once the printer is ready";
}

TEST_F(LineTest, F10WhilePrinterIsNotReadyReturnsToTheMenu) {
    h.printers.offline[1] = true;
    h.keys.At(30).Press(key::F(10));
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }), ProgramId::KRX0);
    EXPECT_NEAR(h.clock.Now(), 30.0, 1e-9);
    EXPECT_TRUE(Traced("STATUS=Terminating Connection"));
    EXPECT_EQ(sim.openings(), 0);
    EXPECT_EQ(h.Text(12, 30, 20), "One Moment Please...");
}

TEST_F(LineTest, InvalidPrinterIdReturnsToTheMenu) {
    for (std::string id : {"", "X", "12", "10"}) {
        h.G.PRINTER = id;
        EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.replies().OpenPrinterOutput()); }),
                  ProgramId::KRX0)
            << id;
        EXPECT_TRUE(Shown("Invalid Printer port ID; check defaults")) << id;
    }
}

// A pseudo-terminal standing in for a serial device on COM1.
class DevicePortTest : public LineTest {
  protected:
    DevicePortTest() {
        winsize ws{};
        EXPECT_EQ(::openpty(&master, &slave, name, nullptr, &ws), 0);
        h.settings.Set("COM1", name);
    }
    ~DevicePortTest() override {
        ::close(master);
        ::close(slave);
    }
    std::string LockPath() const { return h.dir + "/" + LockFileName(name); }

    int master = -1, slave = -1;
    char name[256] = {};
};

TEST_F(DevicePortTest, OpensTheDeviceAndLocksItWhileOpen) {
    OpenPort();
    EXPECT_EQ(h.ReadFile(LockFileName(name)),
              std::string(10 - std::to_string(::getpid()).size(), ' ') + std::to_string(::getpid()) + "\n");
    ASSERT_FALSE(Run([](AccessProgram& a) { a.line().SEND("AT Z"); }));
    char buf[16] = {};
    EXPECT_EQ(::read(master, buf, sizeof buf), 5);
    EXPECT_STREQ(buf, "AT Z\r");
    p.line().Close();
    EXPECT_FALSE(h.ReadFile(LockFileName(name)));
}

// A serial port with nothing on it: clear-to-send and data-set-ready never come up, so the first write
// of each opening fails after the hand-shake time-out, not a byte goes out, and the operator has the
// message after the four openings rather than after sixteen silent passes.
TEST_F(DevicePortTest, APortWithoutAModemIsFoundOutWithinSeconds) {
    h.serial_ports->AddBackEnd("unplugged", [this](const PortSettings& s) {
        return OpenSerialDevice(name, s, h.dir, h.clock, [] {
            return ModemLines{ModemLine::NotAsserted, ModemLine::NotAsserted, ModemLine::NotAsserted};
        });
    });
    h.settings.Set("COM1", "unplugged");
    double t0 = h.clock.Now();
    EXPECT_EQ(Run([](AccessProgram& a) {
                  EndIfEnded(a, a.modem().OpenSerialPort());
                  EndIfEnded(a, a.modem().ModemCheck());
              }),
              ProgramId::KRX0);
    double shown_at = -1;
    for (const auto& [time, screen] : h.frames)
        if (shown_at < 0 &&
            screen.RowText(25).find("Modem is not connected properly or is not on") != std::string::npos)
            shown_at = time;
    EXPECT_NEAR(shown_at - t0, 4.0, 0.05);  // a second of waiting for the lines on each opening
    EXPECT_EQ(Count(Trace(), "STATUS=Initializing Modem"), 4);
    EXPECT_FALSE(Traced("SEND >>AT Z<<"));
    pollfd written{master, POLLIN, 0};
    EXPECT_EQ(::poll(&written, 1, 0), 0);  // nothing reached the line
    EXPECT_FALSE(state.PORTOPEN);
}

// Every way a port fails to open ends with the same message; only a device text that names no
// usable device is not tried a second time.
TEST_F(DevicePortTest, ALostDeviceHandsItsSystemErrorToTheFailure) {
    OpenPort();
    ::close(master);  // the far side of the pseudo-terminal goes away
    master = -1;
    try {
        p.line().SEND("AT Z");
        FAIL() << "no failure";
    } catch (const LineFailure& f) {
        EXPECT_EQ(f.code, FailureCode::DeviceIoError);
        EXPECT_EQ(f.status, SerialStatus::Lost);
        EXPECT_EQ(f.error, EIO);
        EXPECT_NE(std::string(f.what()).find(std::strerror(EIO)), std::string::npos) << f.what();
    }
}

// A stable name of a USB adapter that is not plugged in: with its reason too long for one row.
constexpr const char* kMissing = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1234567-if00-port0";

enum class Way { LiveLockFile, Flocked, SimInUse, UnnamedPort, MissingDevice, BadSpeed };

struct OpenFailure {
    Way way;
    const char* name;
    int attempts;
};

void PrintTo(const OpenFailure& f, std::ostream* os) { *os << f.name; }

class PortFailures : public DevicePortTest, public ::testing::WithParamInterface<OpenFailure> {
  protected:
    void Arrange() {
        switch (GetParam().way) {
            case Way::LiveLockFile: {
                std::string pid = std::to_string(::getppid());
                h.WriteFile(LockFileName(name), std::string(10 - pid.size(), ' ') + pid + "\n");
                break;
            }
            case Way::Flocked:
                m_other = ::open(name, O_RDWR | O_NOCTTY);
                ::flock(m_other, LOCK_EX);
                h.settings.Set("LOCKDIR", "");  // only the flock stands in the way
                break;
            case Way::SimInUse:
                h.settings.Set("COM1", "sim");
                m_held = h.sys.serial->Open("COM1:1200,E,7,1");
                break;
            case Way::UnnamedPort:
                h.G.COMPORT = "3";
                break;
            case Way::MissingDevice:
                h.settings.Set("COM1", kMissing);
                break;
            case Way::BadSpeed:
                h.G.BAUD = "1234";
                break;
        }
    }
    ~PortFailures() override {
        if (m_other >= 0) ::close(m_other);
    }
    // The device as the settings name it, and the reason it did not open.
    std::pair<std::string, std::string> Why() const {
        switch (GetParam().way) {
            case Way::LiveLockFile:
                return {name, "locked by process " + std::to_string(::getppid()) + " (" + LockPath() + ")"};
            case Way::Flocked:
                return {name, "in use by another program (flock)"};
            case Way::SimInUse:
                return {"sim", "the simulated port is open already"};
            case Way::UnnamedPort:
                return {"COM3", "no device is set for this port"};
            case Way::MissingDevice:
                return {kMissing, "No such file or directory"};
            case Way::BadSpeed:
                return {"COM1:1234,E,7,1,CS,DS,CD", "not a usable device text"};
        }
        return {};
    }

    int m_other = -1;
    OpenResult m_held;
};

TEST_P(PortFailures, CouldNotOpen) {
    Arrange();
    double t0 = h.clock.Now();
    EXPECT_EQ(Run([](AccessProgram& a) { EndIfEnded(a, a.modem().OpenSerialPort()); }), ProgramId::KRX0);
    EXPECT_FALSE(state.PORTOPEN);
    EXPECT_EQ(
        Count(Trace(), "STATUS=Opening Communications Port " + h.G.COMPORT + " at " + h.G.BAUD + " Baud"),
        GetParam().attempts);
    EXPECT_TRUE(Shown("Could not open " + h.G.COMPORT + ";Check configuration"));
    // The device and the system's reason go into the trace and below the progress line (the device
    // and the reason on rows of their own when together they are too long for one); the status line
    // keeps the message as it is.
    EXPECT_FALSE(Shown(";Check configuration:"));
    auto [device, reason] = Why();
    std::string why = device + ": " + reason;
    auto trace = Trace();
    EXPECT_EQ(std::count_if(trace.begin(), trace.end(),
                            [](const std::string& t) { return t.starts_with("OPEN FAILS >>"); }),
              1);
    EXPECT_TRUE(Traced("OPEN FAILS >>" + why + "<<"));
    std::string message = "Could not open " + h.G.COMPORT + ";Check configuration";
    if (why.size() <= 80) {
        EXPECT_TRUE(ShownWith(message, 14, why)) << why;
    } else {
        EXPECT_TRUE(ShownWith(message, 14, device + ":") && ShownWith(message, 15, reason)) << why;
    }
    EXPECT_NEAR(h.clock.Now() - t0, GetParam().attempts * 1.0 + 1.0, 1e-9);  // a second after each, the pause
    EXPECT_TRUE(Traced("STATUS=Terminating Connection"));
    if (GetParam().way == Way::LiveLockFile) {
        EXPECT_TRUE(h.ReadFile(LockFileName(name)));  // another program's lock: not ours to remove
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, PortFailures,
                         ::testing::Values(OpenFailure{Way::LiveLockFile, "LiveLockFile", 2},
                                           OpenFailure{Way::Flocked, "Flocked", 2},
                                           OpenFailure{Way::SimInUse, "SimInUse", 2},
                                           OpenFailure{Way::UnnamedPort, "UnnamedPort", 2},
                                           OpenFailure{Way::MissingDevice, "MissingDevice", 2},
                                           OpenFailure{Way::BadSpeed, "BadSpeed", 1}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace krx::test
