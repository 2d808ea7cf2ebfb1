#pragma once

#include <QPointer>
#include <QWidget>
#include <filesystem>
#include <string>

#include "platform/dialogs.h"

namespace tobrel {

/// The window's dialogs: modal Qt message boxes and file dialogs over the owner window.
class QtDialogs final : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner = nullptr) : owner_(owner) {}

  /// The window the dialogs open over; they open centred on the screen without one.
  void setOwner(QWidget* owner) { owner_ = owner; }

  Answer messageBox(const Message& message) override;
  std::filesystem::path openFile(const FileOpenRequest& request) override;
  std::filesystem::path browseForFolder(const std::string& title) override;
  /// The main window shows the code line in its own label before passing it on here, so
  /// there is nothing left to show.
  void showCodeLabel(const CodeLabel& /*label*/) override {}

 private:
  QPointer<QWidget> owner_;
};

}  // namespace tobrel
