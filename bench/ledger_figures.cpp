// The inquiry ledger as it grows: appending an event (outside the fsync at a reply and at the end)
// and verifying a ledger of a million events, beside a plain write() of a line of the same size and
// a plain read of the whole file; and the look-up of answered requests a call makes before its port
// opens, which reads back only the last RESEND_DAYS days.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "bench/figures.hpp"
#include "bench/proc_stats.hpp"
#include "ledger/answered_requests.hpp"
#include "ledger/ledger.hpp"
#include "ledger/ledger_time.hpp"
#include "ledger/ledger_verify.hpp"

namespace krx::bench {
namespace {

constexpr long kEvents = 1000000;

// A call's events, as a busy office's ledger holds them.
LedgerEvent Event(long n) {
    static const char* const kWords[] = {"call", "request", "reply", "request", "reply", "end"};
    LedgerEvent e{kWords[n % 6], "AB", "1234567", "CREDIT", "DOE JOHN XXX-XX-6789", ""};
    if (e.event == "call") e.detail = "COM1 = tls:gateway.bureau.example:4001, krx 1.11";
    if (e.event == "request") e.detail = "CLIENT.DAT record 1, digest " + std::string(64, 'a');
    if (e.event == "reply") e.detail = "complete, 1834 bytes, LPT1";
    if (e.event == "end") e.detail = "hung up";
    return e;
}

}  // namespace

std::vector<Row> LedgerFigures() {
    std::string pattern = (std::filesystem::temp_directory_path() / "krx-bench-ledger-XXXXXX").string();
    std::string folder = ::mkdtemp(pattern.data());
    std::string path = folder + "/LEDGER.CSV";
    // A clock a minute on per event: a million events span about two years.
    VirtualClock clock;
    Ledger ledger(path, clock);
    std::string why = ledger.Open();
    if (!why.empty()) throw std::runtime_error(why);
    std::vector<double> appends;
    appends.reserve(kEvents);
    double t_all = WallNow();
    for (long n = 0; n < kEvents; ++n) {
        LedgerEvent e = Event(n);
        double t0 = WallNow();
        why = ledger.Append(e);
        appends.push_back((WallNow() - t0) * 1e6);
        if (!why.empty()) throw std::runtime_error(why);
        clock.Advance(60);
    }
    double all = WallNow() - t_all;
    double t_sync = WallNow();
    ledger.Sync();
    double sync_ms = (WallNow() - t_sync) * 1e3;
    ledger.Close();

    // The floor: one write() of a line as long as a ledger line, to a file opened the same way.
    std::string line(240, 'x');
    line += "\r\n";
    int fd = ::open((folder + "/plain").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    std::vector<double> writes;
    for (int i = 0; i < 100000; ++i) {
        double t0 = WallNow();
        if (::write(fd, line.data(), line.size()) < 0) break;
        writes.push_back((WallNow() - t0) * 1e6);
    }
    ::close(fd);

    double t_verify = WallNow();
    LedgerVerdict verdict = VerifyLedger(path, path);
    double verify = WallNow() - t_verify;
    double t_in_order = WallNow();
    LedgerVerdict in_order = VerifyLedger(path, path, {std::nullopt, 1});
    double verify_in_order = WallNow() - t_in_order;
    double t_read = WallNow();
    fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
    double read = WallNow() - t_read;
    double size_mb = static_cast<double>(std::filesystem::file_size(path)) / 1e6;

    // The look-up a call makes: the last 7 days of the two years.
    double t_lookup = WallNow();
    AnsweredRequests answered = AnsweredSince(path, EpochSeconds(clock.Wall()) - 7 * 86400);
    double lookup_ms = (WallNow() - t_lookup) * 1e3;
    std::filesystem::remove_all(folder);

    std::vector<Row> rows;
    Row a;
    a.figure = "Ledger: append one event (no fsync)";
    double worst = *std::max_element(appends.begin(), appends.end());
    std::sort(appends.begin(), appends.end());
    double rare = appends[appends.size() * 999 / 1000];
    a.measured = Format("median %.1f, 99.9%% %.0f, worst %.0f us", Median(appends), rare, worst);
    double write_worst = writes.empty() ? 0 : *std::max_element(writes.begin(), writes.end());
    a.reference = Format("write() %.1f, worst %.0f us", Median(writes), write_worst);
    a.ratio = Format("%.1f", Median(appends) / std::max(Median(writes), 1e-3));
    a.goal = "< 1 ms";
    a.verdict = rare < 1000 ? Verdict::Met : Verdict::NotMet;
    a.note = Format(
        "%ld events in %.1f s; the fsync at a reply or at the end: %.1f ms; reference: "
        "100000 plain write()s of a line as long to a file opened the same way",
        kEvents, all, sync_ms);
    rows.push_back(a);
    Row v;
    v.figure = Format("Ledger: verify %ld events (%.0f MB)", kEvents, size_mb);
    v.measured = Format("%.2f s", verify);
    v.reference = Format("plain read %.2f s", read);
    v.ratio = Format("%.1f", verify / std::max(read, 1e-6));
    v.goal = "< 2 s";
    v.verdict = verdict.check == LedgerCheck::Intact && verify < 2 ? Verdict::Met : Verdict::NotMet;
    if (verdict.check != LedgerCheck::Intact) v.note = "the ledger did not verify: " + verdict.problem;
    rows.push_back(v);
    Row o;
    o.figure = "Ledger: the same verify on one core";
    o.measured = Format("%.2f s", verify_in_order);
    o.reference = Format("plain read %.2f s", read);
    o.ratio = Format("%.1f", verify_in_order / std::max(read, 1e-6));
    o.goal = "< 2 s";
    o.verdict = in_order.check == LedgerCheck::Intact && verify_in_order < 2 ? Verdict::Met : Verdict::NotMet;
    rows.push_back(o);
    Row l;
    l.figure = "Ledger: answered requests of the last 7 days";
    l.measured = Format("%.1f ms", lookup_ms);
    l.goal = "-";
    l.note = Format("%zu distinct requests found", answered.by_digest.size());
    rows.push_back(l);
    return rows;
}

}  // namespace krx::bench
