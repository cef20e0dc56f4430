// The program's link, kept in its program object.
#include "exchange/program_link.h"

#include <cassert>

namespace exchange {
namespace {

struct ProgramLink {
    comm::LinkApi* link = nullptr;
};

}  // namespace

void use_link(ui::ProgramState& program, comm::LinkApi* link) {
    program.get<ProgramLink>().link = link;
}

comm::LinkApi* find_link(ui::Host& host) { return host.program().get<ProgramLink>().link; }

comm::LinkApi& link_of(ui::Host& host) {
    comm::LinkApi* link = find_link(host);
    assert(link && "no link handed to the program");
    return *link;
}

}  // namespace exchange
