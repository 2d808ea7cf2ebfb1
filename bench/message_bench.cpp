// One message of the longest text (200 000 characters), end to end on files: encryption,
// decryption and the verification copy, each run through its operation on a working folder
// in a fresh temporary folder; then the parts of that road that need no disk, and the
// generator alone.
//
//   message_bench --benchmark_repetitions=10 --benchmark_report_aggregates_only=true
//
// Every whole-file write of the program is flushed to disk (fsync) before it is renamed
// into place, so the operations on files measure the disk as much as the code. Between
// iterations, outside the timing, the store is put back as it was and sync() flushes what
// that wrote, so every iteration does the same work and none inherits another's writes.
// The temporary folder lies in TMPDIR (default /tmp): point TMPDIR at the disk to measure.
//
// Counter heap_peak: the most heap bytes that one run of the measured code held at once,
// above what was held before it (heap_meter.h).

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cipher/keystream.h"
#include "cipher/message_file.h"
#include "heap_meter.h"
#include "operations/decryption.h"
#include "operations/encryption.h"
#include "operations/list_build.h"
#include "operations/verification_copy.h"
#include "operations/working_folder.h"
#include "platform/random.h"
#include "store/store_files.h"
#include "support/temp_folder.h"

namespace {

using namespace tobrel;
using bench::HeapMeterPeak;
using bench::HeapMeterRestart;

constexpr double kListSeed = 4242.0;
constexpr double kKeySeed = 123456789.0;
constexpr std::string_view kBaseName = "Lettera";

/// Italian prose with line breaks and a few Windows-1252 letters, repeated up to the
/// longest text that may be encrypted.
std::string LongestText() {
  const std::string_view lines[] = {
      "Caro Bruno, il treno delle sette \xE8 partito in ritardo e arriver\xF2 domani sera.\r\n",
      "Porta con te il quaderno verde: ci servono le pagine sulla citt\xE0 vecchia.\r\n",
      "Non dimenticare di chiudere la finestra dello studio, piover\xE0 tutta la notte.\r\n",
      "\r\n",
      "A presto, Anna\r\n",
  };
  std::string text;
  text.reserve(kMaxTextLength);
  while (text.size() < kMaxTextLength) {
    for (const std::string_view line : lines) {
      text += line;
    }
  }
  text.resize(kMaxTextLength);
  return text;
}

/// Picks `chosen` in every file-open dialog, answers Yes to every question and keeps the
/// last message shown.
class PickDialogs final : public Dialogs {
 public:
  explicit PickDialogs(std::filesystem::path chosen) : chosen_(std::move(chosen)) {}

  Answer messageBox(const Message& message) override {
    last = message;
    return message.buttons == Buttons::Ok ? Answer::Ok : Answer::Yes;
  }
  std::filesystem::path openFile(const FileOpenRequest&) override { return chosen_; }
  std::filesystem::path browseForFolder(const std::string&) override { return {}; }
  void showCodeLabel(const CodeLabel&) override {}

  Message last{};

 private:
  std::filesystem::path chosen_;
};

/// A complete working folder in a fresh temporary folder, removed at the end. Both key
/// lists come from the same seed, so the store decrypts what it encrypts, as its
/// correspondent would. The text to encrypt lies beside LAVORO.
class MessageStore {
 public:
  MessageStore() {
    source = workspace.appFolder / (std::string(kBaseName) + ".txt");
    PickDialogs quiet({});
    if (!EnsureWorkingFolder(workspace, quiet, files)) {
      throw std::runtime_error("no working folder: " + quiet.last.text);
    }
    files.writeFile(source, text);
    putBackEncryptionSide();
    putBackDecryptionSide();
  }
  MessageStore(const MessageStore&) = delete;
  MessageStore& operator=(const MessageStore&) = delete;

  /// The encryption side as before the first message: the whole list, the counter at 0.
  void putBackEncryptionSide() {
    const StoreSide side = EncryptionSide(workspace);
    files.writeFile(side.keyList, keyList);
    files.writeFile(side.counter, NumberLine(0));
  }

  /// The decryption side as before the first message: the whole list, the counter at 0,
  /// no used key.
  void putBackDecryptionSide() {
    const StoreSide side = DecryptionSide(workspace);
    files.writeFile(side.keyList, keyList);
    files.writeFile(side.counter, NumberLine(0));
    std::filesystem::remove(UsedKeyFile(workspace, 1));
  }

  /// The first message of the store, as the correspondent would receive it.
  std::filesystem::path messageFile() const {
    return workspace.messaggi() / MessageFileName(kBaseName, 1);
  }

  support::TempFolder folder;
  Workspace workspace{folder.path()};
  RealFiles files;
  const std::string keyList = DrawKeyList(kListSeed);
  const std::string text = LongestText();
  std::filesystem::path source;
};

/// Ends the run with the operation's last message when it did not do its job.
bool Finished(benchmark::State& state, Outcome outcome, const PickDialogs& dialogs) {
  if (outcome == Outcome::Done) {
    return true;
  }
  state.SkipWithError(("the operation did not finish: " + dialogs.last.text).c_str());
  return false;
}

void ReportHeapPeak(benchmark::State& state, std::size_t bytes) {
  state.counters["heap_peak"] = benchmark::Counter(
      static_cast<double>(bytes), benchmark::Counter::kDefaults, benchmark::Counter::OneK::kIs1024);
}

/// Times `operation` on `store`; before each run, untimed, `putBack` restores the state
/// the run starts from and everything written is flushed.
template <typename PutBack>
void TimeOperation(benchmark::State& state, MessageStore& store, PickDialogs& dialogs,
                   Outcome (*operation)(const Workspace&, Dialogs&, Files&), PutBack putBack) {
  std::size_t heapPeak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    putBack();
    ::sync();
    HeapMeterRestart();
    state.ResumeTiming();
    const Outcome outcome = operation(store.workspace, dialogs, store.files);
    state.PauseTiming();
    heapPeak = std::max(heapPeak, HeapMeterPeak());
    state.ResumeTiming();
    if (!Finished(state, outcome, dialogs)) {
      break;
    }
  }
  ReportHeapPeak(state, heapPeak);
}

