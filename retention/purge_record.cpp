#include "retention/purge_record.hpp"

#include "retention/retention_texts.hpp"

namespace krx {

PurgedRecord RecordOf(const KeptFile& file) {
    PurgedRecord record;
    record.file = file.label;
    record.bytes = file.bytes;
    record.oldest_days = AgeInDays(file.age);
    record.lines = file.kind == KeptKind::SessionLog ? file.old_lines : 0;
    return record;
}

// The seam to the inquiry ledger: until the ledger is part of the system, removals are recorded
// nowhere but on the report and krx-purge's output.
RecordPurged LedgerRecorder(const Settings&, Clock&) {
    return [](const PurgedRecord&) { return std::string(); };
}

}  // namespace krx
