/*
 * Builds the failure's message from the operation, adding status and system error only where there
 * is one.
 */
#include "access/line_failure.hpp"

#include "platform/base/system_error.hpp"

namespace krx {

LineFailure::LineFailure(FailureCode failure_code, std::string operation, SerialStatus port_status,
                         int system_error)
    : code(failure_code), status(port_status), error(system_error), m_text(std::move(operation)) {
    if (status != SerialStatus::Ok) m_text += std::string(": ") + SerialStatusText(status);
    // Last, because it takes the text so far, status included.
    if (error != 0) m_text = ErrnoText(m_text, error);
}

}  // namespace krx
