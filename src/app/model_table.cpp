// The model table.
#include "app/model_table.h"

namespace app {
namespace {

struct Model {
    const char* identifier;
    const char* title;
};

// An identifier must be exactly ten characters long, like the head it is compared with; any other
// length could never match.
constexpr Model kModels[] = {
    {"JORZEL-100", "PeltaMgr. Device: JORZEL-100 Error"},
    {"QENZEL-101", "PeltaMgr. Device: QENZEL-101 Error"},
    {"QENZEL-102", "PeltaMgr. Device: QENZEL-102 Error"},
    {"QENMOX-001", "PeltaMgr. Device: QENMOX-001 Error"},
    {"JORDYV-075", "PeltaMgr. Device: JORDYV-075 Error"},
    {"QENDYV-076", "PeltaMgr. Device: QENDYV-076 Error"},
    {"QENDYV-002", kHalvornTitle},
};

}  // namespace

const char* title_for_identification(std::string_view answer) {
    // With 17 characters even a known identifier is refused; 18 are enough. This also guarantees
    // the ten characters taken below.
    if (answer.size() <= 17) return nullptr;
    std::string_view head = answer.substr(0, 10);
    for (const Model& m : kModels)
        if (head == m.identifier) return m.title;
    return nullptr;
}

}  // namespace app
