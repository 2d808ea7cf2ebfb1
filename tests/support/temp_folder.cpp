/*
 * Helpers that let tests work on the real disk: scratch folders that exist for the life of an
 * object, and small functions that prepare files, read them back, check their rights and turn a
 * tree into comparable text. Folder creation uses mkdtemp on POSIX and random names on Windows;
 * the privacy check reads mode bits on POSIX and walks the access list on Windows.
 */
#include "support/temp_folder.h"

#ifdef _WIN32
// clang-format off
#include <windows.h>  // first: the Windows headers below need it
#include <aclapi.h>
#include <sddl.h>
// clang-format on
#endif

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "platform/folder_lock.h"
#include "platform/utf8_path.h"

namespace tobrel::support {

TempFolder::TempFolder() {
#ifdef _WIN32
  // No mkdtemp on Windows: a random name, created only when it is new.
  std::random_device random;
  // Up to 100 random names are tried; create_directory returns false for a name that exists, so
  // only a folder this call made is taken.
  for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
    const std::filesystem::path candidate =
        std::filesystem::temp_directory_path() / ("tobrel-test-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
    }
  }
  if (path_.empty()) {
    throw std::runtime_error("no temporary folder could be created");
  }
#else
  std::string pattern = (std::filesystem::temp_directory_path() / "tobrel-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, hence a writable zero-terminated copy; it creates the
  // folder with mode 0700.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (::mkdtemp(name.data()) == nullptr) {
    throw std::runtime_error("mkdtemp failed");
  }
  path_ = name.data();
#endif
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  // Owner rights are added back first, so a test that took them from the folder does not stop
  // remove_all; errors are ignored, as a throw from a destructor would end the program.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

bool MakeSymlink(const std::filesystem::path& target, const std::filesystem::path& link,
                 bool folder) {
#ifdef _WIN32
  std::error_code error;
  if (folder) {
    std::filesystem::create_directory_symlink(target, link, error);
  } else {
    std::filesystem::create_symlink(target, link, error);
  }
  // On Windows a failure, such as missing rights, gives false; the POSIX branch uses the throwing
  // overloads, so there a failure throws.
  return !error;
#else
  if (folder) {
    std::filesystem::create_directory_symlink(target, link);
  } else {
    std::filesystem::create_symlink(target, link);
  }
  return true;
#endif
}

bool IsPrivate(const std::filesystem::path& path) {
#ifdef _WIN32
  PACL acl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &acl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  // Every entry, inherited ones included, must name the user or the system. (Wine keeps the
  // entries but not the flag that stops inheritance, so the flag itself is not asked for.)
  bool only = acl != nullptr && acl->AceCount > 0;
  HANDLE token = nullptr;
  // 512 bytes for the TOKEN_USER record; if the call fails, for example on a small buffer, only
  // becomes false.
  std::vector<unsigned char> user(512);
  DWORD size = 0;
  only =
      only && ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token) &&
      ::GetTokenInformation(token, TokenUser, user.data(), static_cast<DWORD>(user.size()), &size);
  if (token != nullptr) {
    ::CloseHandle(token);
  }
  PSID system = nullptr;
  only = only && ::ConvertStringSidToSidW(L"SY", &system);
  // Each entry must allow access and name the user or the system; a deny entry or any other type,
  // or an empty or null list, gives false.
  for (DWORD i = 0; only && i < acl->AceCount; ++i) {
    void* ace = nullptr;
    only =
        ::GetAce(acl, i, &ace) && static_cast<ACE_HEADER*>(ace)->AceType == ACCESS_ALLOWED_ACE_TYPE;
    if (only) {
      PSID sid = &static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart;
      only = ::EqualSid(sid, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid) ||
             ::EqualSid(sid, system);
    }
  }
  if (system != nullptr) {
    ::LocalFree(system);
  }
  ::LocalFree(descriptor);
  return only;
#else
  // Only permission bits are compared, so a folder must be exactly owner_all and a file exactly
  // owner read and write.
  const std::filesystem::perms mode =
      std::filesystem::status(path).permissions() & std::filesystem::perms::all;
  return mode == (std::filesystem::is_directory(path)
                      ? std::filesystem::perms::owner_all
                      : std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
#endif
}

void WriteBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  // Truncated, so an existing file is replaced whole.
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void CopyTree(const std::filesystem::path& from, const std::filesystem::path& to) {
  // The iterator yields a folder before its contents, so each file's folder exists when copy_file
  // runs; copy_file throws on a target that exists.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(from)) {
    const std::filesystem::path target = to / std::filesystem::relative(entry.path(), from);
    if (entry.is_directory()) {
      std::filesystem::create_directories(target);
    } else {
      std::filesystem::copy_file(entry.path(), target);
    }
  }
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A stream that failed to open yields nothing, so an unreadable file gives an empty string.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Snapshot(const std::filesystem::path& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    // Lock files are skipped wherever they lie, since holding the folder changes nothing in it.
    if (IsFolderLockFile(entry.path())) {
      continue;  // says who holds the folder, holds nothing of it
    }
    // Generic UTF-8 names, so the same tree gives the same text on Windows and POSIX.
    const std::string name = GenericUtf8OfPath(std::filesystem::relative(entry.path(), folder));
    // Folders become "<folder>" lines, so empty folders count, and the map sorts names whatever
    // order the iterator used.
    entries[name] = entry.is_directory() ? "<folder>" : ReadBytes(entry.path());
  }
  std::string all;
  for (const auto& [name, bytes] : entries) {
    all += name + "=" + bytes + "\n";
  }
  return all;
}

}  // namespace tobrel::support
