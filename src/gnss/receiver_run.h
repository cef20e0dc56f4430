// What reaches the receiver run from outside its conversation: a script given to the program in
// place of the ticked one (a built-in text, or a configuration file's entries). The run itself
// is the receiver engine's (receiver_engine.h); the polls of the receiver's settings are the
// poll engine's (poll_engine.h).
#pragma once

#include <string>
#include <vector>

#include "gnss/config_file.h"
#include "gnss/receiver_state.h"
#include "gnss/ubx_frame.h"
#include "link/link_api.h"
#include "ui/dialog.h"

namespace gnss {

// The run and its script walk in the program object of `host`.
inline ReceiverRun& receiver_run(ui::Host& host) { return host.program().get<ReceiverRun>(); }
inline ScriptWalk& script_walk(ui::Host& host) { return host.program().get<ScriptWalk>(); }

// From now on each start loads `script` (the built-in text format) in place of the script
// whose button is ticked; an empty text gives the buttons back their say. A text that does
// not fit the script buffer is refused (false) and nothing changes.
bool GiveScript(ui::Host& host, std::string script);
// The same for a configuration file's entries (ReadConfigFile), which each start walks as they
// are; entries longer than the script buffer holds as a text are refused.
bool GiveEntries(ui::Host& host, std::vector<ConfigFileEntry> entries);

}  // namespace gnss
