// Certificates made for one test with the openssl command, in a temporary folder of the test's own
// that goes with it: CAs, and certificates they sign for a host name or an address, valid for two
// days or expired since yesterday. Nothing secret is kept in the source tree.
#pragma once
#include <string>

namespace krx::test {

class TestPki {
  public:
    // Whether the openssl command is there.
    static bool Available();

    TestPki();
    ~TestPki();
    TestPki(const TestPki&) = delete;
    TestPki& operator=(const TestPki&) = delete;

    const std::string& folder() const { return m_folder; }

    struct Pair {
        std::string cert;  // PEM files
        std::string key;
    };
    enum class Use { Server, Client };
    // A CA named name (its subject), self-signed.
    Pair MakeCa(const std::string& name);
    // A certificate signed by ca for host ("localhost", or an address such as "127.0.0.1").
    Pair MakeCert(const std::string& name, const Pair& ca, const std::string& host, Use use = Use::Server,
                  bool expired = false);

  private:
    std::string m_folder;
    int m_serial = 1;
};

}  // namespace krx::test
