// The firmware update conversation along its ordinary path, to each of its states, for the two
// fixtures that drive it: the engine fed its events directly (unit tier) and the update dialog
// on the headless host with the recording link (dialogs tier). The path is the same; how an
// event reaches the conversation and how the sends are read back is each fixture's.
#pragma once

#include <string>
#include <vector>

namespace testing_support {

// What goes out in place of the boot loader's access sequence, so that no log holds the key.
inline constexpr const char* kAccessMarker = "<access sequence>";
inline constexpr const char* kMenu = "(E)rase (P)rogram";
// The clock's answer to "ID" before the update, and the started firmware's after it.
inline constexpr const char* kHalvornId = "QENDYV-002/00/2.10 2017-06-19";
inline constexpr const char* kNewId = "QENDYV-002/00/2.11 2018-03-16";

// The items sent, as they go on the wire.
using Wire = std::vector<std::string>;

// `Fixture` derives from UpdatePath<Fixture>, befriends it, and gives: open_update() (the
// conversation opens and asks "ID"), press_update(), line(text), prompt(), tick(count) (250 ms
// ticks) and sent() (what went out since the last call; each driver reads it, so a test sees
// only what its own events send).
template <class Fixture>
class UpdatePath {
public:
    void to_read_id() {
        f().open_update();
        f().sent();
    }
    // Opened, identified as the Halvorn clock, Update pressed: waiting after "RESET".
    void to_after_reset() {
        f().open_update();
        f().line(kHalvornId);
        f().press_update();
        f().sent();
    }
    void to_wait_loader() {
        to_after_reset();
        f().tick(3);
        f().sent();
    }
    void to_wait_menu1() {
        to_wait_loader();
        f().line("Bootloader V1.4");
        f().sent();
    }
    void to_erasing() {
        to_wait_menu1();
        f().line(kMenu);
        f().sent();
    }
    void to_wait_menu2() {
        to_erasing();
        f().line("Erased");
        f().sent();
    }
    void to_before_send() {
        to_wait_menu2();
        f().line(kMenu);
        f().sent();
    }
    void to_sending() {
        to_before_send();
        f().tick(5);
        f().sent();
    }
    // Some prompts answered, each after a pause below the limit.
    void to_sending_after_prompts() {
        to_sending();
        for (int i = 0; i < 5; ++i) {
            f().tick(10);
            f().prompt();
        }
        f().sent();
    }
    // Every record line taken, the boot loader has programmed them.
    void to_wait_menu3() {
        to_sending();
        for (int i = 1; i < 973; ++i) f().prompt();
        f().line("Programmed");
        f().sent();
    }
    void to_start_delay() {
        to_wait_menu3();
        f().line(kMenu);
        f().sent();
    }
    void to_read_new_id() {
        to_start_delay();
        f().tick(9);
        f().sent();
    }
    // In the copy step `index` (0 for parameter 05 ... 4 for 22), reading or storing.
    void to_copy(int index, bool storing) {
        to_read_new_id();
        f().line(kNewId);
        for (int i = 0; i < index; ++i) {
            f().line("3A");
            f().line("");
        }
        if (storing) f().line("3A");
        f().sent();
    }

private:
    Fixture& f() { return static_cast<Fixture&>(*this); }
};

}  // namespace testing_support
