// What the two platforms' output files share.
#include "cli/process/output_file.h"

namespace cli {

std::string output_refusal(const std::string& option, const std::string& path) {
    std::string problem = output_problem(path);
    if (problem.empty()) return "";
    return "zelmon: " + option + " " + path + ": " + problem +
           "; give a regular file or a new name in a folder that can be written";
}

std::string write_output(const std::string& path, std::string_view text, OutputMode mode) {
    OutputFile file;
    if (!file.open(path, mode)) return file.problem();
    file.write(text);
    file.close();
    return file.problem();
}

}  // namespace cli
