#pragma once

#include <string>
#include <vector>

namespace tobrel {

/// The program's arguments as UTF-8 text, the program's own name first. On Windows they are
/// read again from the command line as Unicode, since `argv` holds them in the ANSI code
/// page there (a name outside it would arrive as "?").
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/// Makes the standard output and error write their bytes unchanged (UTF-8 text whose lines
/// end as the program wrote them), so that they are the same on every platform; a Windows
/// console is told to show them as UTF-8.
void UseUtf8StandardOutput();

/// True when the standard input is a terminal a person types into.
bool StandardInputIsTerminal();

}  // namespace tobrel
