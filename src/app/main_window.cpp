#include "app/main_window.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <exception>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "app/artwork.h"
#include "app/clock_line.h"
#include "app/help_window.h"
#include "app/qt_text.h"
#include "app/window_texts.h"
#include "operations/operations.h"
#include "operations/working_folder.h"

namespace tobrel {

namespace {

namespace texts = window_texts;

constexpr QRgb kCyan = qRgb(0, 255, 255);
constexpr QRgb kBlack = qRgb(0, 0, 0);
constexpr QRgb kDarkBlue = qRgb(0, 0, 128);
constexpr QRgb kDarkRed = qRgb(128, 0, 0);
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 128, 0);

enum class Kind { Label, Frame, Option, Command, Picture, Line };

/// One control of the window. Positions are in twips inside the container (left, top,
/// width, height); a pixel is 15 twips.
struct Control {
  const char* name;
  const char* container;  // nullptr: the window itself
  Kind kind;
  const char* caption;
  int left, top, width, height;
  QRgb text;
  bool bold;
};

/// The window from top to bottom; a frame comes before the controls it holds.
constexpr Control kControls[] = {
    {"Label1", nullptr, Kind::Label, "", 120, 120, 4755, 255, kBlack, false},
    {"Label3", nullptr, Kind::Label, "", 480, 480, 3975, 255, kBlack, true},
    {"Frame3", nullptr, Kind::Frame, "Cartella LAVORO", 480, 840, 3975, 1575, kDarkBlue, false},
    {"Option6", "Frame3", Kind::Option, "SALVA la cartella LAVORO in un'altra cartella", 120, 240,
     3735, 375, kBlack, false},
    {"Option7", "Frame3", Kind::Option, "CAMBIA la cartella LAVORO con nuovi dati", 120, 680, 3735,
     375, kBlack, false},
    {"Option8", "Frame3", Kind::Option, "VERIFICA il codice della cartella LAVORO", 120, 1080, 3735,
     375, kBlack, false},
    {"Frame1", nullptr, Kind::Frame, "Operazioni di CRITTOGRAFIA", 480, 2640, 3975, 1320, kDarkRed,
     false},
    {"Option1", "Frame1", Kind::Option, "CIFRATURA", 360, 280, 1455, 300, kRed, true},
    {"Option2", "Frame1", Kind::Option, "DECIFRAZIONE", 2160, 280, 1695, 300, kGreen, true},
    // Line1 runs from (120, 705) to (3840, 705), one pixel high.
    {"Line1", "Frame1", Kind::Line, "", 120, 705, 3720, 15, kBlack, false},
    {"Option3", "Frame1", Kind::Option, "Decifrazione per i valori HASH", 720, 840, 2655, 255,
     kBlack, false},
    {"Frame2", nullptr, Kind::Frame, "Costruzione delle CHIAVI", 480, 4200, 3975, 840, kDarkBlue,
     false},
    {"Option4", "Frame2", Kind::Option, "CIFRATORE.txt", 360, 360, 1455, 300, kBlack, false},
    {"Option5", "Frame2", Kind::Option, "Decifratore.txt", 2160, 360, 1455, 300, kBlack, false},
    {"Command1", nullptr, Kind::Command, "Chiudi", 2040, 5280, 855, 375, kBlack, true},
    {"Picture1", nullptr, Kind::Picture, "", 480, 5760, 3975, 495, kBlack, false},
};

/// The window's side of each entry of kOptionOperations, found by its command: the control
/// that runs it (its caption and geometry are its row of kControls) and its hover text.
struct OptionControl {
  std::string_view command;
  const char* control;
  std::string_view hover;
};

constexpr OptionControl kOptionControls[] = {
    {"cifra", "Option1", texts::kEncryptHover},
    {"decifra", "Option2", texts::kDecryptHover},
    {"hash", "Option3", texts::kVerificationCopyHover},
    {"cifratore", "Option4", texts::kEncryptionListHover},
    {"decifratore", "Option5", texts::kDecryptionListHover},
    {"salva", "Option6", texts::kSaveHover},
    {"cambia", "Option7", texts::kReplaceHover},
    {"verifica", "Option8", texts::kVerifyHover},
};

/// The window's side of an entry of kOptionOperations.
const OptionControl& OptionControlOf(const OperationEntry& entry) {
  const auto* found = std::find_if(
      std::begin(kOptionControls), std::end(kOptionControls),
      [&entry](const OptionControl& option) { return option.command == entry.command; });
  if (found == std::end(kOptionControls)) {
    throw std::logic_error("an operation without its option in the window");
  }
  return *found;
}

constexpr int kClientWidth = 4950;
constexpr int kClientHeight = 6405;
constexpr int kClockInterval = 500;        // milliseconds
constexpr int kPlacingTimeout = 2000;      // milliseconds the desktop gets to put the window up
constexpr int kViewerQueryTimeout = 3000;  // milliseconds

int Pixels(int twips) {
  return (twips + 7) / 15;  // to the nearest pixel
}

QFont ControlFont(bool bold) {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(8.25);
  font.setBold(bold);
  return font;
}

QWidget* MakeControl(const Control& control, QWidget* container) {
  const QString caption = QString::fromUtf8(control.caption);
  switch (control.kind) {
    case Kind::Label: {
      auto* label = new QLabel(container);
      label->setAlignment(Qt::AlignCenter);
      return label;
    }
    case Kind::Frame:
      return new QGroupBox(caption, container);
    case Kind::Option:
      return new QRadioButton(caption, container);
    case Kind::Command:
      return new QPushButton(caption, container);
    case Kind::Picture: {
      auto* picture = new QLabel(container);
      picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      picture->setLineWidth(2);
      picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      picture->setPixmap(BannerImage());
      picture->setFocusPolicy(Qt::StrongFocus);
      return picture;
    }
    case Kind::Line: {
      auto* line = new QFrame(container);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Plain);
      return line;
    }
  }
  return nullptr;
}

