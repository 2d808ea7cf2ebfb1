#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "platform/dialogs.h"

namespace tobrel {

/// Dialogs for a terminal: every message and code line is printed; the folder browser and
/// the file-open dialog answer with the path given on the command line; a question is
/// answered by a preset answer, or asked on the terminal when `interactive`, or No.
class TerminalDialogs final : public Dialogs {
 public:
  TerminalDialogs(std::ostream& out, std::istream& in, std::optional<bool> presetAnswer,
                  bool interactive, std::filesystem::path chosenPath);

  Answer messageBox(const Message& message) override;
  std::filesystem::path openFile(const FileOpenRequest& request) override;
  std::filesystem::path browseForFolder(const std::string& title) override;
  void showCodeLabel(const CodeLabel& label) override;

 private:
  bool ask();

  std::ostream& out_;
  std::istream& in_;
  std::optional<bool> presetAnswer_;
  bool interactive_;
  std::filesystem::path chosenPath_;
};

}  // namespace tobrel
