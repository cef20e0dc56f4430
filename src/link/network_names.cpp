// Reading and writing the names of network ports.
#include "link/network_names.h"

#include <cctype>

namespace comm {

namespace {

constexpr std::string_view kRfc2217Scheme = "rfc2217://";
constexpr std::string_view kTcpScheme = "tcp://";

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
    return true;
}

bool host_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

bool ipv6_char(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
}

}  // namespace

bool is_network_port_name(std::string_view name) {
    return starts_with_nocase(name, kRfc2217Scheme) || starts_with_nocase(name, kTcpScheme);
}

std::optional<NetworkAddress> parse_network_port_name(std::string_view name, std::string* error) {
    auto fail = [&](std::string why) -> std::optional<NetworkAddress> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    NetworkAddress address;
    std::string_view rest;
    if (starts_with_nocase(name, kRfc2217Scheme)) {
        address.kind = NetworkAddress::Kind::kRfc2217;
        rest = name.substr(kRfc2217Scheme.size());
    } else if (starts_with_nocase(name, kTcpScheme)) {
        address.kind = NetworkAddress::Kind::kRawTcp;
        rest = name.substr(kTcpScheme.size());
    } else {
        return fail("the name is neither rfc2217://HOST:PORT nor tcp://HOST:PORT");
    }
    const std::string form =
        address.kind == NetworkAddress::Kind::kRfc2217 ? "rfc2217://HOST:PORT" : "tcp://HOST:PORT";
    std::string_view host, port;
    if (!rest.empty() && rest.front() == '[') {
        std::size_t close = rest.find(']');
        if (close == std::string_view::npos) return fail("the IPv6 address has no closing ]");
        host = rest.substr(1, close - 1);
        if (host.empty() || host.find(':') == std::string_view::npos)
            return fail("no IPv6 address between [ and ]");
        // An address of a link-local network may name its interface: fe80::1%eth0.
        std::string_view zone;
        std::string_view digits = host;
        if (std::size_t percent = host.find('%'); percent != std::string_view::npos) {
            digits = host.substr(0, percent);
            zone = host.substr(percent + 1);
            if (zone.empty())
                return fail("the IPv6 address " + std::string(host) + " is malformed");
        }
        for (char c : digits)
            if (!ipv6_char(c))
                return fail("the IPv6 address " + std::string(host) + " is malformed");
        for (char c : zone)
            if (!host_name_char(c))
                return fail("the IPv6 address " + std::string(host) + " is malformed");
        rest.remove_prefix(close + 1);
        if (rest.empty() || rest.front() != ':') return fail("the name is not of the form " + form);
        port = rest.substr(1);
    } else {
        std::size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos) return fail("the name is not of the form " + form);
        host = rest.substr(0, colon);
        port = rest.substr(colon + 1);
        if (host.empty()) return fail("the name has no HOST: " + form);
        if (host.find(':') != std::string_view::npos)
            return fail("an IPv6 address goes in brackets: " +
                        std::string(name.substr(0, name.size() - rest.size())) + "[" +
                        std::string(host) + "]:" + std::string(port));
        for (char c : host)
            if (!host_name_char(c))
                return fail("the host " + std::string(host) + " is no name or address");
    }
    if (port.empty() || port.size() > 5)
        return fail("the port is no number from 1 to 65535: " + form);
    unsigned value = 0;
    for (char c : port) {
        if (c < '0' || c > '9') return fail("the port is no number from 1 to 65535: " + form);
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value == 0 || value > 65535) return fail("the port is no number from 1 to 65535: " + form);
    address.host = std::string(host);
    address.port = static_cast<std::uint16_t>(value);
    return address;
}

std::string network_port_name(const NetworkAddress& address) {
    std::string name(address.kind == NetworkAddress::Kind::kRfc2217 ? kRfc2217Scheme : kTcpScheme);
    if (address.host.find(':') != std::string::npos)
        name += "[" + address.host + "]";
    else
        name += address.host;
    return name + ":" + std::to_string(address.port);
}

}  // namespace comm
