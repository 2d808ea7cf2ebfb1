// tobrel-cli: the operations of the window, run from a terminal.

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "cli/terminal_dialogs.h"
#include "operations/operations.h"
#include "operations/working_folder.h"
#include "platform/console.h"
#include "platform/executable.h"
#include "platform/files.h"
#include "platform/utf8_path.h"

namespace {

using namespace tobrel;

// The numbers of these statuses are written out in kHelpEnd and must match it.
enum ExitStatus { kDone = 0, kError = 1, kUsage = 2, kCancelled = 3, kFolderBusy = 4 };

constexpr std::string_view kHelpStart =
    "Uso: tobrel-cli [--cartella DIR] [--si | --no] COMANDO [PERCORSO]\n"
    "\n"
    "Esegue da terminale le operazioni della finestra di TOBREL singolo.\n"
    "\n"
    "Opzioni:\n"
    "  --cartella DIR  la cartella che contiene LAVORO (di norma quella di tobrel-cli)\n"
    "  --si            risponde Sì a ogni domanda\n"
    "  --no            risponde No a ogni domanda\n"
    "  --help          mostra questo aiuto\n"
    "  Senza --si e --no la domanda viene posta sul terminale; se l'ingresso non è un\n"
    "  terminale la risposta è No.\n"
    "\n"
    "Comandi:\n";

constexpr std::string_view kHelpEnd =
    "\n"
    "Stato di uscita: 0 operazione eseguita, 1 errore o rifiuto, 2 uso errato,\n"
    "3 operazione annullata (risposta No o nessuna scelta), 4 cartella LAVORO già in uso\n"
    "da un'altra copia del programma (nulla è stato modificato).\n";

/// The help: the options, then a line for each command of the operation table in the order
/// of its helpRank, then the exit statuses.
std::string Help() {
  constexpr std::size_t kDescriptionColumn = 18;
  // Each entry's helpRank must be a distinct value from 1 to the table size, so that every slot is
  // filled; at() throws std::out_of_range for a rank outside that range.
  std::array<const OperationEntry*, kOptionOperations.size()> ranked{};
  for (const OperationEntry& entry : kOptionOperations) {
    ranked.at(static_cast<std::size_t>(entry.helpRank - 1)) = &entry;
  }
  std::string help(kHelpStart);
  for (const OperationEntry* entry : ranked) {
    std::string usage = "  " + std::string(entry->command);
    if (entry->choice != Choice::Nothing) {
      usage += entry->choice == Choice::File ? " FILE" : " DIR";
    }
    // Example: a 14-character usage is padded to 18 columns, while a 20-character one gets a
    // single trailing space, so a description is never joined to its command.
    usage.resize(std::max(usage.size() + 1, kDescriptionColumn), ' ');
    help += usage + std::string(entry->help) + "\n";
  }
  return help + std::string(kHelpEnd);
}

// Writes the reason and the full help to standard error, then gives status 2.
int UsageError(std::string_view reason) {
  std::cerr << "tobrel-cli: " << reason << "\n\n" << Help();
  return kUsage;
}

int ExitStatusOf(Outcome outcome) {
  switch (outcome) {
    case Outcome::Done:
      return kDone;
    case Outcome::Cancelled:
      return kCancelled;
    // Refused and Failed both fall through to status 1.
    case Outcome::Refused:
    case Outcome::Failed:
      break;
  }
  return kError;
}

}  // namespace

