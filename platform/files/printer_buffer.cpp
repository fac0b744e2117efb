#include "platform/files/printer_buffer.hpp"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "platform/base/process_ending.hpp"
#include "platform/base/system_error.hpp"

namespace krx {

// The held bytes are data[written, length). The main program only ever appends at length or
// advances written; a handler that interrupts it sees a consistent prefix.
struct PrinterBuffer::Block {
    char data[kSize] = {};
    volatile std::sig_atomic_t length = 0;
    volatile std::sig_atomic_t written = 0;
    int fd = -1;
};

namespace {

constexpr int kSlots = 9;  // LPT1 to LPT9

struct Slot {
    volatile std::sig_atomic_t used = 0;
    pid_t owner = 0;
    PrinterBuffer::Block block;
};

Slot g_slots[kSlots];

void Publish(volatile std::sig_atomic_t& field, int value) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    field = value;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

// Writes what a block holds, giving up on a printer that takes nothing for a second (the process is
// ending; a stuck device must not hold it). Async-signal-safe.
void WriteOutFromSignal(PrinterBuffer::Block& b) {
    while (b.written < b.length) {
        pollfd out{b.fd, POLLOUT, 0};
        if (::poll(&out, 1, 1000) <= 0 || (out.revents & (POLLERR | POLLHUP | POLLNVAL))) return;
        ssize_t n = ::write(b.fd, b.data + b.written, static_cast<size_t>(b.length - b.written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        b.written = b.written + static_cast<int>(n);
    }
}

// The printers' clean-up of the process's ending: every block of this process written out.
void WriteOutAllFromSignal() {
    int saved_errno = errno;
    pid_t self = ::getpid();  // a child between fork and exec holds copies that are not its own
    for (Slot& s : g_slots)
        if (s.used && s.owner == self) WriteOutFromSignal(s.block);
    errno = saved_errno;
}

bool WriteHeld(PrinterBuffer::Block& b) {
    while (b.written < b.length) {
        ssize_t n = ::write(b.fd, b.data + b.written, static_cast<size_t>(b.length - b.written));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            Publish(b.length, 0);
            Publish(b.written, 0);
            return false;
        }
        Publish(b.written, b.written + static_cast<int>(n));
    }
    Publish(b.length, 0);
    Publish(b.written, 0);
    return true;
}

}  // namespace

PrinterBuffer::PrinterBuffer(int fd) {
    RegisterCleanUp(CleanUp::Printers, WriteOutAllFromSignal);
    for (int i = 0; i < kSlots && !m_block; ++i) {
        Slot& s = g_slots[i];
        if (s.used) continue;
        s.block.fd = fd;
        s.block.length = 0;
        s.block.written = 0;
        s.owner = ::getpid();
        Publish(s.used, 1);
        m_slot = i;
        m_block = &s.block;
    }
    if (!m_block) {
        m_own = std::make_unique<Block>();
        m_own->fd = fd;
        m_block = m_own.get();
    }
}

PrinterBuffer::~PrinterBuffer() {
    if (m_slot >= 0) Publish(g_slots[m_slot].used, 0);
}

size_t PrinterBuffer::Held() const { return static_cast<size_t>(m_block->length - m_block->written); }

bool PrinterBuffer::Flush() { return WriteHeld(*m_block); }

bool PrinterBuffer::AddLine(std::string_view text) {
    Block& b = *m_block;
    size_t need = text.size() + 2;
    if (static_cast<size_t>(b.length) + need > kSize && !WriteHeld(b)) return false;
    if (need > kSize) {
        std::string line(text);
        line += "\r\n";
        return WriteAll(b.fd, line);
    }
    std::memcpy(b.data + b.length, text.data(), text.size());
    std::memcpy(b.data + b.length + text.size(), "\r\n", 2);
    Publish(b.length, b.length + static_cast<int>(need));
    return true;
}

}  // namespace krx
