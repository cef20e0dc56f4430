// The program-lifetime state of the module parameter editor.
#include "params/ma_state.h"

namespace params {

ModuleAdjustState& module_adjust_state() {
    static ModuleAdjustState state;
    return state;
}

void ResetModuleAdjustState() { module_adjust_state() = ModuleAdjustState{}; }

}  // namespace params
