#include "platform/base/fit_text.hpp"

namespace krx {
namespace {
const std::string kLeftOut = "...";
}  // namespace

std::string ShortenMiddle(const std::string& text, size_t width) {
    if (text.size() <= width) return text;
    if (width <= kLeftOut.size()) return text.substr(0, width);
    size_t kept = width - kLeftOut.size();
    size_t head = (kept + 1) / 2;
    size_t tail = kept - head;
    return text.substr(0, head) + kLeftOut + text.substr(text.size() - tail);
}

std::string FitWithin(const std::string& text, const std::string& part, size_t width) {
    if (text.size() <= width) return text;
    size_t at = part.empty() ? std::string::npos : text.find(part);
    size_t rest = text.size() - part.size();
    // The part keeps at least a few characters of each end, or shortening it says nothing.
    if (at == std::string::npos || rest + kLeftOut.size() + 2 > width) return ShortenMiddle(text, width);
    return text.substr(0, at) + ShortenMiddle(part, width - rest) + text.substr(at + part.size());
}

}  // namespace krx
