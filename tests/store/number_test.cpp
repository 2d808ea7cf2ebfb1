#include "store/number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <string>

namespace tobrel {
namespace {

struct Reading {
  std::string text;
  std::optional<double> expected;
};

TEST(NumericValue, ReadsTheNumberATextBeginsWith) {
  const Reading cases[] = {
      {"0", 0.0},
      {" 510 ", 510.0},
      {" 510 \r\n", 510.0},  // a printed number line
      {"\t 7", 7.0},
      {"1 2 3", 123.0},  // blanks between digits are skipped
      {"-5", -5.0},
      {"+7", 7.0},
      {" - 5", -5.0},
      {"12abc", 12.0},
      {"3.25", 3.25},
      {".5", 0.5},
      {"5.", 5.0},
      {"2.5.7", 2.5},  // a second point ends the number
      {"12,5", 12.0},  // the decimal separator is the point, whatever the locale
      {"1e5", 1.0},    // no exponent
      {"007", 7.0},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"\r5", std::nullopt},  // a carriage return is no blank
      {"x12", std::nullopt},
  };
  for (const Reading& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(LeadingNumber(c.text), c.expected);
    EXPECT_EQ(NumericValue(c.text), c.expected.value_or(0.0));
  }
}

TEST(NumericValue, RoundsEveryDecimalToTheNearestDouble) {
  // 2^53 + 1 lies halfway between two doubles: ties go to the even one, 2^53. The smallest
  // excess above the halfway point must round up to 2^53 + 2.
  EXPECT_EQ(NumericValue("9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(NumericValue("9007199254740993.000000000000000000001"), 9007199254740994.0);
  EXPECT_EQ(NumericValue("9007199254740995"), 9007199254740996.0);
  EXPECT_EQ(NumericValue("0.1"), 0.1);
  EXPECT_EQ(NumericValue("0.1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1"), 0.1);

  // A key of 299 nines is just below 10^299, which rounds to the double nearest 10^299.
  EXPECT_EQ(NumericValue(std::string(299, '9')), 1e299);
  // Digits beyond what a double holds still decide the rounding.
  EXPECT_EQ(NumericValue("1" + std::string(300, '0') + "1"), 1e301);
}

TEST(NumericValue, ValuesBeyondTheRangeOfDoubleKeepTheirSign) {
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(NumericValue("1" + std::string(400, '0')), infinity);
  EXPECT_EQ(NumericValue("-" + std::string(400, '9') + ".5"), -infinity);
  EXPECT_EQ(NumericValue("0." + std::string(400, '0') + "1"), 0.0);
  EXPECT_TRUE(std::signbit(NumericValue("-0." + std::string(400, '0') + "1")));
  EXPECT_TRUE(std::signbit(NumericValue("-0")));
  // The smallest subnormal is still a number.
  EXPECT_EQ(NumericValue("0." + std::string(323, '0') + "5"),
            std::numeric_limits<double>::denorm_min());
}

TEST(WholeNumber, AcceptsOnlyCountableWholeValues) {
  EXPECT_EQ(WholeNumber(0.0), 0U);
  EXPECT_EQ(WholeNumber(-0.0), 0U);
  EXPECT_EQ(WholeNumber(510.0), 510U);
  EXPECT_EQ(WholeNumber(9007199254740991.0), 9007199254740991U);
  EXPECT_EQ(WholeNumber(9007199254740992.0), std::nullopt);
  EXPECT_EQ(WholeNumber(5.5), std::nullopt);
  EXPECT_EQ(WholeNumber(-1.0), std::nullopt);
  EXPECT_EQ(WholeNumber(std::numeric_limits<double>::infinity()), std::nullopt);
  EXPECT_EQ(WholeNumber(std::numeric_limits<double>::quiet_NaN()), std::nullopt);
}

}  // namespace
}  // namespace tobrel
