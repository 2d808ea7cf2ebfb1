/*
 * Checks the cutting helpers on a table of paths: the text after the last "©", the file name after
 * the last "/", and the tail from the last "©", each with spaces trimmed.
 */
#include "cipher/helpers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tobrel {
namespace {

struct CutCase {
  const char* text;
  const char* afterMark;
  const char* fileName;
};

TEST(CuttingHelpers, CutAtTheLastSeparatorAndTrimSpaces) {
  // With no "©" the whole trimmed text is returned, and a path that ends in "/" has an empty file
  // name.
  const CutCase cases[] = {
      {"/w/LAVORO/MESSAGGI/Lettera©12cfr.txt", "12cfr.txt", "Lettera©12cfr.txt"},
      {"a©b©  3cfr.txt  ", "3cfr.txt", "a©b©  3cfr.txt"},
      {"  senza segni  ", "senza segni", "senza segni"},
      {"fine©", "", "fine©"},
      {"/", "/", ""},
      {"/cartella/", "/cartella/", ""},
      {"\tnome ", "\tnome", "\tnome"},  // only spaces are trimmed
      {"", "", ""},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TextAfterLastMark(c.text), c.afterMark);
    EXPECT_EQ(FileNameOfPath(c.text), c.fileName);
  }
}

TEST(CuttingHelpers, TailFromLastMarkKeepsTheMarkAndLeavesTheBaseName) {
  const std::string name = FileNameOfPath("/w/LAVORO/MESSAGGI/Lettera©12cfr.txt");
  const std::string tail = TailFromLastMark(name);
  EXPECT_EQ(tail, "©12cfr.txt");
  EXPECT_EQ(name.substr(0, name.size() - tail.size()), "Lettera");
  EXPECT_EQ(TailFromLastMark("©solo  "), "©solo");
  EXPECT_EQ(TailFromLastMark("x©y©z"), "©z");
  // Where the other helpers fall back to the whole text when there is no mark, TailFromLastMark
  // throws instead.
  EXPECT_THROW((void)TailFromLastMark("nessun segno"), std::invalid_argument);
}

}  // namespace
}  // namespace tobrel
