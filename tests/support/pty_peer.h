// The far end of a pseudo-terminal for tests of the real serial layer: the test holds the
// master, the code under test opens the slave path as its serial device.
#pragma once

#include <chrono>
#include <string>

namespace testing_support {

class PtyPeer {
public:
    PtyPeer();  // opens the pair; ok() tells whether it worked
    ~PtyPeer();
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return master_ >= 0; }
    const std::string& slave_path() const { return slave_path_; }

    void write(const std::string& bytes);
    // Reads what arrives until `bytes` holds `expected` characters or the deadline passes.
    std::string read_until_count(std::size_t expected, std::chrono::milliseconds timeout);
    // Reads everything that arrives within `window`.
    std::string read_for(std::chrono::milliseconds window);
    // Reads until the text received so far ends with `suffix` or the deadline passes.
    std::string read_until(const std::string& suffix, std::chrono::milliseconds timeout);
    // Closes the master: the slave side sees a hang-up, as an unplugged adapter does.
    void hang_up();

private:
    int master_ = -1;
    std::string slave_path_;
};

}  // namespace testing_support
