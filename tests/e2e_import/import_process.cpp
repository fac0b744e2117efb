/*
 * Runs the import command as a child process and hands back its exit status and both output
 * streams. Each stream goes to a temporary file of its own, which the child writes through a
 * duplicated descriptor and the parent reads after the child has ended. Large output therefore
 * cannot block the child, as a full pipe would.
 */
#include "tests/e2e_import/import_process.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace krx::e2e {
namespace {

// A file outside the folder for one stream of the process: the folder's listing stays its own.
struct Capture {
    std::string path;
    int fd = -1;
    Capture() {
        path = "/tmp/krx-import-out-XXXXXX";
        // mkstemp writes the name it chose over the X's in path, so Text and the destructor find
        // the file by it.
        fd = ::mkstemp(path.data());
        if (fd < 0) throw std::runtime_error("mkstemp failed");
    }
    ~Capture() {
        if (fd >= 0) ::close(fd);
        ::unlink(path.c_str());
    }
    std::string Text() const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

}  // namespace

CommandRun RunImportCommand(const std::string& folder, const std::vector<std::string>& args) {
    Capture out, err;
    std::vector<std::string> words = {KRX_IMPORT_PROGRAM};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // These pointers lead into words, which must not change any more before execv.
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        int null = ::open("/dev/null", O_RDONLY);
        if (null < 0 || ::dup2(null, 0) < 0 || ::dup2(out.fd, 1) < 0 || ::dup2(err.fd, 2) < 0 ||
            ::chdir(folder.c_str()) != 0)
            ::_exit(127);
        // The office's krx.conf decides, as in the office, not the test's own KRX_ variables.
        for (bool again = true; again;) {
            // unsetenv shifts the entries of environ, so the search starts over after each
            // removal.
            again = false;
            for (char** e = environ; *e; ++e) {
                std::string entry = *e;
                if (!entry.starts_with("KRX_")) continue;
                ::unsetenv(entry.substr(0, entry.find('=')).c_str());
                again = true;
                break;
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    int status = 0;
    // Waits again when a signal interrupts the call.
    while (::waitpid(pid, &status, 0) < 0) {
    }
    CommandRun run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = out.Text();
    run.err = err.Text();
    return run;
}

}  // namespace krx::e2e
