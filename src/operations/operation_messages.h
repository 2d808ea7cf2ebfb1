#pragma once

#include <string>
#include <string_view>

#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"

namespace tobrel {

/// The messages of one operation, each an OK box: the operation's own texts, and the one
/// message of a disk or system failure, which no chosen or stored file is to blame for.
class OperationMessages {
 public:
  /// `errorTitle` is the title of the operation's failures; both must outlive this.
  OperationMessages(Dialogs& dialogs, std::string_view errorTitle)
      : dialogs_(dialogs), errorTitle_(errorTitle) {}

  /// Shows `text` under `title`.
  void show(Icon icon, std::string_view title, std::string_view text) const;

  /// Shows `text` under the error title and returns `outcome`.
  Outcome fail(Icon icon, std::string_view text, Outcome outcome = Outcome::Failed) const;

  /// Shows what failed (FileErrorText) and then `notDoneLine`, what that leaves undone, as a
  /// critical failure; returns Outcome::Failed.
  Outcome notDone(const FileError& error, std::string_view notDoneLine) const;

 private:
  Dialogs& dialogs_;
  std::string_view errorTitle_;
};

}  // namespace tobrel
