/*
 * Checks Random against recorded known-answer draws, checks that reseeding restarts the same
 * stream and that a reset acts like seed zero, and checks that DrawOf maps a 24-bit integer to a
 * float below one. LoadVectors reads the answers from the test data file, and each vector is
 * replayed by seeding a fresh generator and skipping to its first recorded draw.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "store/number.h"

namespace tobrel {
namespace {

/// One line of generator_vectors.txt: a seed as text, the bits of its double, and the
/// draws u from a given index on, all recomputed by make_generator_vectors.py.
struct GeneratorVector {
  std::string seedText;
  std::uint64_t seedBits = 0;
  std::uint64_t firstDraw = 0;
  std::vector<std::uint32_t> draws;
};

std::vector<GeneratorVector> LoadVectors() {
  std::ifstream in(TOBREL_TESTDATA "/generator_vectors.txt");
  std::vector<GeneratorVector> vectors;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.front() == '#') {
      continue;
    }
    std::istringstream fields(line);
    GeneratorVector v;
    // The seed's bits are written in hex, so the stream switches to hex for them and back to
    // decimal for the draw index and the draws.
    fields >> v.seedText >> std::hex >> v.seedBits >> std::dec >> v.firstDraw;
    // The loop ends at the first field that fails to read as a number, which is normally the end
    // of the line.
    for (std::uint32_t u = 0; fields >> u;) {
      v.draws.push_back(u);
    }
    vectors.push_back(v);
  }
  return vectors;
}

TEST(Random, DrawsTheKnownAnswersOfEverySeed) {
  const std::vector<GeneratorVector> vectors = LoadVectors();
  // An unreadable file leaves the stream failed and the vector list empty, so this guards against
  // the test passing over no vectors.
  ASSERT_FALSE(vectors.empty()) << "generator_vectors.txt is missing";
  for (const GeneratorVector& v : vectors) {
    SCOPED_TRACE("seed " + v.seedText + ", from draw " + std::to_string(v.firstDraw));
    const double seed = NumericValue(v.seedText);
    // Pinning the parsed seed to its recorded bits first means a later mismatch points at the
    // generator, not at NumericValue.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(seed), v.seedBits);

    Random random;
    random.reset();
    random.seed(seed);
    // The draws before firstDraw are taken and thrown away, so a vector can check a stretch far
    // into the stream.
    for (std::uint64_t i = 0; i < v.firstDraw; ++i) {
      random.nextInteger();
    }
    for (const std::uint32_t u : v.draws) {
      EXPECT_EQ(random.nextInteger(), u);
    }
  }
}

TEST(Random, ReseedingStartsTheSameStreamAgainAndResetIsSeedZero) {
  Random first;
  Random second;
  std::vector<float> drawn;
  first.reset();
  first.seed(12345.5);
  for (int i = 0; i < 5000; ++i) {
    drawn.push_back(first.next());
  }
  first.reset();
  first.seed(12345.5);
  second.seed(12345.5);
  for (const float r : drawn) {
    EXPECT_EQ(first.next(), r);
    EXPECT_EQ(second.next(), r);
  }

  Random fresh;
  Random reset;
  reset.seed(1.0);
  reset.next();
  reset.reset();
  Random zero;
  // A negative zero seed must give the same integers as a fresh generator and a reset one, so the
  // sign of zero makes no difference.
  zero.seed(-0.0);
  for (int i = 0; i < 100; ++i) {
    const std::uint32_t u = fresh.nextInteger();
    EXPECT_EQ(reset.nextInteger(), u);
    EXPECT_EQ(zero.nextInteger(), u);
  }
}

TEST(Random, EveryDrawIsExactAndStaysBelowOne) {
  EXPECT_EQ(Random::DrawOf(0), 0.0F);
  EXPECT_EQ(Random::DrawOf(1U << 23U), 0.5F);
  const std::uint32_t largest = (1U << 24U) - 1U;
  EXPECT_LT(Random::DrawOf(largest), 1.0F);
  // The draw is u / 2^24 exactly: the largest u, 2^24 - 1, gives 0.99999994..., still below 1.
  EXPECT_EQ(static_cast<double>(Random::DrawOf(largest)), largest / 16777216.0);
  // Scaled as the callers scale them, the largest draw still gives the largest digit.
  EXPECT_EQ(static_cast<int>(static_cast<double>(Random::DrawOf(largest)) * 10 + 48), '9');
  EXPECT_EQ(static_cast<int>(static_cast<double>(Random::DrawOf(largest)) * 3 + 1), 3);
}

}  // namespace
}  // namespace tobrel
