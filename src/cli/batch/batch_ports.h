// The ports of a batch: the --port options given, a shell-style pattern of device paths
// ("/dev/serial/by-id/usb-*"), a list of COM ports ("COM3-COM10", "COM3,COM5,COM7-COM9"), or
// the TCP ports of one terminal server ("rfc2217://HOST:4001-4016", "tcp://HOST:4001,4003");
// and the check that no device is named twice, under two names or one.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli::batch {

// Expands a COM port list ("COM3-COM10", "COM1,COM4-COM6"); nullopt when `list` is not one.
// `error` is set, and nullopt returned, for a list that is one but is wrong (a range that
// runs backwards, a number out of 1 to 256).
std::optional<std::vector<std::string>> expand_com_list(std::string_view list, std::string& error);

// Expands the ports of one terminal server ("rfc2217://HOST:4001-4016", with a list of ports
// and ranges after the colon), sorted by port; nullopt when `list` has no network scheme.
// `error` is set, and nullopt returned, for a list that is wrong (a range that runs
// backwards, a port out of 1 to 65535, a port named twice).
std::optional<std::vector<std::string>> expand_network_list(std::string_view list,
                                                            std::string& error);

// The ports `pattern` names: a COM list or a terminal server's ports as above, otherwise the
// existing paths that match the shell-style pattern, sorted. Empty, with `error` set, when
// nothing matches.
std::vector<std::string> expand_port_pattern(std::string_view pattern, std::string& error);

// The first pair of names in `ports` that are one device: the same name twice, one TCP port of
// a terminal server named twice (by either scheme), or two paths that lead to the same file (a
// by-id link and its ttyUSB). Names that do not exist are
// compared as written. "" when every name is a device of its own, else the sentence saying
// which two names collide.
std::string same_device_twice(const std::vector<std::string>& ports);

}  // namespace cli::batch