// ---- The road of one message, on files.

void BM_EncryptMessage(benchmark::State& state) {
  MessageStore store;
  PickDialogs dialogs(store.source);
  TimeOperation(state, store, dialogs, &EncryptMessage, [&] {
    store.putBackEncryptionSide();
    std::filesystem::remove(store.messageFile());
  });
}
BENCHMARK(BM_EncryptMessage)->Unit(benchmark::kMillisecond);

void BM_DecryptMessage(benchmark::State& state) {
  MessageStore store;
  PickDialogs encryptDialogs(store.source);
  if (!Finished(state, EncryptMessage(store.workspace, encryptDialogs, store.files),
                encryptDialogs)) {
    return;
  }
  PickDialogs dialogs(store.messageFile());
  const std::filesystem::path decrypted =
      store.workspace.messaggi() / (std::string(kBaseName) + "\u00F7" + "1.txt");
  TimeOperation(state, store, dialogs, &DecryptMessage, [&] {
    store.putBackDecryptionSide();
    std::filesystem::remove(decrypted);
  });
}
BENCHMARK(BM_DecryptMessage)->Unit(benchmark::kMillisecond);

void BM_VerificationCopy(benchmark::State& state) {
  MessageStore store;
  PickDialogs dialogs(store.source);
  const std::filesystem::path copy =
      store.workspace.messaggi() / (std::string(kBaseName) + "_VER.txt");
  TimeOperation(state, store, dialogs, &MakeVerificationCopy,
                [&] { std::filesystem::remove(copy); });
}
BENCHMARK(BM_VerificationCopy)->Unit(benchmark::kMillisecond);

// ---- The same road without the disk: what encryption and decryption compute.

/// The key bytes of the longest text, each combined with its character.
void BM_KeystreamLongestText(benchmark::State& state) {
  const std::string text = LongestText();
  HeapMeterRestart();
  for (auto _ : state) {
    Keystream keystream(kKeySeed);
    unsigned sum = 0;
    for (const char c : text) {
      sum += static_cast<unsigned>(static_cast<unsigned char>(c) ^ keystream.nextKeyByte());
    }
    unsigned result = sum;  // a copy, so that the loop may keep `sum` in a register
    benchmark::DoNotOptimize(result);
  }
  ReportHeapPeak(state, HeapMeterPeak());
}
BENCHMARK(BM_KeystreamLongestText)->Unit(benchmark::kMillisecond);

/// The key bytes of the longest text.
std::vector<std::uint8_t> LongestKeyBytes() {
  Keystream keystream(kKeySeed);
  std::vector<std::uint8_t> keyBytes(kMaxTextLength);
  for (std::uint8_t& keyByte : keyBytes) {
    keyByte = keystream.nextKeyByte();
  }
  return keyBytes;
}

/// The message file of the longest text, with its key bytes drawn beforehand: the
/// formatting alone.
std::string LongestMessageFile(const std::string& text, const std::vector<std::uint8_t>& keys) {
  std::size_t next = 0;
  return MessageFileBytes(text, [&] { return keys[next++]; });
}

/// The bytes of the message file, made in memory from the text and its key bytes.
void BM_MessageFileBytes(benchmark::State& state) {
  const std::string text = LongestText();
  const std::vector<std::uint8_t> keys = LongestKeyBytes();
  HeapMeterRestart();
  for (auto _ : state) {
    benchmark::DoNotOptimize(LongestMessageFile(text, keys));
  }
  ReportHeapPeak(state, HeapMeterPeak());
}
BENCHMARK(BM_MessageFileBytes)->Unit(benchmark::kMillisecond);

/// The message file read back value by value, from the page cache.
void BM_ReadMessageFile(benchmark::State& state) {
  MessageStore store;
  store.files.writeFile(store.messageFile(), LongestMessageFile(store.text, LongestKeyBytes()));
  HeapMeterRestart();
  for (auto _ : state) {
    MessageFileReader reader(store.files, store.messageFile());
    benchmark::DoNotOptimize(reader.readCount());
    long sum = 0;
    while (const std::optional<int> value = reader.readValue()) {
      sum += *value;
    }
    long result = sum;
    benchmark::DoNotOptimize(result);
  }
  ReportHeapPeak(state, HeapMeterPeak());
}
BENCHMARK(BM_ReadMessageFile)->Unit(benchmark::kMillisecond);

// ---- The generator alone.

/// 1 000 000 draws from a freshly seeded generator.
void BM_GeneratorMillionDraws(benchmark::State& state) {
  constexpr int kDraws = 1'000'000;
  Random random;
  HeapMeterRestart();
  for (auto _ : state) {
    random.reset();
    random.seed(kKeySeed);
    // Each draw is used as the float it is; XOR of its bits, unlike a float sum, adds no
    // chain of slow additions to what is measured.
    std::uint32_t bits = 0;
    for (int i = 0; i < kDraws; ++i) {
      bits ^= std::bit_cast<std::uint32_t>(random.next());
    }
    std::uint32_t result = bits;
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * kDraws);
  ReportHeapPeak(state, HeapMeterPeak());
}
BENCHMARK(BM_GeneratorMillionDraws)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
