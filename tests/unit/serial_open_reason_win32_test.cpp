// Why Windows refused a COM device, in the words the open error box gives on a line of its
// own: a port in use is refused with access denied (COM ports open without sharing).
#include <gtest/gtest.h>
#include <windows.h>

#include "link/serial_win32.h"

namespace {

TEST(SerialOpenReason, TheErrorsAnOperatorCanActOnHaveAReason) {
    struct Case {
        DWORD error;
        const char* reason;
    };
    for (const Case& c : {
             Case{ERROR_ACCESS_DENIED, "another program holds it"},
             Case{ERROR_SHARING_VIOLATION, "another program holds it"},
             Case{ERROR_FILE_NOT_FOUND, "there is no such device"},
             Case{ERROR_PATH_NOT_FOUND, "there is no such device"},
             Case{ERROR_GEN_FAILURE, ""},
         })
        EXPECT_EQ(comm::open_reason_for_error(c.error), c.reason) << c.error;
}

}  // namespace
