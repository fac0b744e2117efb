// SecretText: the one holder of a secret (the security code, a log-in line built from it). It owns
// its buffer, cannot be copied, and cleanses every byte it held (explicit_bzero, which the compiler
// cannot leave out, and which needs no library loaded) however the text is dropped: destroyed, moved from
// (the buffer goes with the move, nothing stays behind), assigned over, cleared, or grown into a larger
// buffer.
//
// A text that is handed over from a std::string (what a form typed) is taken with Taken, which
// leaves nothing in the string's buffer. Erase does the same for a string that may hold a secret it
// never owned: a working copy before the hand-over, what the line echoes back.
//
// The allocator is a parameter only so that a test can keep the memory after it is given back and
// see that it holds zeros.
#pragma once
#include <string.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace krx {

template <class Allocator = std::allocator<char>>
class BasicSecretText {
  public:
    BasicSecretText() = default;
    explicit BasicSecretText(std::string_view text) { Append(text); }
    ~BasicSecretText() { Clear(); }

    BasicSecretText(const BasicSecretText&) = delete;
    BasicSecretText& operator=(const BasicSecretText&) = delete;
    BasicSecretText(BasicSecretText&& other) noexcept
        : m_allocator(other.m_allocator),
          m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)) {}
    BasicSecretText& operator=(BasicSecretText&& other) noexcept {
        if (this == &other) return *this;
        Clear();
        m_allocator = other.m_allocator;
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_capacity = std::exchange(other.m_capacity, 0);
        return *this;
    }

    // The text of source (a std::string), which is left empty with its whole buffer cleansed.
    template <class String>
    static BasicSecretText Taken(String& source) {
        BasicSecretText taken(std::string_view(source.data(), source.size()));
        Erase(source);
        return taken;
    }
    // Cleanses the string's whole buffer, also what lies beyond its end from a longer earlier value;
    // the string is empty afterwards.
    template <class String>
    static void Erase(String& text) {
        text.resize(text.capacity());
        explicit_bzero(text.data(), text.size());
        text.clear();
    }

    // Cleanses and gives back the buffer.
    void Clear() noexcept {
        if (m_data) {
            explicit_bzero(m_data, m_capacity);
            std::allocator_traits<Allocator>::deallocate(m_allocator, m_data, m_capacity);
        }
        m_data = nullptr;
        m_size = 0;
        m_capacity = 0;
    }
    // Room for this many characters: appending up to it never moves the text.
    void Reserve(size_t capacity) {
        if (capacity <= m_capacity) return;
        char* larger = std::allocator_traits<Allocator>::allocate(m_allocator, capacity);
        if (m_size > 0) std::memcpy(larger, m_data, m_size);
        size_t size = m_size;
        Clear();
        m_data = larger;
        m_size = size;
        m_capacity = capacity;
    }
    BasicSecretText& Append(std::string_view text) {
        if (text.empty()) return *this;
        if (m_size + text.size() > m_capacity) Reserve(std::max(m_size + text.size(), 2 * m_capacity));
        std::memcpy(m_data + m_size, text.data(), text.size());
        m_size += text.size();
        return *this;
    }
    BasicSecretText& Append(char c) { return Append(std::string_view(&c, 1)); }

    std::string_view view() const { return {m_data ? m_data : "", m_size}; }
    bool empty() const { return m_size == 0; }

    // Every occurrence of the secret in text written as as many '*' (none when it is empty).
    void StarOutIn(std::string& text) const {
        if (empty()) return;
        std::string_view secret = view();
        // The search goes on after each starred copy: a code that is itself stars is starred already.
        for (size_t at = text.find(secret); at != std::string::npos;
             at = text.find(secret, at + secret.size()))
            text.replace(at, secret.size(), std::string(secret.size(), '*'));
    }
    size_t size() const { return m_size; }

  private:
    [[no_unique_address]] Allocator m_allocator{};
    char* m_data = nullptr;
    size_t m_size = 0;
    size_t m_capacity = 0;
};

using SecretText = BasicSecretText<>;

}  // namespace krx
