// tobrel: the window. The working folder LAVORO lies beside the executable.

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/qt_language.h"
#include "app/qt_text.h"
#include "operations/working_folder.h"
#include "platform/files.h"

namespace {

constexpr int kStartupFailed = 1;
constexpr int kScreenshotFailed = 2;
constexpr int kFolderBusy = 4;

/// For the project's own screenshot: "--istantanea FILE" grabs the window from the screen
/// once the clock has ticked, saves it as FILE and ends the program.
constexpr auto kScreenshotOption = "--istantanea";
constexpr int kScreenshotDelay = 1500;  // milliseconds: a few clock ticks

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);

  // The standard buttons and the file dialogs speak the window's language.
  tobrel::InstallItalianQtTexts(app);
  // Where that face is missing, a narrow one keeps the captions inside their controls.
  QFont::insertSubstitutions(
      QStringLiteral("MS Sans Serif"),
      {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("DejaVu Sans Condensed")});

  const tobrel::Workspace workspace{tobrel::StdPath(QCoreApplication::applicationDirPath())};
  tobrel::RealFiles files;
  tobrel::QtDialogs dialogs;
  tobrel::MainWindow window(workspace, dialogs, files);
  dialogs.setOwner(&window);
  // The window owns LAVORO for as long as it is open; a second comer is told and ends.
  const tobrel::WorkingFolderLock lock = tobrel::LockWorkingFolder(workspace, dialogs, files);
  if (!lock.lock) {
    return lock.busy ? kFolderBusy : kStartupFailed;
  }
  if (!window.start()) {
    return kStartupFailed;
  }

  const QStringList arguments = QCoreApplication::arguments();
  const qsizetype screenshot = arguments.indexOf(QLatin1String(kScreenshotOption));
  if (screenshot > 0 && screenshot + 1 < arguments.size()) {
    const QString target = arguments.at(screenshot + 1);
    QTimer::singleShot(kScreenshotDelay, &window, [&window, target] {
      const QPixmap shot = window.screen()->grabWindow(window.winId());
      QCoreApplication::exit(shot.save(target, "PNG") ? 0 : kScreenshotFailed);
    });
  }
  return QApplication::exec();
}
