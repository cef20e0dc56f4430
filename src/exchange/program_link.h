// The link a program talks to the clock through. Whoever makes the link (the entry point, a
// command-line run, a test) hands it to the program object and takes it back before the link
// goes; every dialog and job of that program finds it there, and another program's never.
#pragma once

#include "link/link_api.h"
#include "ui/dialog.h"

namespace exchange {

// Hands `link` to `program`; nullptr takes it back.
void use_link(ui::ProgramState& program, comm::LinkApi* link);

// The link of the program `host` runs; nullptr while none is handed.
comm::LinkApi* find_link(ui::Host& host);

// The link of the program `host` runs (or dialog `d` is in); one must have been handed.
comm::LinkApi& link_of(ui::Host& host);
inline comm::LinkApi& link_of(ui::Dialog& d) { return link_of(d.host()); }

}  // namespace exchange
