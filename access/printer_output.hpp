// The access program's printer output: one line channel, open from the start of the call to the
// hang-up, leading to the screen (printer "0": the lines appear at the cursor and scroll) or to one
// of the printer ports LPT1 to LPT9. A port holds its lines and writes them out in blocks; the
// program flushes it before every wait, so nothing printed waits unwritten while the program sleeps.
#pragma once
#include <memory>
#include <string_view>

#include "platform/files/printer.hpp"
#include "platform/screen/console.hpp"

namespace krx {

class PrinterOutput {
  public:
    PrinterOutput() = default;
    PrinterOutput(const PrinterOutput&) = delete;
    PrinterOutput& operator=(const PrinterOutput&) = delete;
    ~PrinterOutput() { Close(); }
    void OpenScreen(Console& con) {
        Close();
        m_screen = &con;
        m_screen->Scrolling(true);
    }
    // False when the printer is not ready.
    bool OpenPort(Printers& printers, int n) {
        Close();
        m_port = printers.Open(n);
        return m_port != nullptr;
    }
    // Closing flushes as well; a failure there has no one left to tell (the hang-up flushes first).
    void Close() {
        m_port.reset();
        if (m_screen) m_screen->Scrolling(false);
        m_screen = nullptr;
    }
    bool IsOpen() const { return m_port || m_screen; }
    bool ToScreen() const { return m_screen != nullptr; }

    // Writes one line with its line end (the port may hold it until Flush). False when the printer did
    // not take it or nothing is open.
    bool WriteLine(std::string_view text) {
        if (m_screen) {
            m_screen->PrintLine(text);
            return true;
        }
        return m_port && m_port->WriteLine(text);
    }
    // Writes out what the port holds. False when the printer did not take it.
    bool Flush() { return !m_port || m_port->Flush(); }

  private:
    std::unique_ptr<PrinterPort> m_port;
    Console* m_screen = nullptr;
};

}  // namespace krx