/// The caption as `label` can show it whole: a code too long for the label loses the middle
/// of its characters to "…", while the words before it ("Codice caricato: ") stay whole.
QString FittedCaption(const QString& caption, const QLabel& label) {
  const QFontMetrics metrics(label.font());
  const int width = label.contentsRect().width() - 2 * label.margin() - 2;
  if (metrics.horizontalAdvance(caption) <= width) {
    return caption;
  }
  const qsizetype colon = caption.indexOf(QLatin1String(": "));
  const QString lead = colon < 0 ? QString() : caption.left(colon + 2);
  return lead + metrics.elidedText(caption.mid(lead.size()), Qt::ElideMiddle,
                                   width - metrics.horizontalAdvance(lead));
}

/// Wraps the window's Dialogs: the code line goes to Label3 first, then on to the wrapped
/// Dialogs; an operation's early return to idle goes to `returnToIdle`; everything else goes
/// straight through.
class WindowDialogs final : public Dialogs {
 public:
  WindowDialogs(Dialogs& inner, QLabel& label, std::function<void()> returnToIdle)
      : inner_(inner), label_(label), returnToIdle_(std::move(returnToIdle)) {}

  Answer messageBox(const Message& message) override { return inner_.messageBox(message); }
  std::filesystem::path openFile(const FileOpenRequest& request) override {
    return inner_.openFile(request);
  }
  std::filesystem::path browseForFolder(const std::string& title) override {
    return inner_.browseForFolder(title);
  }
  void showCodeLabel(const CodeLabel& label) override {
    const QString caption = QtText(label.caption);
    const QString shown = FittedCaption(caption, label_);
    label_.setText(shown);
    // A shortened code is read whole in the hover text.
    label_.setToolTip(shown == caption ? QtText(label.hoverText)
                                       : caption + QLatin1Char('\n') + QtText(label.hoverText));
    inner_.showCodeLabel(label);
  }
  void returnToIdle() override {
    returnToIdle_();
    inner_.returnToIdle();
  }

 private:
  Dialogs& inner_;
  QLabel& label_;
  std::function<void()> returnToIdle_;
};

/// Unchecks `option` even when it is the checked button of its exclusive group, which Qt
/// otherwise refuses. Raises no selection: only a newly checked option runs its operation.
void Uncheck(QRadioButton& option) {
  QButtonGroup* group = option.group();
  if (group != nullptr) {
    group->setExclusive(false);
  }
  option.setChecked(false);
  if (group != nullptr) {
    group->setExclusive(true);
  }
}

}  // namespace

