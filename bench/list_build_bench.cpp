// The key list build: the generator's draws alone, and whole builds of 500 keys with their
// key store update written to a temporary folder.
//
//   list_build_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "operations/list_build.h"
#include "operations/working_folder.h"
#include "platform/random.h"
#include "store/store_files.h"
#include "support/temp_folder.h"

namespace {

using namespace tobrel;

/// Answers Yes to the confirmation and shows nothing.
class YesDialogs final : public Dialogs {
 public:
  // Ok-only boxes get Ok and every other box gets Yes, so a build that asks for confirmation goes
  // ahead without a person.
  Answer messageBox(const Message& message) override {
    return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  }
  std::filesystem::path openFile(const FileOpenRequest&) override { return {}; }
  std::filesystem::path browseForFolder(const std::string&) override { return {}; }
  void showCodeLabel(const CodeLabel&) override {}
};

/// A working folder in a fresh temporary folder, removed at the end.
class Scratch {
 public:
  // Builds the working folder through the same dialogs. A failure throws, so a benchmark never
  // runs on a half-made store.
  Scratch() {
    YesDialogs dialogs;
    if (!EnsureWorkingFolder(workspace, dialogs, files)) {
      throw std::runtime_error("no working folder");
    }
    std::string text;
    // Repeats the line until the text reaches at least 2000 bytes, and both sides get the same
    // archive text.
    while (text.size() < 2000) {
      text += "Nel mezzo del cammino, una selva oscura e la diritta via smarrita.\r\n";
    }
    files.writeFile(EncryptionSide(workspace).archive, text);
    files.writeFile(DecryptionSide(workspace).archive, text);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  // Members are built in declaration order, so the temporary folder exists before workspace takes
  // its path.
  support::TempFolder folder;
  Workspace workspace{folder.path()};
  RealFiles files;
};

void BM_DrawKeyList(benchmark::State& state) {
  double seed = 123456789.0;
  for (auto _ : state) {
    // The seed rises by one each iteration, so every draw of 500 keys starts from a different
    // seed.
    benchmark::DoNotOptimize(DrawKeyList(seed));
    seed += 1.0;
  }
}
BENCHMARK(BM_DrawKeyList)->Unit(benchmark::kMillisecond);

void BM_Generator(benchmark::State& state) {
  // Seeded once and never reset, so each iteration times one draw further along the same stream.
  Random random;
  random.seed(1.0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(random.next());
  }
}
BENCHMARK(BM_Generator);

// Pairs a build with the side whose position file it reads, so one body times both the encryption
// and the decryption build.
template <Outcome (*Build)(const Workspace&, Dialogs&, Files&), StoreSide (*Side)(const Workspace&)>
void BM_WholeBuild(benchmark::State& state) {
  Scratch scratch;
  YesDialogs dialogs;
  const std::filesystem::path position = Side(scratch.workspace).position;
  for (auto _ : state) {
    // The position goes back to 0 outside the timing, so every timed build starts from the same
    // place in the archive.
    state.PauseTiming();
    scratch.files.writeFile(position, TextLine("0"));
    state.ResumeTiming();
    if (Build(scratch.workspace, dialogs, scratch.files) != Outcome::Done) {
      // One failed build marks the whole run as an error, and the loop stops.
      state.SkipWithError("the build failed");
      break;
    }
  }
}
BENCHMARK(BM_WholeBuild<&EncryptionListBuild, &EncryptionSide>)
    ->Name("BM_EncryptionListBuild")
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WholeBuild<&DecryptionListBuild, &DecryptionSide>)
    ->Name("BM_DecryptionListBuild")
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
