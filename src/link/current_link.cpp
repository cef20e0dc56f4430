// The link that the dialog procedures talk to.
#include <cassert>

#include "link/link_api.h"

namespace comm {
namespace {
LinkApi* g_link = nullptr;
}

LinkApi& current() {
    assert(g_link && "no link installed");
    return *g_link;
}

bool has_current() { return g_link != nullptr; }

void set_current(LinkApi* link) { g_link = link; }

}  // namespace comm
