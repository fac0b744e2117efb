#include "platform/base/secret_hold.hpp"

#include <sys/prctl.h>
#include <sys/resource.h>

namespace krx {

NoCoreFiles::NoCoreFiles() {
    rlimit limit{};
    if (::getrlimit(RLIMIT_CORE, &limit) != 0) return;
    m_previous = limit.rlim_cur;
    m_saved = true;
    limit.rlim_cur = 0;
    ::setrlimit(RLIMIT_CORE, &limit);
}

NoCoreFiles::~NoCoreFiles() {
    rlimit limit{};
    if (!m_saved || ::getrlimit(RLIMIT_CORE, &limit) != 0) return;
    limit.rlim_cur = static_cast<rlim_t>(m_previous);
    ::setrlimit(RLIMIT_CORE, &limit);
}

NotDumpable::NotDumpable() {
    int now = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
    if (now >= 0) m_previous = now;
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

// Only 0 and 1 can be set again (2, set by the kernel for some programs, cannot).
NotDumpable::~NotDumpable() { ::prctl(PR_SET_DUMPABLE, m_previous == 0 ? 0 : 1, 0, 0, 0); }

}  // namespace krx
