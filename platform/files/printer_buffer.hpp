// What a printer port has been given and not yet written. Lines gather here and go out in one
// write() when the next line would not fit or when the program flushes (before it waits, at the end
// of a reply, when the port closes): a reply of thousands of lines costs a write per 4 KB rather
// than one per line. The block lives in a fixed slot that a signal handler can reach: writing out
// what every slot holds is a clean-up of the process's ending (process_ending.hpp), so an ending
// signal (interrupt, termination, hang-up, quit) still prints what is held before the program ends.
#pragma once
#include <cstddef>
#include <memory>
#include <string_view>

namespace krx {

class PrinterBuffer {
  public:
    static constexpr size_t kSize = 4096;

    // Lines for the descriptor fd, which stays the caller's to close.
    explicit PrinterBuffer(int fd);
    // Gives up the slot without writing: the owner flushes first.
    ~PrinterBuffer();
    PrinterBuffer(const PrinterBuffer&) = delete;
    PrinterBuffer& operator=(const PrinterBuffer&) = delete;

    // Adds the text and its line end (CR LF), first writing out what is held when it would not fit;
    // a line longer than the block goes out on its own. False when the printer did not take what had
    // to go out: what was held is then dropped, as a printer that failed has lost it anyway.
    bool AddLine(std::string_view text);
    // Writes out everything held. False when the printer did not take it (what was held is dropped).
    bool Flush();
    // Bytes held now.
    size_t Held() const;

    struct Block;

  private:
    int m_slot = -1;               // the signal-reachable slot, or -1 when all are taken
    std::unique_ptr<Block> m_own;  // the block when no slot was free (not written on a signal)
    Block* m_block = nullptr;
};

}  // namespace krx
