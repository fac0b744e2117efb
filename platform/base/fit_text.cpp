#include "platform/base/fit_text.hpp"

#include <algorithm>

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

namespace {

// A name shortened below this says nothing ("a...b").
constexpr size_t kShortestName = 5;

// Where the path's last component begins, at its "/" ("/LPT1.TXT" of "/srv/LPT1.TXT", "/out/" of
// "/srv/out/"), or npos when no folder comes before it.
size_t LastComponent(const std::string& path) {
    if (path.size() < 2) return std::string::npos;
    size_t slash = path.rfind('/', path.size() - 2);
    return slash == 0 ? std::string::npos : slash;
}

// path itself when it is at most width characters; otherwise shortened as FitWithin says.
std::string ShortenPath(const std::string& path, size_t width) {
    if (path.size() <= width) return path;
    size_t last = LastComponent(path);
    if (last == std::string::npos) {
        if (width >= kShortestName) return ShortenMiddle(path, width);
        return width >= kLeftOut.size() ? kLeftOut : "";
    }
    size_t whole_tail = path.size() - last;
    if (width >= kLeftOut.size() + whole_tail) {
        // Split as ShortenMiddle would, but the end keeps at least the whole last component.
        size_t kept = width - kLeftOut.size();
        size_t tail = std::max(kept / 2, whole_tail);
        return path.substr(0, kept - tail) + kLeftOut + path.substr(path.size() - tail);
    }
    const std::string folder_left_out = kLeftOut + "/";
    if (width >= folder_left_out.size() + kShortestName)
        return folder_left_out + ShortenMiddle(path.substr(last + 1), width - folder_left_out.size());
    return width >= kLeftOut.size() ? kLeftOut : "";
}

}  // namespace

std::string FitWithin(const std::string& text, const std::string& part, size_t width) {
    if (text.size() <= width) return text;
    size_t at = part.empty() ? std::string::npos : text.find(part);
    if (at == std::string::npos) return ShortenMiddle(text, width);
    std::string before = text.substr(0, at);
    std::string after = text.substr(at + part.size());
    size_t rest = before.size() + after.size();
    if (rest + kLeftOut.size() <= width) return before + ShortenPath(part, width - rest) + after;
    // Even with the path left out the rest is too long: the last resort is the text's own middle.
    return ShortenMiddle(before + kLeftOut + after, width);
}

std::vector<std::string> MessagesWithin(const std::string& text, const std::string& part, size_t width) {
    // One message when it fits with the path shortened no further than to its file name.
    size_t at = part.empty() ? std::string::npos : text.find(part);
    size_t shortest = text.size();
    if (at != std::string::npos) {
        size_t last = LastComponent(part);
        size_t name = last == std::string::npos ? part.size() : kLeftOut.size() + part.size() - last;
        shortest = text.size() - part.size() + std::min(name, part.size());
    }
    if (shortest <= width) return {FitWithin(text, part, width)};
    // The clauses, each with the ":" or ";" that ends it; the blank after it starts no piece.
    std::vector<std::string> clauses;
    size_t from = 0;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if ((text[i] == ':' || text[i] == ';') && text[i + 1] == ' ') {
            clauses.push_back(text.substr(from, i + 1 - from));
            from = i + 2;
        }
    }
    clauses.push_back(text.substr(from));
    std::vector<std::string> pieces;
    std::string piece;
    for (const std::string& clause : clauses) {
        if (!piece.empty() && piece.size() + 1 + clause.size() > width) {
            pieces.push_back(FitWithin(piece, part, width));
            piece.clear();
        }
        piece += (piece.empty() ? "" : " ") + clause;
    }
    pieces.push_back(FitWithin(piece, part, width));
    return pieces;
}

}  // namespace krx
