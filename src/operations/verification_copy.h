#pragma once

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// Makes the key-less copy of a text the user picks: LAVORO/MESSAGGI/<BaseName>_VER.txt
/// holds exactly the bytes that decrypting a message made from that text writes, so both
/// correspondents can compare hash values. Reads no key and changes no key file. The
/// intermediate number file exists only while the copy runs, and an existing copy is
/// replaced only by a complete new one.
Outcome MakeVerificationCopy(const Workspace& workspace, Dialogs& dialogs, Files& files);

/// The number file that exists only while a verification copy runs.
std::filesystem::path VerificationNumberFile(const Workspace& workspace);

}  // namespace tobrel
