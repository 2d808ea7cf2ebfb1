#pragma once

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// Copies the whole working folder into a folder the user picks, after one question that
/// shows `state.currentFolderCode`. A destination that is LAVORO or lies inside it is refused
/// before anything is copied; a failed copy is reported.
Outcome SaveWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                          const WindowState& state);

/// Copies a folder the user picks into the working folder, after one question, then shows
/// in the code line how the new folder code compares with the start-up and the previously
/// imported codes. A source that is LAVORO, lies inside it or contains it is refused before
/// anything is copied; a failed copy is reported.
Outcome ReplaceWorkingFolder(const Workspace& workspace, Dialogs& dialogs, Files& files,
                             WindowState& state);

/// Reads the folder code again (writing the INFO.txt template first when the file is
/// missing) and shows it in the code line. Done for a valid code, Refused for a missing one.
Outcome VerifyFolderCode(const Workspace& workspace, Dialogs& dialogs, Files& files,
                         WindowState& state);

}  // namespace tobrel
