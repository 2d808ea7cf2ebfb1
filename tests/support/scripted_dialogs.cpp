/*
 * Answers each dialog call from the public queues in order and records it as an event. Every call
 * records before answering, so onEvent sees each event before its answer is taken.
 */
#include "support/scripted_dialogs.h"

#include <utility>

namespace tobrel::support {

// Appended first, so the callback finds the event at events.back().
void ScriptedDialogs::record(DialogEvent event) {
  events.push_back(std::move(event));
  if (onEvent) {
    onEvent(events.back());
  }
}

Answer ScriptedDialogs::messageBox(const Message& message) {
  record(message);
  // An Ok-only box takes no scripted answer.
  if (message.buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  if (answers.empty()) {
    return Answer::No;
  }
  const Answer answer = answers.front();
  answers.pop_front();
  return answer;
}

std::filesystem::path ScriptedDialogs::openFile(const FileOpenRequest& request) {
  record(request);
  if (chosenFiles.empty()) {
    return {};
  }
  std::filesystem::path chosen = chosenFiles.front();
  chosenFiles.pop_front();
  return chosen;
}

std::filesystem::path ScriptedDialogs::browseForFolder(const std::string& title) {
  record(BrowseRequest{title});
  if (chosenFolders.empty()) {
    return {};
  }
  std::filesystem::path chosen = chosenFolders.front();
  chosenFolders.pop_front();
  return chosen;
}

void ScriptedDialogs::showCodeLabel(const CodeLabel& label) {
  record(label);
}

std::vector<Message> ScriptedDialogs::messages() const {
  std::vector<Message> shown;
  for (const DialogEvent& event : events) {
    if (const auto* message = std::get_if<Message>(&event)) {
      shown.push_back(*message);
    }
  }
  return shown;
}

CodeLabel ScriptedDialogs::lastCodeLabel() const {
  // From the end, so the latest label wins.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (const auto* label = std::get_if<CodeLabel>(&*it)) {
      return *label;
    }
  }
  return {};
}

}  // namespace tobrel::support