bool OpenWithDesktopViewer(const QString& helpFile) {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
  // xdg-open starts for any file and tells of a missing viewer only afterwards, on the
  // terminal: ask first whether the desktop has a viewer for the file's type.
  QProcess query;
  query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"),
                                           QMimeDatabase().mimeTypeForFile(helpFile).name()});
  if (!query.waitForFinished(kViewerQueryTimeout) || query.exitStatus() != QProcess::NormalExit ||
      query.exitCode() != 0 || query.readAllStandardOutput().trimmed().isEmpty()) {
    return false;
  }
#endif
  return QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

MainWindow::MainWindow(Workspace workspace, Dialogs& dialogs, Files& files, QWidget* parent)
    : QWidget(parent), workspace_(std::move(workspace)), files_(files), running_(options_.size()) {
  setWindowTitle(QtText(texts::kCaption));
  setWindowIcon(WindowIcon());
  setFixedSize(Pixels(kClientWidth), Pixels(kClientHeight));
  setFont(ControlFont(false));
  QPalette cyan = palette();
  cyan.setColor(QPalette::Window, QColor(kCyan));
  setPalette(cyan);
  setAutoFillBackground(true);

  QHash<QString, QWidget*> containers;
  QHash<QString, QButtonGroup*> groups;
  for (const Control& control : kControls) {
    const QString container = QString::fromLatin1(control.container);
    QWidget* widget = MakeControl(control, control.container ? containers.value(container) : this);
    widget->setObjectName(QString::fromLatin1(control.name));
    widget->setGeometry(Pixels(control.left), Pixels(control.top), Pixels(control.width),
                        Pixels(control.height));
    // The text colour is set on every control, so that a frame's colour stays its own.
    QPalette colours = widget->palette();
    colours.setColor(QPalette::WindowText, QColor(control.text));
    colours.setColor(QPalette::Text, QColor(control.text));
    widget->setPalette(colours);
    if (control.bold) {
      widget->setFont(ControlFont(true));
    }
    if (control.kind == Kind::Frame) {
      // The classic frame: the caption sits on the border line and the inside is the
      // window's own colour.
      QStyle* classic = QStyleFactory::create(QStringLiteral("Windows"));
      if (classic != nullptr) {
        classic->setParent(widget);
        widget->setStyle(classic);
      }
      containers.insert(widget->objectName(), widget);
      auto* group = new QButtonGroup(widget);
      group->setExclusive(true);
      groups.insert(widget->objectName(), group);
    }
    if (control.kind == Kind::Option) {
      groups.value(container)->addButton(static_cast<QRadioButton*>(widget));
    }
  }

  label1_ = findChild<QLabel*>(QStringLiteral("Label1"));
  label3_ = findChild<QLabel*>(QStringLiteral("Label3"));
  picture1_ = findChild<QWidget*>(QStringLiteral("Picture1"));
  dialogs_ = std::make_unique<WindowDialogs>(dialogs, *label3_, [this] {
    if (running_ < options_.size()) {
      returnToIdle(*options_.at(running_));
    }
  });

  for (size_t i = 0; i < options_.size(); ++i) {
    options_[i] = findChild<QRadioButton*>(
        QString::fromUtf8(OptionControlOf(kOptionOperations.at(i)).control));
    connect(options_[i], &QRadioButton::toggled, this, [this, i](bool checked) {
      if (checked) {
        runOption(i);
      }
    });
  }

  auto* command1 = findChild<QPushButton*>(QStringLiteral("Command1"));
  command1->setToolTip(QtText(texts::kCloseHover));
  connect(command1, &QPushButton::clicked, this, &QWidget::close);

  // Return presses the focused button, as Space does.
  command1->installEventFilter(this);
  for (QRadioButton* option : options_) {
    option->installEventFilter(this);
  }
  tabStops_ = {{options_[5], options_[6], options_[7]},
               {options_[0], options_[1], options_[2]},
               {options_[3], options_[4]},
               {command1},
               {picture1_}};

  auto* timer1 = new QTimer(this);
  timer1->setObjectName(QStringLiteral("Timer1"));
  timer1->setInterval(kClockInterval);
  connect(timer1, &QTimer::timeout, this, &MainWindow::refreshClock);
  timer1->start();

  auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &MainWindow::openHelp);
}

MainWindow::~MainWindow() = default;

