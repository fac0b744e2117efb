// The start-up report's sentences on the port settings: a tcp: port to another machine carries the
// log-in in the clear (a serial server on this machine does not), and TLS files that a tls: port
// could not use are named with the file and the reason before any call.
#include "platform/ports/port_checks.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "drive/test_pki.hpp"

namespace krx {
namespace {

TEST(PortChecks, ATcpPortToAnotherMachineIsSaidToCarryTheLogInInTheClear) {
    // The whole 127 range counts as this machine, as do localhost in either case, ::1 and an IPv4
    // loopback address mapped into IPv6. A tcp: setting without a port draws no sentence from this
    // check.
    struct Case {
        std::string com1;
        bool reported;
    } cases[] = {
        {"tcp:10.0.0.5:2000", true},
        {"tcp:modems.office:7001", true},
        {"tcp:[fd00::12]:7001", true},
        {"tcp:127.0.0.1:2000", false},
        {"tcp:127.1.2.3:2000", false},
        {"tcp:localhost:2000", false},
        {"tcp:LOCALHOST:2000", false},
        {"tcp:[::1]:2000", false},
        {"tcp:[::ffff:127.0.0.1]:2000", false},
        {"tls:gateway.example:4001", false},
        {"/dev/ttyUSB0", false},
        {"tcp:nonsense", false},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.Set("COM1", c.com1);
        // COM2 is set to a value that draws no sentence, so the count of exactly one below belongs
        // to COM1 alone.
        settings.Set("COM2", "sim");
        std::vector<std::string> problems = PortSettingProblems(settings);
        if (!c.reported) {
            EXPECT_TRUE(problems.empty()) << c.com1;
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.com1;
        EXPECT_EQ(problems[0],
                  "COM1 is " + c.com1 +
                      ": the log-in and requests cross the network unencrypted; use tls: where the "
                      "gateway offers it");
    }
}

TEST(PortChecks, TlsFilesThatCannotBeUsedAreNamedWithTheReason) {
    test::TestPki pki;
    // The certificates below are made with the openssl command, so without it the test is skipped
    // rather than failed.
    if (!test::TestPki::Available()) GTEST_SKIP() << "the openssl command is not installed";
    test::TestPki::Pair ca = pki.MakeCa("office-ca");
    test::TestPki::Pair client = pki.MakeCert("office", ca, "office", test::TestPki::Use::Client);
    // The two paths fail at different steps: missing.pem is never created and cannot be read,
    // while notes.txt is readable but holds no certificate.
    const std::string missing = pki.folder() + "/missing.pem";
    const std::string text = pki.folder() + "/notes.txt";
    std::ofstream(text) << "not a certificate\n";
    // The last case pairs the client's certificate with the CA's key. Both files are sound by
    // themselves, and it is the key that gets named because it does not belong to the certificate.
    struct Case {
        std::string ca, cert, key;
        std::string problem;  // "" for none
    } cases[] = {
        {"", "", "", ""},
        {ca.cert, client.cert, client.key, ""},
        {missing, "", "",
         "The TLSCA setting names " + missing +
             ", which cannot be read (No such file or directory); a tls: port will not open"},
        {ca.cert, missing, client.key,
         "The TLSCERT setting names " + missing +
             ", which cannot be read (No such file or directory); a tls: port will "
             "not open"},
        {text, "", "", "The TLS settings cannot be used: CA file " + text},
        {ca.cert, text, client.key, "The TLS settings cannot be used: certificate " + text},
        {ca.cert, client.cert, ca.key, "The TLS settings cannot be used: key " + ca.key},
    };
    for (const auto& c : cases) {
        Settings settings;
        settings.Set("TLSCA", c.ca);
        settings.Set("TLSCERT", c.cert);
        settings.Set("TLSKEY", c.key);
        std::vector<std::string> problems = PortSettingProblems(settings);
        if (c.problem.empty()) {
            // The streamed problems[0] is evaluated only when the expectation fails, which means
            // the vector is not empty at that point.
            EXPECT_TRUE(problems.empty()) << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << c.problem;
        // Only the beginning, with the setting or file at fault, and the closing warning are
        // fixed. The reason between them may vary in its wording.
        EXPECT_EQ(problems[0].substr(0, c.problem.size()), c.problem);
        EXPECT_NE(problems[0].find("; a tls: port will not open"), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace krx
