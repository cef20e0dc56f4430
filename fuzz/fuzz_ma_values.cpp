// Fuzzes the parameter editor's value rules: a type answer, a value answer and a typed field,
// each any text up to a line end. Invariants: the type code and size come from the flags, a
// setting that is sent is a command the link can take, and a parameter number read is below
// 256.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_input.h"
#include "link/link_api.h"
#include "params/ma_values.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Input in(data, size);
    const std::string type_answer = in.text('\n', 120);
    const std::string value_answer = in.text('\n', 120);
    const std::string param_field = in.text('\n', 16);
    const std::string field = in.rest();

    std::uint32_t flags = params::FlagsFromTypeAnswer(type_answer);
    params::TypeCodeOf(flags);
    params::SizeClassOf(flags);
    params::TypeTextOnRead(flags);
    for (params::MaMemory m :
         {params::MaMemory::kFlash, params::MaMemory::kEeprom, params::MaMemory::kRam})
        params::HasMemory(flags, m);
    params::ShowValueAnswer(flags, value_answer);

    std::optional<int> param = params::ReadParamNumber(param_field);
    if (param && (*param < 0 || *param > 255)) std::abort();
    const int number = param.value_or(0);
    if (params::ParamNumberText(number).size() != 2) std::abort();
    for (params::MaSetting setting : {params::MaSetting::kWrite, params::MaSetting::kStore}) {
        params::SettingOutcome o = params::BuildSetting(setting, number, flags, field);
        if (o.verdict == params::SettingOutcome::kSend &&
            (o.command.empty() || o.command.size() > comm::kMaxCommandLength))
            std::abort();
    }
    return 0;
}
