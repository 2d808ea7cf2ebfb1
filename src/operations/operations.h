#pragma once

#include <array>
#include <string_view>

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// Every option of the window runs one operation of this shape, and so does every command
/// of tobrel-cli. Operations that do not use the window state ignore it.
using Operation = Outcome (*)(const Workspace&, Dialogs&, Files&, WindowState&);

/// What an operation asks the user to choose in a dialog, which tobrel-cli takes from its
/// command line instead.
enum class Choice { Nothing, Folder, File };

/// One option of the window and one command of tobrel-cli. The window keeps its caption,
/// hover text and geometry beside the control of the same option (src/app), since the core
/// knows nothing of a window; tobrel-cli's help is written from `command`, `choice` and
/// `help`.
struct OperationEntry {
  std::string_view command;  ///< the tobrel-cli command
  Choice choice;
  std::string_view help;  ///< what the command does, for tobrel-cli's help
  int helpRank;           ///< where tobrel-cli's help lists it, from 1
  Operation run;
};

/// The operations of Option1 to Option8, in that order.
extern const std::array<OperationEntry, 8> kOptionOperations;

}  // namespace tobrel
