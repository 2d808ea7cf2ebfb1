#pragma once

#include <string>
#include <vector>

namespace tobrel::testing {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs the program at `program` with `args`, feeding `input` on its standard input (a
/// pipe, so never a terminal), and collects its exit status and both outputs.
CliRun runProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = "");

}  // namespace tobrel::testing
