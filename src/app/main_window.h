#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "operations/operations.h"
#include "operations/outcome.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "store/workspace.h"

class QCloseEvent;
class QLabel;
class QRadioButton;

namespace tobrel {

class HelpWindow;

/// Opens the help file (a full path) in a viewer outside the program; false when there is
/// none to open it with.
using HelpViewer = std::function<bool(const QString& helpFile)>;

/// The desktop's viewer of the help file's type, where one is registered.
bool OpenWithDesktopViewer(const QString& helpFile);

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

  /// F1 offers the help file to `viewer` first (OpenWithDesktopViewer unless set here) and
  /// shows the guide in the program's own help window when the viewer cannot open it.
  void setHelpViewer(HelpViewer viewer);

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void runOption(size_t index);
  void returnToIdle(QRadioButton& option);
  void refreshClock();
  void openHelp();

  Workspace workspace_;
  std::unique_ptr<Dialogs> dialogs_;
  Files& files_;
  WindowState state_;

  std::array<QRadioButton*, kOptionOperations.size()> options_{};
  /// The option whose operation runs, or options_.size() at idle.
  size_t running_;
  /// Where Tab stops, in order: each frame's options, the close button, the picture.
  std::vector<std::vector<QWidget*>> tabStops_;
  HelpViewer helpViewer_ = OpenWithDesktopViewer;
  QPointer<HelpWindow> help_;
  QLabel* label1_ = nullptr;
  QLabel* label3_ = nullptr;
  QWidget* picture1_ = nullptr;
};

}  // namespace tobrel
