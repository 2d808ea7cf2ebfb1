#pragma once

#include <filesystem>
#include <string>

namespace tobrel {

enum class Icon { Information, Exclamation, Critical, Question };

/// The button sets in use. YesNoDefaultNo puts the focus on No, for irreversible steps.
enum class Buttons { Ok, YesNo, YesNoDefaultNo };

enum class Answer { Ok, Yes, No };

/// One modal message box. `text` is UTF-8; a '\n' in it is a line break.
struct Message {
  Icon icon;
  Buttons buttons;
  std::string title;
  std::string text;

  friend bool operator==(const Message&, const Message&) = default;
};

/// One file-open dialog: the caller's settings; the answer is one existing file.
struct FileOpenRequest {
  std::filesystem::path initialFolder;
  std::string title;
  /// Pairs of description and pattern joined by '|', such as "Testo (*.txt)|*.txt".
  std::string filter;

  friend bool operator==(const FileOpenRequest&, const FileOpenRequest&) = default;
};

/// The caption and hover text of the line that tells the state of the folder code.
struct CodeLabel {
  std::string caption;
  std::string hoverText;

  friend bool operator==(const CodeLabel&, const CodeLabel&) = default;
};

/// Everything an operation asks of, or shows to, the user. The window implements it with
/// modal dialogs, the terminal front end with text, tests with a script.
class Dialogs {
 public:
  Dialogs() = default;
  Dialogs(const Dialogs&) = delete;
  Dialogs& operator=(const Dialogs&) = delete;
  virtual ~Dialogs() = default;

  /// Shows a modal message and returns the answer (Ok for an OK-only box).
  virtual Answer messageBox(const Message& message) = 0;

  /// Asks for one existing file; an empty path means the user cancelled.
  virtual std::filesystem::path openFile(const FileOpenRequest& request) = 0;

  /// Asks for a folder; an empty path means nothing was chosen.
  virtual std::filesystem::path browseForFolder(const std::string& title) = 0;

  /// Shows the state of the working folder's code.
  virtual void showCodeLabel(const CodeLabel& label) = 0;

  /// The operation is done with the window and only its closing message is left to show:
  /// the window clears the operation's option and gives the focus back to the picture now,
  /// so that the message is read over an idle window. Front ends without options ignore it;
  /// the window returns to idle again when the operation ends, whatever path it took.
  virtual void returnToIdle() {}
};

}  // namespace tobrel
