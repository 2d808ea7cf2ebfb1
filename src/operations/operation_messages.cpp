/*
 * Shows each message as one OK box; fail reuses show under the stored error title and returns the
 * given outcome, and notDone passes FileErrorText, a blank line and the not-done line to fail.
 */
#include "operations/operation_messages.h"

namespace tobrel {

void OperationMessages::show(Icon icon, std::string_view title, std::string_view text) const {
  dialogs_.messageBox({icon, Buttons::Ok, std::string(title), std::string(text)});
}

Outcome OperationMessages::fail(Icon icon, std::string_view text, Outcome outcome) const {
  show(icon, errorTitle_, text);
  return outcome;
}

Outcome OperationMessages::notDone(const FileError& error, std::string_view notDoneLine) const {
  return fail(Icon::Critical, FileErrorText(error) + "\n\n" + std::string(notDoneLine));
}

}  // namespace tobrel
