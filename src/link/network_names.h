// Port names that lead to a terminal server on the network: "rfc2217://HOST:PORT" (Telnet with
// the COM-PORT-OPTION, the server sets its serial line as asked) and "tcp://HOST:PORT" (a raw
// socket to a server whose line is already set to 9600 8N1). HOST is a name, an IPv4 address or
// an IPv6 address in brackets ("rfc2217://[::1]:4001"). Opening them is the network port's.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace comm {

struct NetworkAddress {
    enum class Kind { kRfc2217, kRawTcp };
    Kind kind = Kind::kRfc2217;
    std::string host;  // without the brackets of an IPv6 address
    std::uint16_t port = 0;
};

// Whether `name` begins with one of the two schemes (in any case), well formed or not.
bool is_network_port_name(std::string_view name);

// The address of a well-formed network port name; nullopt for anything else, with `error`
// (when given) saying what is wrong with a name that has a network scheme.
std::optional<NetworkAddress> parse_network_port_name(std::string_view name,
                                                      std::string* error = nullptr);

// The name of an address, as the program shows it: "rfc2217://HOST:PORT".
std::string network_port_name(const NetworkAddress& address);

}  // namespace comm
