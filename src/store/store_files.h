#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "store/workspace.h"

namespace tobrel {

/// The files of one direction of traffic: the encryption side serves the messages this
/// user sends, the decryption side (with USATE) the messages this user receives.
struct StoreSide {
  std::filesystem::path keyList;   ///< CIFRATORE.txt or Decifratore.txt
  std::filesystem::path counter;   ///< CodiceCfr.txt or CodiceDcf.txt
  std::filesystem::path position;  ///< Primi.txt or Primi2.txt
  std::filesystem::path archive;   ///< ArchCifra.txt or ArchDecifra.txt
};

StoreSide EncryptionSide(const Workspace& workspace);
StoreSide DecryptionSide(const Workspace& workspace);

/// The archived key of message `messageNumber`: USATE/<number>.txt.
std::filesystem::path UsedKeyFile(const Workspace& workspace, std::uint64_t messageNumber);

/// The journal of a key store update in progress: CHIAVI/Provv.txt.
std::filesystem::path JournalFile(const Workspace& workspace);

/// Store files larger than this are refused unread; a real one is a few hundred KiB.
inline constexpr std::uintmax_t kMaxStoreFileBytes = 16U << 20U;

// ---- Formats. Every line written ends with CR LF; readers also accept a lone LF or CR.

/// The lines of a text: each ends at CR LF, LF or CR; a last line without an end counts,
/// and an end at the very end of the text adds no empty line. No lines in an empty text.
std::vector<std::string> SplitLines(std::string_view bytes);

/// The first `count` lines of a text, cut as SplitLines cuts them, as views into `bytes`;
/// fewer when the text has fewer.
std::vector<std::string_view> FirstLines(std::string_view bytes, std::uint64_t count);

/// The first line of a text, without its end; empty for an empty text.
std::string_view FirstLine(std::string_view bytes);

/// A text line: `text` and CR LF. Also the bare "0" that resets counters and positions.
std::string TextLine(std::string_view text);

/// The printed number line of counters and positions: a blank, the digits, a blank, CR LF.
std::string NumberLine(std::uint64_t number);

/// A key list file (or any file of lines): every line followed by CR LF.
std::string LinesFile(const std::vector<std::string>& lines);

/// The key list file after `taken` keys have been taken from the top of the list file
/// `bytes`: the same bytes as LinesFile(KeyListAfterTaking(SplitLines(bytes), taken)), made
/// without a string per line.
std::string KeyListFileAfterTaking(std::string_view bytes, std::size_t taken);

/// A key list after `taken` keys have been taken from its top: the lines after them, in
/// order, then one empty line. Taking more lines than there are leaves the empty line alone.
std::vector<std::string> KeyListAfterTaking(std::vector<std::string> lines, std::size_t taken);

/// What a counter or position file holds. Its first item is the first line that is not
/// blank, without the blanks around it, so " 510 " + CR LF and a bare "0" read alike.
struct NumberItem {
  bool present = false;         ///< false for a file that is empty or holds only blanks
  std::optional<double> value;  ///< the item's value, when it begins with a number
};

/// Reads the item of bytes already in memory.
NumberItem ParseNumberItem(std::string_view bytes);

// ---- Readers, through `files`. Each throws FileError when the file is missing, unreadable
// or too large.

/// The whole of a store file: a key list, a counter, a position or a used key.
std::string ReadStoreFile(Files& files, const std::filesystem::path& file);

/// The lines of a key list.
std::vector<std::string> ReadKeyList(Files& files, const std::filesystem::path& file);

/// The first line of a key list, or the key of a used-key file.
std::string ReadFirstLine(Files& files, const std::filesystem::path& file);

/// The shortest line that can be a key. Shorter first lines are the start-up placeholder or
/// the empty line of an exhausted list.
inline constexpr std::size_t kMinKeyLength = 200;

/// True when the first line of the key list `file` is long enough to be a key; false also
/// when the list is missing or is no file. Throws FileError when the system refuses a read
/// (FileError::isSystemFault): that is no empty list.
bool HasKeyOnTop(Files& files, const std::filesystem::path& file);

/// The item of a counter or position file.
NumberItem ReadNumberFile(Files& files, const std::filesystem::path& file);

/// The part of an archive text that a build needs. The text is the user's own and may be
/// very long, so only the window is read.
struct ArchiveWindow {
  std::uint64_t length = 0;  ///< characters (bytes) of the whole text, line ends included
  std::string window;        ///< up to `count` characters from `place` on
};

/// The length of the archive text and its `count` characters from `place` (counted from 1);
/// fewer, or none, when the text ends earlier.
ArchiveWindow ReadArchiveWindow(Files& files, const std::filesystem::path& file,
                                std::uint64_t place, std::size_t count);

}  // namespace tobrel
