// Serial ports given back when a signal ends the program. The kernel closes a dead process's
// descriptors, and HUPCL drops DTR on that close, but it leaves the port in the line settings the
// program set and leaves the lock file behind, naming a process that is gone; another program would
// have to find it stale first, and a process id that has been reused would make it look live. So
// every open device and every lock file taken is recorded here, in fixed slots that a signal
// handler can walk without allocating or locking. The first one recorded registers the release as a
// clean-up of the process's ending (process_ending.hpp), which drops DTR and RTS, puts back the
// settings the device had before it was opened, and removes the lock files.
#pragma once
#include <string>

// The device settings are termios, known only to the .cpp files that set them.
struct termios;

namespace krx {

// Records an open serial device and the settings to put back. Returns the slot (-1 when all slots
// are taken: the device is then given back by the kernel alone).
int RegisterOpenDevice(int fd, const termios& saved);
void UnregisterOpenDevice(int slot);

// Records a lock file this process holds.
int RegisterLockFile(const std::string& path);
void UnregisterLockFile(int slot);

// Drops the lines of every recorded device, restores its settings and removes every recorded lock
// file of this process. Async-signal-safe. The descriptors stay open: the process is about to end,
// and should it go on, its ports are still valid objects that close in the normal way.
void ReleaseSerialPortsFromSignal();

}  // namespace krx
