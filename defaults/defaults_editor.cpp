#include "defaults/defaults_editor.hpp"

#include <vector>

#include "commons/defaults_file.hpp"
#include "commons/startup_report.hpp"
#include "forms/form_tables.hpp"

namespace krx {
namespace {
constexpr int kValues = 12;
}

DefaultsEditor::DefaultsEditor(Platform& platform, SharedState& g)
    : Program(platform, g), m_form(*this, *this, DefaultsForm().variant) {}

FormDef DefaultsEditor::FormSetup() { return DefaultsForm().form; }

void DefaultsEditor::LoadFields(FieldValueTable& values) {
    for (int k = 1; k <= kValues; ++k) values[k] = m_record[k];
}

void DefaultsEditor::StoreFields(const FieldValueTable& values) {
    for (int k = 1; k <= kValues; ++k) m_record[k] = values[k];
}

void DefaultsEditor::ClearRecord() {
    for (int k = 1; k <= kValues; ++k) m_record[k] = DefaultsForm().blank_values[static_cast<size_t>(k - 1)];
}

// Started without the main menu, the shared state names no file yet: the usual one is meant.
std::string DefaultsEditor::DefaultFile() const {
    return G.DEFAULTFILE.empty() ? "DEFAULT.DAT" : G.DEFAULTFILE;
}

void DefaultsEditor::LoadStart() {
    if (G.DEFAULTSLOADED) {
        for (int k = 1; k <= kValues; ++k) m_form.FieldValues[k] = G.DEFAULT[k];
        return;
    }
    std::vector<std::string> lines = ReadStoredDefaults(sys.files, DefaultFile()).lines;
    size_t read = std::min<size_t>(lines.size(), kValues);
    for (size_t k = 1; k <= read; ++k) G.DEFAULT[k] = lines[k - 1];
    std::vector<std::string> problems;
    if (read == kValues) {
        G.refused_defaults = RefuseStoredDefaults(G.DEFAULT, read);
        problems = StoredDefaultsReport(sys.files, DefaultFile(), G.DEFAULT, read, G.refused_defaults);
    }
    ShowStartupReport(sys, problems);
    for (int k = 1; k <= kValues; ++k) m_form.FieldValues[k] = read == kValues ? G.DEFAULT[k] : std::string();
}

void DefaultsEditor::Run() {
    StartField = 1;
    LoadStart();
    for (;;) {
        m_form.FunctionKey = FormEngine::kNoFunctionKey;
        m_form.EditForm();
        for (int k = 1; k <= kValues; ++k) G.DEFAULT[k] = Trimmed(m_form.FieldValues[k]);
        CopyDefaultsToNamed(G);

        int error_field = 0;
        ValidateDefaults(G.DEFAULT, error_field);
        if (error_field != 0) {
            // The key that ended the pass is dropped: the operator presses it again when it is right.
            StartField = error_field;
            continue;
        }
        m_accepted = G.DEFAULT;
        if (m_form.FunctionKey == FormEngine::kNoFunctionKey) continue;
        G.DEFAULTSLOADED = kYes;
        DefaultsKeys(m_form.FunctionKey);
        for (int k = 1; k <= kValues; ++k) m_form.FieldValues[k] = G.DEFAULT[k];
    }
}

void DefaultsEditor::DefaultsKeys(int function_key) {
    switch (function_key) {
        case 1:
            ShowHelp();
            m_form.remembered_form = 0;
            break;
        case 9:
            if (!SaveDefaults(9)) return;
            con.Cls();
            EndSystem();
        case 10:
            if (!SaveDefaults(10)) return;
            SwitchTo(ProgramId::KRX0);
        default:
            ShowMessage("Only function keys F1, F9 and F10 are valid here");
            break;
    }
}

FileResult DefaultsEditor::WriteDefaults(const DefaultValues& values) {
    std::vector<std::string> lines(values.begin() + 1, values.begin() + 1 + kValues);
    return sys.files.WriteLines(DefaultFile(), lines);
}

// The write is atomic (a new file renamed over the old one), so a failure leaves the old file
// whole. The operator then stays on the form with the values kept, is told why, and may leave
// without saving.
bool DefaultsEditor::SaveDefaults(int function_key) {
    return m_way_out.Save(function_key, DefaultFile(), "The defaults were NOT saved", [this] {
        FileResult written = WriteDefaults(G.DEFAULT);
        if (written.ok()) G.refused_defaults.clear();  // the file holds these values now
        return written;
    });
}

std::string DefaultsEditor::KeepOnEnd() {
    if (!m_accepted) return "";
    FileResult written = WriteDefaults(*m_accepted);
    return written.ok()
               ? ""
               : "the defaults could not be written to " + DefaultFile() + " (" + written.Reason() + ")";
}

}  // namespace krx
