#include "platform/base/data_dir.hpp"

#include <filesystem>
#include <system_error>

namespace krx {

std::string InstalledDataDir() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // The real file, not the krx0 ... krx5 link it was started by.
    fs::path exe = fs::canonical("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = (exe.parent_path() / KRX_DATADIR_FROM_BIN).lexically_normal();
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return KRX_DATADIR;
}

std::string AbsolutePath(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path p = fs::absolute(path.empty() ? "." : path, ec);
    if (ec) return path;
    std::string normal = p.lexically_normal().string();
    if (normal.size() > 1 && normal.back() == '/') normal.pop_back();  // "." is the folder itself
    return normal;
}

}  // namespace krx
