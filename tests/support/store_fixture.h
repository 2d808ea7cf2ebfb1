#pragma once

#include <gtest/gtest.h>

#include <string>

#include "operations/list_build.h"
#include "operations/working_folder.h"
#include "platform/utf8_path.h"
#include "store/store_files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace tobrel::support {

/// A complete working folder whose two key lists were drawn from the same seed, so the
/// store can decrypt the messages it encrypts, as its correspondent would.
class StoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ScriptedDialogs quiet;
    RealFiles real;
    ASSERT_TRUE(EnsureWorkingFolder(ws, quiet, real));
    WriteBytes(EncryptionSide(ws).keyList, DrawKeyList(kListSeed));
    WriteBytes(DecryptionSide(ws).keyList, DrawKeyList(kListSeed));
  }

  /// A text file to pick, outside the working folder.
  std::filesystem::path source(const std::string& name, const std::string& text) {
    const std::filesystem::path file = sources.path() / PathFromUtf8(name);
    WriteBytes(file, text);
    return file;
  }

  static constexpr double kListSeed = 4242.0;

  TempFolder app;
  TempFolder sources;
  Workspace ws{app.path()};
  ScriptedDialogs dialogs;
  RealFiles files;
};

}  // namespace tobrel::support
