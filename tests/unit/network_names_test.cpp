// Network port names: the two schemes, hosts as names and IPv4 and IPv6 addresses, and the
// names refused with their reason.
#include "link/network_names.h"

#include <gtest/gtest.h>

namespace {

using comm::NetworkAddress;
using Kind = comm::NetworkAddress::Kind;

TEST(NetworkNames, WellFormedNamesGiveTheirAddressAndAreWrittenBackTheSame) {
    struct Case {
        const char* name;
        Kind kind;
        const char* host;
        unsigned port;
    };
    for (const Case& c : {
             Case{"rfc2217://127.0.0.1:2000", Kind::kRfc2217, "127.0.0.1", 2000},
             Case{"tcp://terminal-7.lab.example:4001", Kind::kRawTcp, "terminal-7.lab.example",
                  4001},
             Case{"rfc2217://[::1]:65535", Kind::kRfc2217, "::1", 65535},
             Case{"tcp://[fe80::1%eth0]:1", Kind::kRawTcp, "fe80::1%eth0", 1},
         }) {
        std::string error;
        std::optional<NetworkAddress> a = comm::parse_network_port_name(c.name, &error);
        // Ends the test at the first name refused, because the lines below dereference the
        // address.
        ASSERT_TRUE(a) << c.name << ": " << error;
        EXPECT_EQ(a->kind, c.kind) << c.name;
        EXPECT_EQ(a->host, c.host) << c.name;
        EXPECT_EQ(a->port, c.port) << c.name;
        EXPECT_EQ(comm::network_port_name(*a), c.name);
        EXPECT_TRUE(comm::is_network_port_name(c.name));
    }
}

TEST(NetworkNames, MalformedNamesAreRefusedWithWhatIsWrong) {
    struct Case {
        const char* name;
        const char* error_part;
    };
    // Ports 0 and 65536 lie just outside the range whose ends, 1 and 65535, are accepted above.
    for (const Case& c : {
             Case{"rfc2217://host", "rfc2217://HOST:PORT"},
             Case{"rfc2217://:2000", "no HOST"},
             Case{"tcp://host:0", "1 to 65535"},
             Case{"tcp://host:65536", "1 to 65535"},
             Case{"tcp://host:20x0", "1 to 65535"},
             Case{"tcp://host:", "1 to 65535"},
             Case{"rfc2217://::1:2000", "brackets: rfc2217://[::1]:2000"},
             Case{"rfc2217://[::1:2000", "no closing ]"},
             Case{"rfc2217://[::1]2000", "rfc2217://HOST:PORT"},
             Case{"rfc2217://[]:2000", "no IPv6 address"},
             Case{"rfc2217://ho st:2000", "no name or address"},
             Case{"rfc2217://host/x:2000", "no name or address"},
         }) {
        std::string error;
        EXPECT_FALSE(comm::parse_network_port_name(c.name, &error)) << c.name;
        EXPECT_NE(error.find(c.error_part), std::string::npos) << c.name << ": " << error;
        // The scheme alone decides here: a bad host or port still leaves it a network port name,
        // although the parser refuses it.
        EXPECT_TRUE(comm::is_network_port_name(c.name)) << c.name;
    }
    // Near misses count as other names: one slash instead of two, an unknown scheme, no text at
    // all.
    for (const char* other : {"COM1", "/dev/ttyUSB0", "rfc2217:/x:1", "udp://host:1", ""})
        EXPECT_FALSE(comm::is_network_port_name(other)) << other;
}

}  // namespace
