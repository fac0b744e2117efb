/*
 * Makes throwaway certificates by running the openssl command as a child process, each result
 * being a pair of PEM files in a temporary folder. MakeCa comes first, because MakeCert signs with
 * the files of the pair it returned. MakeCert works in two steps, a request with a new key and
 * then the signing, and leaves its helper files in the folder until the destructor removes it. A
 * failing command ends in an exception.
 */
#include "drive/test_pki.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace krx::test {
namespace {

// Runs openssl with these arguments, its output discarded; throws when it fails.
void OpenSsl(std::vector<std::string> args) {
    // The name goes in before the pointers are collected, since inserting may move the strings
    // that argv points into.
    args.insert(args.begin(), "openssl");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        // Standard input is redirected too, so openssl cannot wait for an answer at the tester's
        // terminal. If it cannot be started, the child leaves with 127, which the parent reports
        // like any other failure.
        int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execvp("openssl", argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        throw std::runtime_error("failed: " + line);
    }
}

// With -nodes the key is written unencrypted, so no passphrase is asked for.
const std::vector<std::string> kEcKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes"};

std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

bool IsAddress(const std::string& host) {
    // Sixteen bytes hold an IPv6 address, the larger of the two forms.
    unsigned char buf[16];
    return ::inet_pton(AF_INET, host.c_str(), buf) == 1 || ::inet_pton(AF_INET6, host.c_str(), buf) == 1;
}

}  // namespace

bool TestPki::Available() { return std::system("openssl version >/dev/null 2>&1") == 0; }

TestPki::TestPki() {
    // mkdtemp replaces the X's in place, so the string holds the real path only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "krx-pki-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    m_folder = pattern;
}

TestPki::~TestPki() {
    // Passing an error code keeps remove_all from throwing file system errors out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
}

TestPki::Pair TestPki::MakeCa(const std::string& name) {
    Pair ca{m_folder + "/" + name + ".pem", m_folder + "/" + name + ".key"};
    OpenSsl(
        Join({"req", "-x509"}, Join(kEcKey, {"-keyout", ca.key, "-out", ca.cert, "-days", "2", "-subj",
                                             "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
                                             "-addext", "keyUsage=critical,keyCertSign,cRLSign"})));
    return ca;
}

TestPki::Pair TestPki::MakeCert(const std::string& name, const Pair& ca, const std::string& host, Use use,
                                bool expired) {
    // The file names come from name alone, so names must differ within one folder, CAs included,
    // or a later pair overwrites an earlier one.
    Pair made{m_folder + "/" + name + ".pem", m_folder + "/" + name + ".key"};
    std::string request = m_folder + "/" + name + ".csr", extensions = m_folder + "/" + name + ".ext";
    OpenSsl(
        Join({"req", "-new"}, Join(kEcKey, {"-keyout", made.key, "-out", request, "-subj", "/CN=" + host})));
    std::ofstream(extensions) << "subjectAltName=" << (IsAddress(host) ? "IP:" : "DNS:") << host
                              << "\nbasicConstraints=CA:FALSE\nextendedKeyUsage="
                              << (use == Use::Server ? "serverAuth" : "clientAuth") << "\n";
    // Valid from now for two days, or (-1) ended a day before it began.
    OpenSsl({"x509", "-req", "-in", request, "-CA", ca.cert, "-CAkey", ca.key, "-set_serial",
             std::to_string(++m_serial), "-out", made.cert, "-days", expired ? "-1" : "2", "-extfile",
             extensions});
    return made;
}

}  // namespace krx::test
