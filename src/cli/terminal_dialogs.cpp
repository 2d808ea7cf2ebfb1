/*
 * Puts the Dialogs interface on a pair of terminal streams. Each message is printed with its title
 * in brackets, and a message with any buttons other than Ok becomes a Yes/No question that ask
 * settles. ask takes the preset answer first, then the terminal when interactive, and otherwise
 * No. The file and folder choices return the one path given at construction, whatever the request.
 */
#include "cli/terminal_dialogs.h"

#include <istream>
#include <ostream>
#include <string>
#include <utility>

namespace tobrel {

TerminalDialogs::TerminalDialogs(std::ostream& out, std::istream& in,
                                 std::optional<bool> presetAnswer, bool interactive,
                                 std::filesystem::path chosenPath)
    : out_(out),
      in_(in),
      presetAnswer_(presetAnswer),
      interactive_(interactive),
      chosenPath_(std::move(chosenPath)) {}

Answer TerminalDialogs::messageBox(const Message& message) {
  out_ << '[' << message.title << "]\n" << message.text << "\n\n";
  // An Ok-only message needs no reply, so it returns at once; every other button set is treated as
  // a Yes/No question.
  if (message.buttons == Buttons::Ok) {
    out_.flush();
    return Answer::Ok;
  }
  const bool yes = ask();
  out_ << (yes ? "> Sì" : "> No") << "\n\n";
  out_.flush();
  return yes ? Answer::Yes : Answer::No;
}

bool TerminalDialogs::ask() {
  if (presetAnswer_) {
    return *presetAnswer_;
  }
  if (!interactive_) {
    return false;
  }
  for (;;) {
    out_ << "Rispondi s (Sì) o n (No): " << std::flush;
    std::string reply;
    // End of input or a read failure answers No, so the loop cannot spin on a stream that gives
    // nothing more.
    if (!std::getline(in_, reply)) {
      out_ << '\n';
      return false;
    }
    if (!reply.empty() && reply.back() == '\r') {
      reply.pop_back();  // a reply typed with a Windows line end
    }
    // Only these exact spellings count; any other reply, a blank one included, prompts again.
    if (reply == "s" || reply == "S" || reply == "si" || reply == "sì" || reply == "Sì") {
      return true;
    }
    if (reply == "n" || reply == "N" || reply == "no" || reply == "No") {
      return false;
    }
  }
}

// The request is ignored; an empty chosen path comes back empty, which SaveWorkingFolder and
// ReplaceWorkingFolder take as a cancel.
std::filesystem::path TerminalDialogs::openFile(const FileOpenRequest& /*request*/) {
  return chosenPath_;
}

std::filesystem::path TerminalDialogs::browseForFolder(const std::string& /*title*/) {
  return chosenPath_;
}

void TerminalDialogs::showCodeLabel(const CodeLabel& label) {
  out_ << label.caption << "\n  " << label.hoverText << '\n' << std::flush;
}

}  // namespace tobrel
