// Where the system finds its devices and folders. Layered: built-in defaults, then the file krx.conf
// in the working directory, then environment variables KRX_<KEY> (KRX_COM1=/dev/ttyUSB0). One field
// per key; the keys, their kinds and defaults are one table in settings.cpp, which the file, the
// environment and Get/Set all go through.
//
// krx.conf holds one "KEY = value" per line; "#" starts a comment line. Keys:
//   COM1, COM2      serial device of the port: a device path, "tcp:HOST:PORT" for a serial device
//                   server on the network, "tls:HOST:PORT" for a modem gateway reached over TLS,
//                   "sim" for the built-in bureau simulator
//   TLSCA           PEM file of the CAs a gateway's certificate must come from ("" = the system's)
//   TLSCERT, TLSKEY client certificate and its key, for a gateway that asks for one
//   LOG             file the session log of every call is appended to ("" = no log)
//   LPT1 ... LPT9   printer: a device (/dev/usb/lp0), a file that lines are appended to, or
//                   "|command" (for example "|lp -d office"), one print job per opening
//   A ... E         folder that stands for the drive letter in request file names (B:CLIENT.DAT)
//   SCREENS         folder of the stored screens (*.SCR); the installed ones are used where it has none
//   LOCKDIR         folder for serial port lock files
//   SHARE           folder of the installed screens and HELP.DAT (found beside the executable)
//   SIM             options of the built-in simulator, as krx-bureau takes them
//                   (for example "--member 1234567 --code 4321")
//   ESCDELAY        milliseconds after a lone ESC before it counts as the Esc key
//   LEDGER          the inquiry ledger every call is recorded in ("" = none)
//   RESEND_DAYS     days within which an answered request is not sent again unasked (0 = no check)
//   PURPOSE         "ask": the access form asks for a permissible purpose; "off" (the default)
//   PURPOSES        the purpose codes the form takes, separated by commas
//   LOGSSN          "masked" (the default): the session log shows social security numbers as
//                   XXX-XX- and the last four digits; "full": as they went on the line
//   RETAIN_DAYS     days that backups, kept copies, printer files and session log lines are kept (730)
//   RETAIN          "report" (the default) names what is older at start-up, "purge" removes it then
//   CORE            "allow" lets the process leave a core file when it crashes (off: never, as
//                   the request tables it holds are consumers' data)
// A relative path in krx.conf is taken from the folder of krx.conf. A key that is not a setting, a
// value that does not fit its key and a KRX_ variable that names no setting are not used: each is
// kept in problems() in plain words, for the start-up report.
#pragma once
#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace krx {

// The most of krx.conf that is read: a few dozen keys need a few kilobytes; the rest is room for
// comments. A longer file is not used at all.
inline constexpr size_t kSettingsFileBound = 64 * 1024;

class Settings {
  public:
    // The built-in defaults.
    Settings();

    // The office's settings: krx.conf of the working directory over the defaults, the process's
    // environment over both.
    static Settings ForOffice();

    // Reads a settings file. A missing file leaves the defaults and returns false; one that exists
    // but cannot be read, is not a regular file or is longer than kSettingsFileBound does too, and
    // says so in problems().
    bool LoadFile(const std::string& path);
    // The text of a settings file; source names it in problems, folder is where its relative paths
    // start ("" for the working directory).
    void LoadText(const std::string& text, const std::string& source = "krx.conf",
                  const std::string& folder = "");
    // Applies KRX_<KEY> variables of the process's environment, or of the list ("NAME=value").
    void LoadEnvironment();
    void LoadEnvironment(const std::vector<std::string>& variables);

    // A key as krx.conf writes it ("COM1", "B", "ESCDELAY"): its value as text; "" for no key.
    std::string Get(const std::string& key) const;
    // Sets a key from text. Returns "" or what is wrong (then nothing changes).
    std::string Set(const std::string& key, const std::string& value);

    // Every key, in the order of the table.
    static std::vector<std::string> Keys();

    // What the start-up report shows: a line each, in plain words.
    const std::vector<std::string>& problems() const { return m_problems; }
    void AddProblem(std::string text) { m_problems.push_back(std::move(text)); }

    std::array<std::string, 3> com;    // COM1, COM2 (entry 0 unused)
    std::array<std::string, 10> lpt;   // LPT1 ... LPT9 (entry 0 unused)
    std::array<std::string, 5> drive;  // A ... E; empty: a folder named by the letter
    std::string screens;
    std::string lockdir;
    std::string share;
    std::string sim;
    int escdelay = 25;
    std::string tlsca;
    std::string tlscert;
    std::string tlskey;
    std::string log;
    std::string ledger = "LEDGER.CSV";
    int resend_days = 7;
    std::string purpose = "off";
    std::string purposes = "CRED,EMPL,INSU,RENT,COLL,ACCT";
    std::string logssn = "masked";

    bool AsksPurpose() const { return purpose == "ask"; }
    // The codes of PURPOSES, in their order.
    std::vector<std::string> PurposeCodes() const;
    bool LogsFullSsn() const { return logssn == "full"; }
    int retain_days = 730;
    std::string retain = "report";
    bool PurgesAtStart() const { return retain == "purge"; }
    bool core_files = false;

  private:
    std::vector<std::string> m_problems;
};

}  // namespace krx
