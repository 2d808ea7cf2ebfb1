// The journal of a key store update, CHIAVI/Provv.txt, as the next start finds it after an
// interruption, or as anyone may have left it. Decoding never fails on any bytes. Recovery,
// on a working folder whose Provv.txt holds them, never changes anything outside
// LAVORO/CHIAVI, always ends with no journal, and either applies it (when it decodes and
// names only files of CHIAVI and USATE) or discards it; in both cases CHIAVI is exactly what
// the journal's changes, or none, make of it.
//
// Input: a journal. Bytes that do not decode as one are taken as a journal's body and get
// the closing checksum line, so that the fuzzer explores the records, not the checksum.

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "platform/crypto.h"
#include "platform/files.h"
#include "store/store_files.h"
#include "store/store_update.h"
#include "store/workspace.h"

namespace {

namespace fs = std::filesystem;
using tobrel::JournalRecord;
using tobrel::fuzz::Check;
using Tree = std::map<std::string, std::string>;

/// `body` with the closing line of a journal: "END ", its BLAKE2b-256 in hex, LF.
std::string Sealed(std::string_view body) {
  return std::string(body) + "END " + tobrel::HashBlake2b256Hex(body) + "\n";
}

/// A working folder in use, with a folder beside it that nothing may touch.
const tobrel::Workspace& Scene() {
  static const tobrel::Workspace workspace = [] {
    const fs::path root = tobrel::fuzz::ScratchFolder();
    tobrel::Workspace ws{root / "app"};
    tobrel::fuzz::WriteBytes(ws.infoFile(), "Anna\r\n");
    tobrel::fuzz::WriteBytes(ws.archivio() / "ArchCifra.txt", "Nel mezzo del cammin\r\n");
    tobrel::fuzz::WriteBytes(ws.messaggi() / "Lettera.txt", "Cara Anna\r\n");
    tobrel::fuzz::WriteBytes(root / "fuori" / "Nota.txt", "da non toccare\r\n");
    return ws;
  }();
  return workspace;
}

/// CHIAVI as a list build and three decryptions leave it.
void ResetKeyStore(const tobrel::Workspace& ws) {
  fs::remove_all(ws.chiavi());
  const tobrel::StoreSide enc = tobrel::EncryptionSide(ws);
  const tobrel::StoreSide dec = tobrel::DecryptionSide(ws);
  tobrel::fuzz::WriteBytes(enc.keyList, tobrel::LinesFile({std::string(210, '7'), "815"}));
  tobrel::fuzz::WriteBytes(enc.counter, tobrel::NumberLine(2));
  tobrel::fuzz::WriteBytes(enc.position, tobrel::NumberLine(40));
  tobrel::fuzz::WriteBytes(dec.keyList, tobrel::LinesFile({std::string(230, '3'), ""}));
  tobrel::fuzz::WriteBytes(dec.counter, tobrel::NumberLine(3));
  tobrel::fuzz::WriteBytes(dec.position, tobrel::TextLine("0"));
  for (std::uint64_t n = 1; n <= 3; ++n) {
    tobrel::fuzz::WriteBytes(tobrel::UsedKeyFile(ws, n), tobrel::TextLine(std::string(200, '5')));
  }
}

/// What CHIAVI holds after the changes of `records`, from `before`.
Tree Applied(Tree tree, const std::vector<JournalRecord>& records) {
  for (const JournalRecord& record : records) {
    const std::string name = record.path.substr(std::string_view("CHIAVI/").size());
    switch (record.kind) {
      case JournalRecord::Kind::Write:
        tree[name] = record.bytes;
        break;
      case JournalRecord::Kind::Remove:
        tree.erase(name);
        break;
      case JournalRecord::Kind::MakeFolder:
        tree.emplace(name, "<folder>");
        break;
    }
  }
  return tree;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const tobrel::Workspace& ws = Scene();

  // Decoding any bytes, and the encoder's journal of what was decoded.
  const std::optional<std::vector<JournalRecord>> raw = tobrel::DecodeJournal(input);
  if (raw) {
    Check(tobrel::DecodeJournal(tobrel::EncodeJournal(*raw)) == raw, "a journal decodes back");
  }
  const std::string journal = raw ? std::string(input) : Sealed(input);
  const std::optional<std::vector<JournalRecord>> records =
      raw ? raw : tobrel::DecodeJournal(journal);
  bool applicable = records.has_value();
  for (std::size_t i = 0; applicable && i < records->size(); ++i) {
    applicable = tobrel::JournalTarget(ws, (*records)[i]).has_value();
  }

  // Recovery on a working folder whose journal holds them.
  ResetKeyStore(ws);
  static const Tree outside = tobrel::fuzz::TreeOf(ws.appFolder.parent_path(), ws.chiavi());
  static const Tree store = tobrel::fuzz::TreeOf(ws.chiavi());
  tobrel::fuzz::WriteBytes(tobrel::JournalFile(ws), journal);

  tobrel::RealFiles files;
  tobrel::Recovery recovery = tobrel::Recovery::NothingPending;
  try {
    recovery = tobrel::RecoverKeyStore(ws, files);
  } catch (const tobrel::FileError& error) {
    Check(false,
          std::string("recovery neither applied nor discarded the journal: ") + error.what());
  }
  Check(recovery == (applicable ? tobrel::Recovery::Completed : tobrel::Recovery::Discarded),
        "a journal is applied exactly when it decodes and names only store files");
  Check(tobrel::fuzz::TreeOf(ws.appFolder.parent_path(), ws.chiavi()) == outside,
        "nothing outside CHIAVI changes");
  Check(tobrel::fuzz::TreeOf(ws.chiavi()) == (applicable ? Applied(store, *records) : store),
        "CHIAVI holds exactly the journal's changes, or none");
  return 0;
}
