// The one receiver run state of the program.
#include "gnss/receiver_state.h"

namespace gnss {

ReceiverRun& receiver_run() {
    static ReceiverRun run;
    return run;
}

void reset_receiver_run() { receiver_run() = ReceiverRun{}; }

}  // namespace gnss
