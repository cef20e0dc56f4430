// Why the system refused a serial device, in the words the open error box gives on a line of
// its own: the system's error numbers that the operator can act on, and nothing for the rest.
#include <gtest/gtest.h>

#include <cerrno>

#include "link/serial_posix.h"

namespace {

TEST(SerialOpenReason, TheErrorsAnOperatorCanActOnHaveAReason) {
    struct Case {
        int error;
        const char* reason;
    };
    for (const Case& c : {
             Case{EACCES, "the user must be in the dialout group"},
             Case{EPERM, "the user must be in the dialout group"},
             Case{EBUSY, "another program holds it"},
             Case{EWOULDBLOCK, "another program holds it"},  // the lock of another program
             Case{ENOENT, "there is no such device"},
             Case{ENODEV, "there is no such device"},
             Case{ENXIO, "there is no such device"},
             Case{EIO, ""},
             Case{EINVAL, ""},
         })
        EXPECT_EQ(comm::open_reason_for_errno(c.error), c.reason) << c.error;
}

}  // namespace
