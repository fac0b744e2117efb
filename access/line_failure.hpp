// A failed port or printer operation, thrown by the line and the printer output and answered by the
// failure handler of the phase in force (FailureHandler::Answer), which the driver asks. It carries
// its facts as values: the number shown after "error #", the port's status and the system's error
// number, from which what() is built.
#pragma once
#include <string>

#include "platform/base/unwind.hpp"
#include "platform/ports/serial.hpp"

namespace krx {

// The failure numbers shown after "error #" and kept in the trace.
enum class FailureCode : int {
    DeviceTimeout = 24,      // clear-to-send or data-set-ready missing
    DeviceFault = 25,        // the printer output does not take a line
    DeviceIoError = 57,      // the serial device went away
    DeviceUnavailable = 68,  // no port is open
};

class LineFailure : public Unwind {
  public:
    // what: the operation and its device ("writing to /dev/ttyS0"); error: errno, 0 when none.
    LineFailure(FailureCode failure_code, std::string operation, SerialStatus port_status = SerialStatus::Ok,
                int system_error = 0);
    const char* what() const noexcept override { return m_text.c_str(); }

    FailureCode code;
    SerialStatus status;
    int error;

  private:
    std::string m_text;
};

}  // namespace krx
