#include "operations/operations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

namespace tobrel {
namespace {

// tobrel-cli finds a command by name and writes its help by rank: each must be there once.
TEST(OperationTable, CommandsAndHelpRanksAreEachUsedOnce) {
  std::set<std::string_view> commands;
  std::vector<int> ranks;
  for (const OperationEntry& entry : kOptionOperations) {
    EXPECT_FALSE(entry.command.empty());
    EXPECT_FALSE(entry.help.empty()) << entry.command;
    EXPECT_NE(entry.run, nullptr) << entry.command;
    EXPECT_TRUE(commands.insert(entry.command).second) << entry.command;
    ranks.push_back(entry.helpRank);
  }
  std::sort(ranks.begin(), ranks.end());
  std::vector<int> expected(kOptionOperations.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    expected[i] = static_cast<int>(i) + 1;
  }
  EXPECT_EQ(ranks, expected);
}

}  // namespace
}  // namespace tobrel
