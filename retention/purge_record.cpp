/*
 * Turns a disposed file into a ledger event in two steps: RecordOf copies the figures out of the
 * KeptFile, and PurgedEvent words them. LedgerRecorder wraps the second step and the append in a
 * function, so callers need not know about the ledger. For the session log, RecordOf has to come
 * after Purge, which updates the figures.
 */
#include "retention/purge_record.hpp"

#include "ledger/ledger.hpp"
#include "retention/retention_texts.hpp"

namespace krx {
namespace {

const char* KindWord(KeptKind kind) {
    switch (kind) {
        case KeptKind::RequestFile:
            return "request";
        case KeptKind::Backup:
            return "backup";
        case KeptKind::Damaged:
            return "damaged";
        case KeptKind::Saved:
            return "saved";
        case KeptKind::Printer:
            return "printer";
        case KeptKind::SessionLog:
            return "log";
    }
    return "file";
}

}  // namespace

PurgedRecord RecordOf(const KeptFile& file) {
    PurgedRecord record;
    record.kind = KindWord(file.kind);
    record.file = file.label;
    record.bytes = file.bytes;
    record.oldest_days = AgeInDays(file.age);
    // Zero for whole files, which makes PurgedEvent leave the line count out of the detail.
    record.lines = file.kind == KeptKind::SessionLog ? file.old_lines : 0;
    return record;
}

LedgerEvent PurgedEvent(const PurgedRecord& record, const std::string& how) {
    std::string detail;
    if (record.lines > 0)
        detail = std::to_string(record.lines) + (record.lines == 1 ? " line, " : " lines, ");
    detail += std::to_string(record.bytes) + (record.bytes == 1 ? " byte" : " bytes") + ", oldest " +
              std::to_string(record.oldest_days) + (record.oldest_days == 1 ? " day" : " days") + ", " + how;
    return {"purged", "", "", record.kind, record.file, detail};
}

RecordPurged LedgerRecorder(const Settings& settings, Clock& clock, const std::string& how) {
    // Settings and clock are held by reference and must outlive the returned function; the wording
    // is copied.
    return [&settings, &clock, how](const PurgedRecord& record) {
        return AppendLedgerEvent(settings, clock, PurgedEvent(record, how));
    };
}

}  // namespace krx
