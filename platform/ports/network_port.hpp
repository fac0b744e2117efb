// A port on a network connection, the tcp: and tls: back ends alike: the connection is the port,
// with no modem lines (clear-to-send, data-set-ready and carrier read as unavailable, which counts as
// present), and a connection that ends is a device that went away. Writing and reading are the same
// loops for both; a back end says only how one send and one receive go on its connection.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ports/serial_input.hpp"
#include "platform/ports/stream_io.hpp"

namespace krx {

class NetworkPort : public DescriptorPort {
  public:
    NetworkPort(int fd, std::string name, const PortSettings& settings)
        : DescriptorPort(fd), m_name(std::move(name)), m_settings(settings) {}

    // A far end that stops taking data within the hand-shake time-out is a device time-out, as a
    // modem holding clear-to-send down would be.
    SerialStatus Write(std::string_view bytes) final;
    ModemLines Lines() final { return {}; }
    std::string Name() const final { return m_name; }

  protected:
    // Sends at most n bytes without waiting; done says how many. On Closed, error is the errno of
    // the failed call (0 when the far end simply went away).
    virtual StreamIo Send(const char* data, size_t n, size_t& done, int& error) = 0;
    // Takes at most n received bytes without waiting; got says how many. error as for Send.
    virtual StreamIo Receive(char* buf, size_t n, size_t& got, int& error) = 0;
    // The poll() events the last WouldBlock waits for.
    virtual short WantedEvents() const = 0;
    // A receive that took less than it was offered room for took all there was; not so on a TLS
    // session, which may hold decrypted bytes that show nowhere on the socket.
    virtual bool ShortReceiveTakesAll() const = 0;

  private:
    // Takes what the far end has sent, as 7-bit codes, as far as there is room. The end of the
    // connection is the device gone; what came before it is still read first.
    void Pull() final;

    std::string m_name;
    PortSettings m_settings;
};

}  // namespace krx
