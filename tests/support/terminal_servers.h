// Real terminal servers for the tests of network ports, started and stopped by the test:
// Debian's ser2net (a YAML configuration of its own, each connection to a simulated clock's
// pseudo-terminal) and the RFC 2217 example server of python3-serial. Both listen on loopback
// TCP ports that were free when asked for.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace testing_support {

// A loopback TCP port that nothing listens on now.
std::uint16_t free_tcp_port();

// The first of `count` loopback TCP ports in a row that were all free at once when asked for,
// below the range the system hands out by itself (to port-0 binds and to outgoing
// connections), so that no other test's server or connection takes one of them before the
// test's own server binds them; 0 when no such run was found.
std::uint16_t free_tcp_port_run(std::uint16_t count);

// Whether something accepts connections on the loopback port (tried until `limit`).
bool wait_until_listening(std::uint16_t port, std::chrono::milliseconds limit);

class Ser2net {
public:
    struct Connection {
        std::string device;   // the simulated clock's pseudo-terminal
        bool rfc2217 = true;  // telnet(rfc2217) or raw tcp
        std::uint16_t port = 0;
    };

    // What is wrong when the server cannot be run ("" when it can).
    static std::string missing();

    explicit Ser2net(std::vector<Connection> connections);
    ~Ser2net();
    // Starts it and waits until every connection listens; false (with the server's output in
    // output()) when it does not.
    bool start();
    void stop();
    std::string output() const;

private:
    std::vector<Connection> connections_;
    std::filesystem::path dir_;
    std::unique_ptr<ChildProcess> process_;
};

class ExampleRfc2217Server {
public:
    static std::string missing();

    ExampleRfc2217Server(std::string device, std::uint16_t port);
    ~ExampleRfc2217Server();
    bool start();
    void stop();
    std::string output() const;

private:
    std::string device_;
    std::uint16_t port_;
    std::unique_ptr<ChildProcess> process_;
};

}  // namespace testing_support
