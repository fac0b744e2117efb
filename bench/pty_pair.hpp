// A pair of joined pseudo-terminals made by socat, standing in for a serial line: a program opens
// one side as its port, and a stream written into the other side arrives there.
#pragma once
#include <sys/types.h>

#include <string>

namespace krx::bench {

class PtyPair {
  public:
    // Links named `name`-A and `name`-B in the folder.
    PtyPair(const std::string& folder, const std::string& name);
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& a() const { return m_a; }
    const std::string& b() const { return m_b; }

  private:
    pid_t m_pid = -1;
    std::string m_a, m_b;
};

// `cat file > device` in a child process; Wait() for its end.
class CatInto {
  public:
    CatInto(const std::string& file, const std::string& device);
    ~CatInto();
    CatInto(const CatInto&) = delete;
    CatInto& operator=(const CatInto&) = delete;
    bool Wait(double timeout);

  private:
    pid_t m_pid = -1;
};

}  // namespace krx::bench
