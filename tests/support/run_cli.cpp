/*
 * Starts a program as a child process with standard input, output and error redirected to the
 * files in, out and err of a temporary folder, waits for it, and returns its exit status with both
 * outputs read back. On Windows it builds a quoted command line and hands over inheritable handles
 * through CreateProcessW; on POSIX posix_spawn file actions open the three files in the child. The
 * temporary folder lasts until the outputs are read.
 */
#include "support/run_cli.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <stdexcept>

#include "support/temp_folder.h"

#ifndef _WIN32
// The current environment, passed unchanged to the child.
extern char** environ;
#endif

namespace tobrel::support {

#ifdef _WIN32

namespace {

std::wstring Wide(const std::string& utf8) {
  return PathFromUtf8(utf8).wstring();
}

/// One argument quoted the way the C runtime's and CommandLineToArgvW's parsers read it
/// back: backslashes double only before a quote.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes stay as they are before an ordinary character and become twice as many plus one
    // before a quote, which escapes it: a\"b becomes a\\\"b inside the quotes.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

/// A handle the child inherits, on `file` opened for reading or for writing.
HANDLE Inheritable(const std::filesystem::path& file, bool write) {
  // Inheritable so the child gets it, as CreateProcessW is asked to inherit handles; output files
  // are created empty each time, and the input file must exist.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  return ::CreateFileW(file.c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                       write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input) {
  TempFolder io;
  WriteBytes(io.path() / "in", input);
  // The application path is also passed on its own below, so the command line only supplies the
  // child's arguments, argv[0] included.
  std::wstring commandLine = Quoted(Wide(program));
  for (const std::string& arg : args) {
    commandLine += L" " + Quoted(Wide(arg));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = Inheritable(io.path() / "in", false);
  startup.hStdOutput = Inheritable(io.path() / "out", true);
  startup.hStdError = Inheritable(io.path() / "err", true);
  PROCESS_INFORMATION process{};
  const std::wstring application = Wide(program);
  const BOOL started = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr,
                                        TRUE, 0, nullptr, nullptr, &startup, &process);
  // The parent's copies are closed whether or not the start succeeded; the child keeps its own
  // inherited ones.
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    ::CloseHandle(handle);
  }
  if (!started) {
    throw std::runtime_error("cannot start " + program);
  }
  ::WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  ::GetExitCodeProcess(process.hProcess, &status);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return {static_cast<int>(status), ReadBytes(io.path() / "out"), ReadBytes(io.path() / "err")};
}

#else

CliRun RunProgram(const std::string& program, const std::vector<std::string>& args,
                  const std::string& input) {
  TempFolder io;
  const std::string in = (io.path() / "in").string();
  const std::string out = (io.path() / "out").string();
  const std::string err = (io.path() / "err").string();
  WriteBytes(in, input);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These opens run in the child before the program starts; out and err are created or truncated
  // with mode 0600.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, in.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // argv[0] is the program path; the char pointers point into all, which outlives the spawn call.
  std::vector<std::string> all = {program};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : all) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns an error number, so any nonzero value means the child did not start.
  if (spawned != 0) {
    throw std::runtime_error("cannot start " + program);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal rather than by exit reports -1.
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadBytes(out), ReadBytes(err)};
}

#endif

}  // namespace tobrel::support