int main(int argc, char** argv) {
  UseUtf8StandardOutput();
  // CLI11 gets char pointers into these UTF-8 strings, so arguments must stay unchanged and alive
  // until the parse is done.
  std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) {
    utf8Argv.push_back(argument.data());
  }
  CLI::App app{"tobrel-cli"};
  // With no argument this removes CLI11's own help flag, so the --help,-h flag below prints this
  // program's help instead.
  app.set_help_flag();
  app.allow_extras(false);
  // On Windows CLI11 would take "/percorso" for an option; paths are never options here.
  app.allow_windows_style_options(false);
  std::string folder;
  bool yes = false;
  bool no = false;
  bool help = false;
  std::string commandName;
  std::string pathArgument;
  app.add_option("--cartella", folder);
  auto* yesFlag = app.add_flag("--si", yes);
  auto* noFlag = app.add_flag("--no", no);
  yesFlag->excludes(noFlag);
  app.add_flag("--help,-h", help);
  app.add_option("COMANDO", commandName);
  app.add_option("PERCORSO", pathArgument);
  try {
    app.parse(static_cast<int>(utf8Argv.size()), utf8Argv.data());
  } catch (const CLI::ExcludesError&) {
    return UsageError("--si e --no si escludono a vicenda");
  } catch (const CLI::ParseError&) {
    return UsageError("argomenti non validi");
  }
  if (help) {
    std::cout << Help();
    return kDone;
  }
  const OperationEntry* command = nullptr;
  // A repeated command name would leave the last matching entry chosen.
  for (const OperationEntry& candidate : kOptionOperations) {
    if (candidate.command == commandName) {
      command = &candidate;
    }
  }
  // An empty name is reported as missing rather than as unknown.
  if (commandName.empty()) {
    return UsageError("manca il comando");
  }
  if (command == nullptr) {
    return UsageError("comando sconosciuto: " + commandName);
  }
  // The entry's choice decides the path: File or Dir needs one, Nothing refuses one.
  if (command->choice != Choice::Nothing && pathArgument.empty()) {
    return UsageError("il comando " + commandName + " richiede un percorso");
  }
  if (command->choice == Choice::Nothing && !pathArgument.empty()) {
    return UsageError("il comando " + commandName + " non richiede un percorso");
  }
  std::error_code error;
  const std::filesystem::path path = PathFromUtf8(pathArgument);
  // Only a File choice is checked here; a Dir path is passed on unchecked, and the error_code form
  // makes a failed query count as no file instead of throwing.
  if (command->choice == Choice::File && !std::filesystem::is_regular_file(path, error)) {
    return UsageError("il file " + pathArgument + " non esiste");
  }
  const std::filesystem::path folderPath = PathFromUtf8(folder);
  // --cartella is checked only when it is given.
  if (!folder.empty() && !std::filesystem::is_directory(folderPath, error)) {
    return UsageError("la cartella " + folder + " non esiste");
  }
  // Without --cartella LAVORO is sought beside the executable; a given folder is made absolute, so
  // later work does not depend on the current directory.
  const Workspace workspace{folder.empty() ? ExecutableFolder()
                                           : std::filesystem::absolute(folderPath)};
  std::optional<bool> presetAnswer;
  if (yes || no) {
    // True for --si, false for --no; left empty when neither is given, so the dialogs ask on the
    // terminal.
    presetAnswer = yes;
  }
  const std::filesystem::path chosen =
      pathArgument.empty() ? std::filesystem::path() : std::filesystem::absolute(path);
  // The chosen path is absolute, or empty for a command that takes none.
  TerminalDialogs dialogs(std::cout, std::cin, presetAnswer, StandardInputIsTerminal(), chosen);
  RealFiles files;
  WindowState state;
  // Held from start-up recovery to the end of the command: no other copy of the program may
  // change LAVORO meanwhile.
  const WorkingFolderLock lock = LockWorkingFolder(workspace, dialogs, files);
  // A folder held by another copy gives status 4 with nothing changed; any other lock failure
  // gives 1.
  if (!lock.lock) {
    return lock.busy ? kFolderBusy : kError;
  }
  // Completing the working folder runs under the lock and before the command; if it fails, the
  // command never runs.
  if (!CompleteWorkingFolder(workspace, dialogs, files, state)) {
    return kError;
  }
  try {
    // Operations tell the user about their own results through the dialogs, so only their Outcome
    // is turned into a status here.
    return ExitStatusOf(command->run(workspace, dialogs, files, state));
  } catch (const std::exception& unexpected) {
    // Operations report their own failures; this only keeps an oversight from ending the
    // program without a word.
    dialogs.messageBox(
        {Icon::Critical, Buttons::Ok, "Errore",
         std::string("L'operazione è stata interrotta da un errore imprevisto:\n\n") +
             unexpected.what()});
    return kError;
  }
}
