#include "platform/file_names.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace tobrel {
namespace {

TEST(FileNames, SameFileNameOnEverySystem) {
  struct Case {
    std::string_view a;
    std::string_view b;
    bool same;
  };
  const std::vector<Case> cases = {
      {"Provv.txt", "Provv.txt", true},
      {"PROVV.TXT", "provv.txt", true},     // case does not count
      {"Provv.txt. .", "Provv.txt", true},  // Windows drops trailing dots and spaces
      {"USATE", "usate ", true},
      {"Provv.txt", "Provv.tx", false},
      {" Provv.txt", "Provv.txt", false},  // leading blanks count
      {"Prov v.txt", "Provv.txt", false},
      {"\xC3\x80", "\xC3\xA0", false},  // only ASCII letters fold: À is not à
      {"", ".", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameFileName(c.a, c.b), c.same) << '"' << c.a << "\" / \"" << c.b << '"';
    EXPECT_EQ(SameFileName(c.b, c.a), c.same) << '"' << c.b << "\" / \"" << c.a << '"';
  }
}

}  // namespace
}  // namespace tobrel
