// Where the system finds its devices and folders. Layered: built-in defaults, then the file krx.conf
// in the working directory, then environment variables KRX_<KEY> (KRX_COM1=/dev/ttyUSB0).
//
// krx.conf holds one "KEY = value" per line; "#" starts a comment line. Keys:
//   COM1, COM2      serial device of the port: a device path, "tcp:HOST:PORT" for a serial device
//                   server on the network, "sim" for the built-in bureau simulator
//   LPT1 ... LPT9   printer: a device (/dev/usb/lp0), a file that lines are appended to, or
//                   "|command" (for example "|lp -d office"), one print job per opening
//   A ... E         folder that stands for the drive letter in request file names (B:CLIENT.DAT)
//   SCREENS         folder of the stored screens (*.SCR)
//   LOCKDIR         folder for serial port lock files
//   SHARE           folder of the installed screens and default HELP.DAT, used where the working
//                   directory has none
//   SIM             options of the built-in simulator, as krx-bureau takes them
//                   (for example "--member 1234567 --code 4321")
//   ESCDELAY        milliseconds the terminal waits after an ESC before taking it as the Esc key
//                   rather than the start of a key's escape sequence (0 to 1000, default 25)
#pragma once
#include <map>
#include <string>

namespace krx {

class Settings {
  public:
    Settings();
    // Reads the settings file; a missing file leaves the defaults. Returns false when it cannot be read.
    bool LoadFile(const std::string& path);
    void LoadText(const std::string& text);
    // Applies KRX_<KEY> variables from the environment over what is set.
    void LoadEnvironment();

    std::string Get(const std::string& key) const;
    void Set(const std::string& key, const std::string& value) { m_values[key] = value; }

  private:
    std::map<std::string, std::string> m_values;
};

}  // namespace krx