bool MainWindow::start() {
  label1_->setText(StartupClockLine(QDateTime::currentDateTime(), ClockLocale(QLocale::system())));
  for (QRadioButton* option : options_) {
    Uncheck(*option);
  }
  // The window takes its place, the middle of the screen, before it shows, and start-up
  // waits until the desktop has put it up there: the messages below centre themselves on
  // the window, the first one too.
  if (const QScreen* screen = this->screen(); screen != nullptr && !testAttribute(Qt::WA_Moved)) {
    move(screen->availableGeometry().center() - rect().center());
  }
  show();
  QElapsedTimer placing;
  placing.start();
  while (windowHandle() != nullptr && !windowHandle()->isExposed() &&
         placing.elapsed() < kPlacingTimeout) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
  }
  picture1_->setFocus();

  // The working folder's messages appear over the window, which is visible by now.
  if (!CompleteWorkingFolder(workspace_, *dialogs_, files_, state_)) {
    return false;
  }
  dialogs_->showCodeLabel(StartupCodeLabel(state_.currentFolderCode));
  CheckHelpFile(workspace_, *dialogs_, files_);
  for (size_t i = 0; i < options_.size(); ++i) {
    options_[i]->setToolTip(QtText(OptionControlOf(kOptionOperations.at(i)).hover));
  }
  return true;
}

void MainWindow::setCaptionTime() {
  setWindowTitle(CaptionTime(QTime::currentTime()));
}

void MainWindow::setHelpViewer(HelpViewer viewer) {
  helpViewer_ = std::move(viewer);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  const bool busy = std::any_of(options_.begin(), options_.end(),
                                [](const QRadioButton* option) { return option->isChecked(); });
  if (busy) {
    event->ignore();
  } else {
    event->accept();
  }
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && button != nullptr) {
      button->click();
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool MainWindow::focusNextPrevChild(bool next) {
  // As in a classic dialog, Tab goes from frame to frame, entering a frame at its selected
  // option or else its first; the arrow keys move among the options of one frame.
  const QWidget* focused = focusWidget();
  const auto stop = std::find_if(tabStops_.begin(), tabStops_.end(), [focused](const auto& s) {
    return std::find(s.begin(), s.end(), focused) != s.end();
  });
  if (stop == tabStops_.end()) {
    return QWidget::focusNextPrevChild(next);
  }
  const auto count = static_cast<std::ptrdiff_t>(tabStops_.size());
  const std::ptrdiff_t from = stop - tabStops_.begin();
  const auto& target = tabStops_.at(static_cast<size_t>((from + (next ? 1 : count - 1)) % count));
  QWidget* entry = target.front();
  for (QWidget* widget : target) {
    if (const auto* option = qobject_cast<QRadioButton*>(widget); option && option->isChecked()) {
      entry = widget;
    }
  }
  entry->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
  return true;
}

void MainWindow::runOption(size_t index) {
  running_ = index;
  try {
    kOptionOperations.at(index).run(workspace_, *dialogs_, files_, state_);
  } catch (const std::exception& error) {
    // Operations report their own failures; this only keeps an oversight from ending the
    // program inside Qt's event loop.
    dialogs_->messageBox({Icon::Critical, Buttons::Ok, std::string(texts::kErrorTitle),
                          std::string(texts::kUnexpected) + "\n\n" + error.what()});
  }
  returnToIdle(*options_.at(index));
  running_ = options_.size();
}

void MainWindow::returnToIdle(QRadioButton& option) {
  Uncheck(option);
  picture1_->setFocus();
}

void MainWindow::refreshClock() {
  label1_->setText(ClockLine(QDateTime::currentDateTime(), ClockLocale(QLocale::system())));
}

void MainWindow::openHelp() {
  if (PathExists(workspace_.helpFile()) && helpViewer_ &&
      helpViewer_(QtPath(workspace_.helpFile()))) {
    return;
  }
  if (help_ == nullptr) {
    help_ = new HelpWindow(this);
    // Over the middle of the window, as far as the screen lets it.
    QRect place(QPoint(), help_->size());
    place.moveCenter(frameGeometry().center());
    if (const QScreen* screen = this->screen(); screen != nullptr) {
      const QRect free = screen->availableGeometry();
      place.moveLeft(std::max(free.left(), std::min(place.left(), free.right() - place.width())));
      place.moveTop(std::max(free.top(), std::min(place.top(), free.bottom() - place.height())));
    }
    help_->move(place.topLeft());
  }
  help_->show();
  help_->raise();
  help_->activateWindow();
}

}  // namespace tobrel
