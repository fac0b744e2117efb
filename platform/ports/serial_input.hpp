// What a serial port has received and the program has not read yet, as 7-bit characters. It holds
// at most kSize characters: the rest waits in the kernel, so a fast sender cannot grow memory, and
// reading costs no more than what it takes.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/ports/serial.hpp"

namespace krx {

class SerialInput {
  public:
    static constexpr size_t kSize = 4096;

    size_t Buffered() const { return m_buffer.size() - m_taken; }
    // How many more characters may be taken in now.
    size_t Room() {
        if (m_taken >= kSize) {  // drop what has been read now and then, not at every read
            m_buffer.erase(0, m_taken);
            m_taken = 0;
        }
        return Buffered() < kSize ? kSize - Buffered() : 0;
    }
    // Received bytes; a 7E1 line delivers 7-bit characters, so the eighth bit goes.
    void Append(const char* bytes, size_t n) {
        size_t at = m_buffer.size();
        m_buffer.resize(at + n);
        char* to = m_buffer.data() + at;
        size_t i = 0;
        for (; i + 8 <= n; i += 8) {  // eight at a time: every byte of a read goes through here
            uint64_t word;
            std::memcpy(&word, bytes + i, 8);
            word &= 0x7F7F7F7F7F7F7F7Full;
            std::memcpy(to + i, &word, 8);
        }
        for (; i < n; ++i) to[i] = static_cast<char>(bytes[i] & 0x7F);
    }
    // Moves up to max characters to out; returns how many.
    size_t Take(std::string& out, size_t max) {
        size_t n = std::min(max, Buffered());
        out.append(m_buffer, m_taken, n);
        m_taken += n;
        if (m_taken == m_buffer.size()) {
            m_buffer.clear();
            m_taken = 0;
        }
        return n;
    }

  private:
    std::string m_buffer;
    size_t m_taken = 0;  // characters of m_buffer already read
};

// A port on a descriptor (a serial device, a network connection): the reading side, which both
// kinds share. The port takes in what has arrived with Pull() and marks the end with Lose().
//
// The device is read only when the buffer is empty, and then for as much as there is room for:
// readers take a few hundred characters at a time and look again at once, so a read while some are
// held would only take the few that came since (a fast stream was read a hundred characters at a
// time), where this way each read takes what piled up meanwhile.
class DescriptorPort : public SerialPort {
  public:
    explicit DescriptorPort(int fd) : m_fd(fd) {}

    bool Ready() override {
        Refill();
        return m_input.Buffered() > 0 || m_lost;
    }
    int PollFd() const override { return m_lost ? -1 : m_fd; }
    size_t Waiting() override {
        Refill();
        return m_input.Buffered();
    }
    SerialStatus Read(std::string& out, size_t max) override {
        Refill();
        if (m_input.Buffered() == 0) return m_lost ? SerialStatus::Lost : SerialStatus::Ok;
        m_input.Take(out, max);
        return SerialStatus::Ok;
    }
    int LastError() const override { return m_error; }

  protected:
    void Refill() {
        if (m_input.Buffered() == 0) Pull();
    }
    // Takes what has arrived into m_input, as far as it has room; calls Lose() when the far end is gone.
    virtual void Pull() = 0;
    // error: the errno of the failed call, 0 when the far end simply went away.
    SerialStatus Lose(int error = 0) {
        m_lost = true;
        if (error != 0) m_error = error;
        return SerialStatus::Lost;
    }

    int m_fd;
    SerialInput m_input;
    bool m_lost = false;
    int m_error = 0;
};

}  // namespace krx
