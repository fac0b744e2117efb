// The inquiry ledger: the office's record of every call, every request sent and every reply taken
// in, kept in the file the setting LEDGER names (LEDGER.CSV in the office folder; none when empty).
// The file is only appended to: created 0600 with its header line and its key (ledger_key.hpp),
// opened with O_APPEND and never through a symbolic link, one write per line, each line numbered
// on from the last and chained to the one before by a keyed hash (ledger_line.hpp), so that a line
// changed, removed, inserted or moved shows when the ledger is verified (krx-ledger verify). A line
// cut short by a power cut keeps the number it was written with: the next event is chained to the
// last whole line and numbered after the cut one, so no number stands for two events.
//
// Writers that share the file (the access program, krx-purge) each take it under an exclusive lock
// for every line, and pick up the number and chain value of lines another writer added meanwhile.
#pragma once
#include <string>
#include <string_view>

#include "ledger/ledger_line.hpp"
#include "ledger/ledger_mac.hpp"
#include "platform/base/clock.hpp"
#include "platform/base/settings.hpp"

namespace krx {

class Ledger {
  public:
    Ledger(std::string path, Clock& clock);
    ~Ledger();
    Ledger(const Ledger&) = delete;
    Ledger& operator=(const Ledger&) = delete;

    const std::string& path() const { return m_path; }
    bool is_open() const { return m_fd >= 0; }

    // Opens the ledger, making it (header, key) when it is new. "" or the reason it cannot be
    // written ("Permission denied", "its key LEDGER.KEY: No such file or directory").
    std::string Open();
    // One event as one line at the end of the file. "" or the reason.
    std::string Append(const LedgerEvent& event);
    // What has been appended, on the disk (fsync). "" or the reason.
    std::string Sync();
    void Close();

    // The keyed digest of a request's bytes as sent; the ledger must be open.
    std::string Digest(std::string_view request_bytes);
    long long last_sequence() const { return m_sequence; }

  private:
    // Closes off a line cut short at the end, then takes the chain value of the last whole line and
    // the number of the last line written, whole or cut short; the file is locked. "" or the reason.
    std::string ReadTail(long long size);
    std::string Fail(int error);

    std::string m_path;
    Clock& m_clock;
    int m_fd = -1;
    LedgerMac* m_mac = nullptr;
    long long m_sequence = 0;
    std::string m_chain;
    // The size the file had after the last line this ledger wrote or read.
    long long m_size = 0;
};

// "Inquiry ledger LEDGER.CSV cannot be written: Permission denied"
std::string LedgerProblem(std::string_view shown_path, std::string_view reason);

// Appends one event to the ledger at path (opening it, making it when new) and writes it to the
// disk before it returns. "" when done, or when path is "" (no ledger is kept); otherwise the
// problem as LedgerProblem words it.
std::string AppendLedgerEvent(const std::string& path, Clock& clock, const LedgerEvent& event);
// The same for the ledger the settings name (LEDGER; a relative name is taken from the working
// directory, the office folder).
std::string AppendLedgerEvent(const Settings& settings, Clock& clock, const LedgerEvent& event);

}  // namespace krx
