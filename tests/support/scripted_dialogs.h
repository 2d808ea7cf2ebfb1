#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/dialogs.h"

namespace tobrel::support {

/// What an operation asked of the user, in order.
struct BrowseRequest {
  std::string title;
  friend bool operator==(const BrowseRequest&, const BrowseRequest&) = default;
};
using DialogEvent = std::variant<Message, FileOpenRequest, BrowseRequest, CodeLabel>;

/// Dialogs that answer from a script and record everything shown. An unscripted question is
/// answered No, an unscripted file or folder choice is a cancel.
class ScriptedDialogs final : public Dialogs {
 public:
  std::deque<Answer> answers;
  std::deque<std::filesystem::path> chosenFiles;
  std::deque<std::filesystem::path> chosenFolders;
  std::vector<DialogEvent> events;
  /// Called with each event as it is recorded, before any answer: a window test records
  /// there what the window looks like behind the message.
  std::function<void(const DialogEvent&)> onEvent;

  Answer messageBox(const Message& message) override;
  std::filesystem::path openFile(const FileOpenRequest& request) override;
  std::filesystem::path browseForFolder(const std::string& title) override;
  void showCodeLabel(const CodeLabel& label) override;

  /// The message boxes shown, in order.
  [[nodiscard]] std::vector<Message> messages() const;
  /// The last code line shown, or an empty one.
  [[nodiscard]] CodeLabel lastCodeLabel() const;

 private:
  void record(DialogEvent event);
};

}  // namespace tobrel::support
