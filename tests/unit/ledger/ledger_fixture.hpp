// A folder of its own for each ledger test, the virtual clock on a known day, and the bytes of the
// files the ledger leaves there.
#pragma once
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/base/clock.hpp"

namespace krx::test {

class LedgerFolder : public ::testing::Test {
  protected:
    LedgerFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "krx-ledger-XXXXXX").string();
        folder = ::mkdtemp(pattern.data());
        clock.SetDate(2026, 12, 24);
    }
    ~LedgerFolder() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return folder + "/" + name; }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }

    std::string folder;
    VirtualClock clock{10 * 3600.0 + 2 * 60};  // 10:02
};

}  // namespace krx::test
