// Everything the programs throw on purpose derives from Unwind, itself a std::exception: whatever
// escapes the handler meant for it still ends in the entry function's one catch with a readable
// text, and nothing thrown on purpose can pass that catch.
//
//   Unwind
//     ProgramSwitch   a program ends (SwitchTo, EndSystem); the launcher starts the next one
//     LineFailure     (access/) a port or printer operation failed; the access program's driver
//                     hands it to the failure handler of the phase in force
//     CallEnded       (access/) how a call ended, on its way up to the access program's driver
//     EndRequested    a hang-up or termination reached a key wait; the launcher lets the program
//                     keep what it holds, then the system ends
#pragma once
#include <exception>

namespace krx {

class Unwind : public std::exception {};

}  // namespace krx
