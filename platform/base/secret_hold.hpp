// Keeps what a program holds in memory off the disk when it crashes. NoCoreFiles sets the core file
// limit to 0 (the soft limit; the previous limit comes back when it ends); NotDumpable marks the
// process not dumpable while a secret is held, so that neither a core file nor a debugger of the
// same user can read it, and marks it dumpable again when it ends.
#pragma once

namespace krx {

class NoCoreFiles {
  public:
    NoCoreFiles();
    ~NoCoreFiles();
    NoCoreFiles(const NoCoreFiles&) = delete;
    NoCoreFiles& operator=(const NoCoreFiles&) = delete;

  private:
    bool m_saved = false;
    unsigned long long m_previous = 0;
};

class NotDumpable {
  public:
    NotDumpable();
    ~NotDumpable();
    NotDumpable(const NotDumpable&) = delete;
    NotDumpable& operator=(const NotDumpable&) = delete;

  private:
    int m_previous = 1;
};

}  // namespace krx
