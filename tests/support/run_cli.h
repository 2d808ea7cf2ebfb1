#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/utf8_path.h"

namespace tobrel::support {

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

/// Runs the program at `program` with `args`, feeding `input` on its standard input (a
/// pipe, so never a terminal), and collects its exit status and both outputs.
CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input = "");

#ifdef TOBREL_CLI
/// Runs tobrel-cli on the AppFolder `appFolder`.
inline CliRun RunCli(const std::filesystem::path& appFolder, std::vector<std::string> args,
                     const std::string& input = "") {
  args.insert(args.begin(), {"--cartella", Utf8OfPath(appFolder)});
  return RunProgram(TOBREL_CLI, args, input);
}
#endif

}  // namespace tobrel::support
