// The FolderCode reader: the first field of the first line of LAVORO/INFO.txt, decoded from
// Windows-1252. Whatever the file holds, the code is a piece of that first line, whole
// characters of it; unquoted, it stops at the first comma and has no blanks around it.
//
// Input: the bytes of INFO.txt.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "operations/working_folder.h"
#include "platform/cp1252.h"
#include "platform/files.h"
#include "store/workspace.h"

using tobrel::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tobrel::Workspace workspace{tobrel::fuzz::ScratchFolder()};
  tobrel::fuzz::WriteBytes(workspace.infoFile(), bytes);

  tobrel::RealFiles files;
  const std::string code = tobrel::ReadFolderCode(workspace, files);

  const std::optional<std::string> raw = tobrel::Utf8ToCp1252(code);
  Check(raw.has_value(), "the code is Windows-1252 text turned into UTF-8");
  const std::string_view firstLine = bytes.substr(0, bytes.find_first_of("\r\n"));
  Check(firstLine.find(*raw) != std::string_view::npos, "the code is a piece of the first line");
  const std::size_t start = firstLine.find_first_not_of(' ');
  if (start != std::string_view::npos && firstLine[start] != '"') {
    Check(raw->find(',') == std::string::npos && !raw->starts_with(' ') && !raw->ends_with(' '),
          "an unquoted code ends at the first comma, without blanks around it");
  }
  return 0;
}
