// The state that survives every switch from one program to the next, in its declared order. Texts
// are std::string, flags int16_t (0 no, -1 yes; any non-zero value counts as yes), numbers float.
// Arrays are indexed from 0; entry 0 is never used.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "commons/defaults.hpp"

namespace krx {

inline constexpr int16_t kYes = -1;
inline constexpr int kMaxClients = 200;
inline constexpr int kClientFields = 27;

struct SharedState {
    std::string MODE;
    int16_t DEBUG = 0;
    std::string ACCESS;
    std::string PAUSE;
    std::array<std::string, 251> TRACE{};
    int16_t CLIENTLOADED = 0;
    int16_t SOCSECLOADED = 0;
    int16_t DECODELOADED = 0;
    int16_t DEFAULTSLOADED = 0;
    std::string CLIENTFILE;
    std::string SOCSECFILE;
    std::string DECODEFILE;
    std::string DEFAULTFILE;
    int16_t STARTED = 0;
    std::array<std::array<std::string, kClientFields + 1>, kMaxClients + 1> CLIENT{};
    float CLIENTNEXT = 0;
    std::array<std::string, 16> SOCSEC{};
    std::array<std::string, 16> DECODE{};
    std::array<std::string, 13> DEFAULT{};
    std::string MEMBER;
    std::string PRINTER;
    std::string PHONE;
    std::string DIALTYPE;
    std::string TIMEOUT;
    std::string AUTODIAL;
    std::string COMPORT;
    std::string BAUD;
    std::string DRIVE;
    std::string ACCESSTYPE;
    std::string ATTEMPTS;
    // The values of DEFAULT.DAT that its last reading took as empty, with the reasons: the start-up
    // report names them, and a program that finds one of them empty can tell why. Emptied when the
    // defaults editor writes the file.
    std::vector<DefaultsRefusal> refused_defaults;
};

}  // namespace krx
