#pragma once

#include <QWidget>
#include <array>
#include <memory>

#include "folder/workspace.h"
#include "platform/dialogs.h"
#include "platform/files.h"

class QCloseEvent;
class QLabel;
class QRadioButton;

namespace tobrel {

/// The one window: eight options in three frames, the clock line, the code line, a close
/// button and a banner. Each option runs its operation to the end and returns the window to
/// idle: no option selected and the focus on the banner.
class MainWindow final : public QWidget {
  Q_OBJECT

 public:
  /// The window shows what the operations ask through `dialogs`, except the code line,
  /// which it shows in Label3 itself before passing it on to `dialogs`.
  MainWindow(Workspace workspace, Dialogs& dialogs, Files& files, QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Start-up: writes the first clock line, clears the options, shows the window, completes
  /// the working folder and reads its code, shows the code line, checks the help file and
  /// sets the options' hover texts. False when the program must end (the user was told).
  bool start();

  /// Puts the bare time ("h:m:s") into the window caption.
  void setCaptionTime();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void runOption(size_t index);
  void returnToIdle(QRadioButton& option);
  void refreshClock();
  void openHelp() const;

  Workspace workspace_;
  std::unique_ptr<Dialogs> dialogs_;
  Files& files_;
  WindowState state_;

  std::array<QRadioButton*, 8> options_{};
  QLabel* label1_ = nullptr;
  QLabel* label3_ = nullptr;
  QWidget* picture1_ = nullptr;
};

}  // namespace tobrel
