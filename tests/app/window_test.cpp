/*
 * Tests the main window through Qt Test. Most slots build a Fixture, a MainWindow over a fresh
 * temporary AppFolder with scripted dialogs, then click options, press keys or call start(), and
 * compare what the window shows with what the scripted dialogs recorded. Fixture::prepareFolder
 * makes a complete working folder before start(), so that start() reports only the code line;
 * shown() turns every recorded dialog event into one string, so a whole sequence compares as a
 * string list. Other slots use the real QtDialogs and answer their modal boxes through
 * WhenModalShown's polling timer, or check the pure helpers (clock line, caption time, file
 * filter, guide sitemap) without a window.
 */
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <variant>

#include "app/clock_line.h"
#include "app/file_filter.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/qt_dialogs.h"
#include "app/qt_language.h"
#include "operations/working_folder.h"
#include "platform/files.h"
#include "support/scripted_dialogs.h"
#include "support/temp_folder.h"

namespace tobrel {
namespace {

namespace fs = std::filesystem;
using support::ScriptedDialogs;
using support::TempFolder;
using support::WriteBytes;

/// A window over a fresh temporary AppFolder, with scripted dialogs.
struct Fixture {
  TempFolder app;
  ScriptedDialogs dialogs;
  RealFiles files;
  // The window is built from app, dialogs and files, so they are declared above it: members are
  // initialised in declaration order and destroyed in reverse, so the window is gone before the
  // folder and the dialogs it was given.
  MainWindow window{Workspace{app.path()}, dialogs, files};

  // Builds a new Workspace over the same folder on each call, matching the one handed to the
  // window, so tests can reach LAVORO's paths without touching the window.
  [[nodiscard]] Workspace workspace() const { return Workspace{app.path()}; }

  /// A complete working folder whose INFO.txt holds `code`, and the help file beside it.
  void prepareFolder(const std::string& code) const {
    // Separate dialogs and files, so that the messages of creating the folder are never recorded
    // in `dialogs`, whose events the tests compare.
    ScriptedDialogs quiet;
    RealFiles real;
    EnsureWorkingFolder(workspace(), quiet, real);
    // The tests that pass a code expect exactly that code after "Codice caricato: ", so only the
    // text before the comma on the first line counts as the code.
    WriteBytes(workspace().infoFile(), code + ",Cognome: Rossi\r\nCognome: Rossi\r\n");
    // An empty help file is enough: with none, start() adds the "Il file della Guida non esiste."
    // box, as the empty-folder test expects.
    WriteBytes(workspace().helpFile(), "");
  }

  // Searches every descendant by object name, so options inside the frames are found too; it
  // returns null when no child has that name and type.
  template <typename T = QWidget>
  T* control(const QString& name) const {
    return window.findChild<T*>(name);
  }

  // Collects the names of all checked radio buttons, sorted, so the result does not depend on the
  // order of the window's children.
  [[nodiscard]] QStringList checkedOptions() const {
    QStringList names;
    for (const QRadioButton* option : window.findChildren<QRadioButton*>()) {
      if (option->isChecked()) {
        names.append(option->objectName());
      }
    }
    names.sort();
    return names;
  }

  /// What the dialogs were asked to show, one line each.
  [[nodiscard]] QStringList shown() const {
    // Message becomes "box title: text", a folder request "browse: title", a code line "label:
    // caption", and any other event the fixed "file dialog".
    QStringList lines;
    for (const support::DialogEvent& event : dialogs.events) {
      if (const auto* message = std::get_if<Message>(&event)) {
        lines.append(QString::fromStdString("box " + message->title + ": " + message->text));
      } else if (const auto* browse = std::get_if<support::BrowseRequest>(&event)) {
        lines.append(QString::fromStdString("browse: " + browse->title));
      } else if (const auto* label = std::get_if<CodeLabel>(&event)) {
        lines.append(QString::fromStdString("label: " + label->caption));
      } else {
        lines.append(QStringLiteral("file dialog"));
      }
    }
    return lines;
  }

  // Checks the option with its own signals blocked, so the window's handler for it does not run:
  // the option looks selected as if its operation were still going on.
  void check(const QString& option) const {
    const QSignalBlocker quiet(control<QRadioButton>(option));
    control<QRadioButton>(option)->setChecked(true);
  }
};

// The background expected of the window, of every frame and of most controls.
const QColor kCyan(0, 255, 255);

/// Once a modal dialog is up, hands it to `act`, which must close it.
void WhenModalShown(const std::function<void(QWidget&)>& act) {
  // A timer with no parent that, every 10 ms, looks for an active modal widget. The call that
  // opens the dialog blocks in the dialog's own event loop, which still runs this timer, so it
  // must be armed before that call.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, act] {
    // The timer is stopped and its deletion queued before `act` runs, so a later tick during `act`
    // cannot hand over the same dialog a second time.
    if (QWidget* modal = QApplication::activeModalWidget(); modal != nullptr) {
      poll->stop();
      poll->deleteLater();
      act(*modal);
    }
  });
  poll->start(10);
}

// Texts of the visible buttons that sit in a QDialogButtonBox, with '&' mnemonic markers removed
// and sorted, so the comparison ignores order and shortcut keys.
QStringList ButtonTexts(const QWidget& dialog) {
  QStringList texts;
  for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
    if (button->isVisible() && qobject_cast<const QDialogButtonBox*>(button->parent()) != nullptr) {
      texts.append(button->text().remove(QLatin1Char('&')));
    }
  }
  texts.sort();
  return texts;
}

}  // namespace

// Qt Test runs each private slot as one test; a slot named X_data supplies the rows for slot X,
// and each row's tag is read back with currentDataTag.
class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void controlsSitInTheirContainers_data();
  void controlsSitInTheirContainers();
  void windowFrame();
  void eachFrameIsAGroupOfItsOwn();
  void startOnEmptyFolderCreatesItAndReportsWhatIsMissing();
  void startOnCompleteFolderShowsTheCodeAndNothingElse();
  void startThatCannotCompleteTheFolderEndsTheProgram();
  void hoverTexts_data();
  void hoverTexts();
  void everyOptionReturnsToIdle_data();
  void everyOptionReturnsToIdle();
  void operationsShareTheWindowState();
  void closeIsRefusedWhileAnOptionIsSelected_data();
  void closeIsRefusedWhileAnOptionIsSelected();
  void clockLine_data();
  void clockLine();
  void captionTime();
  void fileFilter_data();
  void fileFilter();
  void eachOperationClearsItsOptionWhereItsEndingSays();
  void questionsAndFileDialogsSpeakItalian();
  void messageBoxesOpenCentredOnTheWindow();
  void longCodeIsShortenedInTheMiddle();
  void clockLineNeverMixesLanguages_data();
  void clockLineNeverMixesLanguages();
  void keyboardAsInAClassicDialog();
  void frameInteriorsAreCyan();
  void f1ShowsTheGuide_data();
  void f1ShowsTheGuide();
  void guideContentsAndIndex();
};

// One row per control, tagged with its object name: an empty container means a direct child of the
// window; the geometry is relative to that parent.
void WindowTest::controlsSitInTheirContainers_data() {
  QTest::addColumn<QString>("container");
  QTest::addColumn<QRect>("geometry");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QColor>("text");
  QTest::addColumn<bool>("bold");

  const QColor black(0, 0, 0);
  const QColor darkBlue(0, 0, 128);
  const QColor darkRed(128, 0, 0);
  const QColor red(255, 0, 0);
  const QColor green(0, 128, 0);
  // clang-format off
  QTest::newRow("Label1") << "" << QRect(8, 8, 317, 17) << "" << black << false;
  QTest::newRow("Label3") << "" << QRect(32, 32, 265, 17) << "" << black << true;
  QTest::newRow("Frame3") << "" << QRect(32, 56, 265, 105) << "Cartella LAVORO" << darkBlue << false;
  QTest::newRow("Option6") << "Frame3" << QRect(8, 16, 249, 25)
                           << "SALVA la cartella LAVORO in un'altra cartella" << black << false;
  QTest::newRow("Option7") << "Frame3" << QRect(8, 45, 249, 25)
                           << "CAMBIA la cartella LAVORO con nuovi dati" << black << false;
  QTest::newRow("Option8") << "Frame3" << QRect(8, 72, 249, 25)
                           << "VERIFICA il codice della cartella LAVORO" << black << false;
  QTest::newRow("Frame1") << "" << QRect(32, 176, 265, 88) << "Operazioni di CRITTOGRAFIA" << darkRed << false;
  QTest::newRow("Option1") << "Frame1" << QRect(24, 19, 97, 20) << "CIFRATURA" << red << true;
  QTest::newRow("Option2") << "Frame1" << QRect(144, 19, 113, 20) << "DECIFRAZIONE" << green << true;
  QTest::newRow("Line1") << "Frame1" << QRect(8, 47, 248, 1) << "" << black << false;
  QTest::newRow("Option3") << "Frame1" << QRect(48, 56, 177, 17)
                           << "Decifrazione per i valori HASH" << black << false;
  QTest::newRow("Frame2") << "" << QRect(32, 280, 265, 56) << "Costruzione delle CHIAVI" << darkBlue << false;
  QTest::newRow("Option4") << "Frame2" << QRect(24, 24, 97, 20) << "CIFRATORE.txt" << black << false;
  QTest::newRow("Option5") << "Frame2" << QRect(144, 24, 97, 20) << "Decifratore.txt" << black << false;
  QTest::newRow("Command1") << "" << QRect(136, 352, 57, 25) << "Chiudi" << black << true;
  QTest::newRow("Picture1") << "" << QRect(32, 384, 265, 33) << "" << black << false;
  // clang-format on
}

void WindowTest::controlsSitInTheirContainers() {
  QFETCH(QString, container);
  QFETCH(QRect, geometry);
  QFETCH(QString, caption);
  QFETCH(QColor, text);
  QFETCH(bool, bold);
  // The row's tag is the object name of the control to look up.
  const QString name = QString::fromLatin1(QTest::currentDataTag());

  Fixture f;
  const QWidget* widget = f.control(name);
  QVERIFY(widget != nullptr);
  // With no container the parent must be the window itself; otherwise it is the frame of that
  // name.
  const QWidget* expectedParent = container.isEmpty() ? &f.window : f.control(container);
  QCOMPARE(widget->parentWidget(), expectedParent);
  QCOMPARE(widget->geometry(), geometry);

  QString shownCaption;
  // The caption comes from a frame's title or a button's text; any other widget keeps an empty
  // caption.
  if (const auto* frame = qobject_cast<const QGroupBox*>(widget)) {
    shownCaption = frame->title();
  } else if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    shownCaption = button->text();
  }
  QCOMPARE(shownCaption, caption);

  QCOMPARE(widget->palette().color(QPalette::WindowText), text);
  // Every control but the button and the line must paint its background in the window's cyan.
  if (name != QLatin1String("Command1") && name != QLatin1String("Line1")) {
    QCOMPARE(widget->palette().color(QPalette::Window), kCyan);
  }
  QCOMPARE(widget->font().bold(), bold);
  // Family and size are compared only for bold rows; plain rows check boldness alone.
  if (bold) {
    QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(widget->font().pointSizeF(), 8.25);
  }
}

void WindowTest::windowFrame() {
  Fixture f;
  QCOMPARE(f.window.windowTitle(), QStringLiteral("TOBREL singolo"));
  // Equal minimum and maximum sizes keep the window at 330 by 427 pixels.
  QCOMPARE(f.window.minimumSize(), QSize(330, 427));
  QCOMPARE(f.window.maximumSize(), QSize(330, 427));
  QCOMPARE(f.window.palette().color(QPalette::Window), kCyan);
  QVERIFY(!f.window.windowIcon().isNull());

  const auto* picture = f.control<QLabel>(QStringLiteral("Picture1"));
  QCOMPARE(picture->pixmap().size(), QSize(261, 43));
  // The picture must accept Tab focus, since it is where the focus rests while the window is idle.
  QVERIFY(picture->focusPolicy() & Qt::TabFocus);

  // No start() is called here, so the 500 ms clock timer is already running from construction.
  const auto* timer = f.window.findChild<QTimer*>(QStringLiteral("Timer1"));
  QVERIFY(timer != nullptr);
  QCOMPARE(timer->interval(), 500);
  QVERIFY(timer->isActive());
}

void WindowTest::eachFrameIsAGroupOfItsOwn() {
  Fixture f;
  f.check(QStringLiteral("Option6"));
  f.check(QStringLiteral("Option7"));
  // Option6 and Option7 share Frame3, so checking Option7 unchecks Option6.
  QCOMPARE(f.checkedOptions(), QStringList{QStringLiteral("Option7")});

  f.check(QStringLiteral("Option1"));
  f.check(QStringLiteral("Option4"));
  f.check(QStringLiteral("Option2"));
  f.check(QStringLiteral("Option5"));
  // Each frame keeps its own selection: Option2 replaces Option1 in Frame1 and Option5 replaces
  // Option4 in Frame2, while Option7 stays checked in Frame3.
  QCOMPARE(f.checkedOptions(), (QStringList{QStringLiteral("Option2"), QStringLiteral("Option5"),
                                            QStringLiteral("Option7")}));
}

void WindowTest::startOnEmptyFolderCreatesItAndReportsWhatIsMissing() {
  Fixture f;
  // start() returns true on an empty AppFolder: it creates the folder, down to USATE, and reports
  // each missing piece in the order compared below.
  QVERIFY(f.window.start());
  QVERIFY(f.window.isVisible());
  QCOMPARE(f.shown(), (QStringList{
                          QStringLiteral("box COSTRUZIONE: Ricorda di costruire i file:\n\n"
                                         "- CIFRATORE.txt - e - Decifratore.txt -!"),
                          QStringLiteral("box AVVISO: Le informazioni utente non esistono."),
                          QStringLiteral("label: Codice mancante!"),
                          QStringLiteral("box Errore: Il file della Guida non esiste."),
                      }));
  const auto* label3 = f.control<QLabel>(QStringLiteral("Label3"));
  QCOMPARE(label3->text(), QStringLiteral("Codice mancante!"));
  QCOMPARE(label3->toolTip(), QStringLiteral("Il file INFO.txt non contiene un codice valido"));
  // USATE existing shows that the whole folder chain was created.
  QVERIFY(PathExists(f.workspace().usate()));
  QCOMPARE(f.checkedOptions(), QStringList());
  // After start the window is idle: no option checked and the focus on the picture.
  QCOMPARE(f.window.focusWidget(), f.control(QStringLiteral("Picture1")));
}

void WindowTest::startOnCompleteFolderShowsTheCodeAndNothingElse() {
  Fixture f;
  f.prepareFolder("00417");
  QVERIFY(f.window.start());
  QCOMPARE(f.shown(), QStringList{QStringLiteral("label: Codice caricato: 00417")});
  const auto* label3 = f.control<QLabel>(QStringLiteral("Label3"));
  QCOMPARE(label3->text(), QStringLiteral("Codice caricato: 00417"));
  QCOMPARE(label3->toolTip(),
           QStringLiteral("Codice del file INFO.txt caricato all'avvio del programma"));

  // The first line has no day name; the clock's ticks add it.
  const QString line1 = f.control<QLabel>(QStringLiteral("Label1"))->text();
  // A startup line holds exactly two five-space runs, around "¤"; a ticking clock line adds a
  // third after the day name.
  QCOMPARE(line1.count(QStringLiteral("     ")), 2);
  QVERIFY(line1.contains(QStringLiteral("     ¤     ")));
}

void WindowTest::startThatCannotCompleteTheFolderEndsTheProgram() {
  Fixture f;
  // LAVORO as a file where the folder belongs makes start() fail with a single critical message.
  WriteBytes(f.workspace().lavoro(), "a file where the folder belongs");
  QVERIFY(!f.window.start());
  const std::vector<Message> messages = f.dialogs.messages();
  QCOMPARE(messages.size(), size_t{1});
  QCOMPARE(messages.front().icon, Icon::Critical);
}

void WindowTest::hoverTexts_data() {
  // The tooltip each control is expected to carry once the window has started.
  QTest::addColumn<QString>("text");
  QTest::newRow("Option1") << "Seleziona questa opzione per « cifrare » un file di testo";
  QTest::newRow("Option2") << "Seleziona questa opzione per « decifrare » un file di testo";
  QTest::newRow("Option3") << "Seleziona questa opzione per creare un file « decifrato senza "
                              "chiave » su cui calcolare i valori HASH";
  QTest::newRow("Option4") << "Seleziona questa opzione per creare il file « CIFRATORE.txt »";
  QTest::newRow("Option5") << "Seleziona questa opzione per creare il file « Decifratore.txt »";
  QTest::newRow("Option6") << "Seleziona questa opzione per SALVARE il contenuto della cartella "
                              "LAVORO in una diversa cartella";
  QTest::newRow("Option7") << "Seleziona questa opzione per MODIFICARE i file della cartella "
                              "LAVORO importandoli da un'altra cartella";
  QTest::newRow("Option8") << "Seleziona questa opzione per VERIFICARE il codice della cartella "
                              "LAVORO attualmente caricata";
  QTest::newRow("Command1") << "Questo pulsante termina il programma";
}

void WindowTest::hoverTexts() {
  QFETCH(QString, text);
  Fixture f;
  f.prepareFolder("X1");
  QVERIFY(f.window.start());
  QCOMPARE(f.control(QString::fromLatin1(QTest::currentDataTag()))->toolTip(), text);
}

void WindowTest::everyOptionReturnsToIdle_data() {
  // For each option: the lines the dialogs show when it is clicked on a freshly prepared folder,
  // and Label3's text afterwards.
  QTest::addColumn<QStringList>("shown");
  QTest::addColumn<QString>("label3");
  const QString startup = QStringLiteral("Codice caricato: R-7");
  // A fresh store has no keys and archive texts too short for a list.
  QTest::newRow("Option1") << QStringList{QStringLiteral(
                                  "box Errore: L'opzione viene interrotta perché il file per "
                                  "cifrare\nnon ha una lunghezza sufficiente.\n\nVerifica il "
                                  "contenuto del file « CIFRATORE.txt »")}
                           << startup;
  QTest::newRow("Option2") << QStringList{QStringLiteral(
                                  "box Errore: L'opzione viene interrotta perché il file per "
                                  "decifrare\nnon ha una lunghezza sufficiente.\n\nVerifica il "
                                  "contenuto del file « Decifratore.txt »")}
                           << startup;
  // No file is scripted for Option3, and nothing beyond its file dialog is recorded.
  QTest::newRow("Option3") << QStringList{QStringLiteral("file dialog")} << startup;
  QTest::newRow("Option4") << QStringList{QStringLiteral(
                                  "box Rinnova: Il file ArchCifra.txt è troppo corto.\n\nDevi "
                                  "ricostruirlo")}
                           << startup;
  QTest::newRow("Option5") << QStringList{QStringLiteral(
                                  "box Rinnova: Il file ArchDecifra.txt è troppo corto.\n\nDevi "
                                  "ricostruirlo.")}
                           << startup;
  QTest::newRow("Option6") << QStringList{QStringLiteral(
                                  "browse: Seleziona l'indirizzo in cui salvare la cartella "
                                  "LAVORO:")}
                           << startup;
  QTest::newRow("Option7") << QStringList{QStringLiteral(
                                  "browse: Seleziona l'indirizzo da cui prendere i file:")}
                           << startup;
  // Only the verification rewrites Label3; every other row keeps the start-up text.
  QTest::newRow("Option8") << QStringList{QStringLiteral("label: Codice verificato: R-7")}
                           << QStringLiteral("Codice verificato: R-7");
}

void WindowTest::everyOptionReturnsToIdle() {
  QFETCH(QStringList, shown);
  QFETCH(QString, label3);
  Fixture f;
  f.prepareFolder("R-7");
  QVERIFY(f.window.start());
  // Drops the start-up code line, so only the option's own events are compared.
  f.dialogs.events.clear();

  auto* option = f.control<QRadioButton>(QString::fromLatin1(QTest::currentDataTag()));
  // The focus is moved onto the option first, so that finding it back on the picture afterwards
  // shows the option returned the window to idle.
  option->setFocus();
  option->click();  // the scripted dialogs cancel every folder choice

  QCOMPARE(f.shown(), shown);
  QCOMPARE(f.control<QLabel>(QStringLiteral("Label3"))->text(), label3);
  QCOMPARE(f.checkedOptions(), QStringList());
  QCOMPARE(f.window.focusWidget(), f.control(QStringLiteral("Picture1")));
}

void WindowTest::operationsShareTheWindowState() {
  Fixture f;
  f.prepareFolder("PRIMO");
  QVERIFY(f.window.start());
  // INFO.txt is changed after start, so the verification that follows reads a code different from
  // the loaded one.
  WriteBytes(f.workspace().infoFile(), "SECONDO\r\n");
  f.control<QRadioButton>(QStringLiteral("Option8"))->click();

  // Saving asks about the code that the verification read.
  const TempFolder backup;
  f.dialogs.chosenFolders.push_back(backup.path());
  f.dialogs.events.clear();
  f.control<QRadioButton>(QStringLiteral("Option6"))->click();
  // value(1) is an empty string when fewer than two lines were shown, so a short sequence fails
  // the comparison instead of reading out of range.
  QCOMPARE(f.shown().value(1),
           QStringLiteral("box ATTENZIONE: Vuoi sovrascrivere il contenuto della cartella:\n\n"
                          "SECONDO ?"));
  QCOMPARE(f.checkedOptions(), QStringList());
}

void WindowTest::closeIsRefusedWhileAnOptionIsSelected_data() {
  QTest::addColumn<QString>("selected");
  QTest::addColumn<bool>("closes");
  // With nothing selected Command1 closes the window; with a selected option both close() and
  // Command1 must leave it open.
  QTest::newRow("none selected") << QString() << true;
  QTest::newRow("Option4 selected") << QStringLiteral("Option4") << false;
  QTest::newRow("Option8 selected") << QStringLiteral("Option8") << false;
}

void WindowTest::closeIsRefusedWhileAnOptionIsSelected() {
  QFETCH(QString, selected);
  QFETCH(bool, closes);
  Fixture f;
  f.prepareFolder("X1");
  QVERIFY(f.window.start());
  if (!selected.isEmpty()) {
    f.check(selected);  // as if its operation were still running
    // QWidget::close returns false when the window ignores its close event.
    QCOMPARE(f.window.close(), false);
    QVERIFY(f.window.isVisible());
  }
  f.control<QPushButton>(QStringLiteral("Command1"))->click();
  QCOMPARE(f.window.isVisible(), !closes);
  // Refusing to close shows no message: the only event left is the start-up code line.
  QCOMPARE(f.shown().size(), qsizetype{1});  // the start-up code line, nothing more
}

void WindowTest::clockLine_data() {
  QTest::addColumn<QDate>("date");
  QTest::addColumn<QString>("day");
  // Three weekdays, to check the Italian day names, including the accented "Mercoledì".
  QTest::newRow("Sunday") << QDate(2024, 1, 7) << QStringLiteral("Domenica");
  QTest::newRow("Wednesday") << QDate(2024, 1, 10) << QStringLiteral("Mercoledì");
  QTest::newRow("Saturday") << QDate(2024, 1, 13) << QStringLiteral("Sabato");
}

void WindowTest::clockLine() {
  QFETCH(QDate, date);
  QFETCH(QString, day);
  const QLocale italian(QLocale::Italian, QLocale::Italy);
  // Single-digit hour, minute and second show the zero padding of the clock line, unlike
  // CaptionTime below.
  const QDateTime now(date, QTime(9, 5, 3));
  // A startup line is the short Italian date, five spaces, "¤", five spaces and the padded time;
  // ClockLine puts the day name and five more spaces in front.
  const QString rest =
      italian.toString(date, QLocale::ShortFormat) + QStringLiteral("     ¤     09:05:03");
  QCOMPARE(StartupClockLine(now, italian), rest);
  QCOMPARE(ClockLine(now, italian), day + QStringLiteral("     ") + rest);
}

void WindowTest::captionTime() {
  // CaptionTime pads nothing: 9:05:03 becomes "9:5:3" and 23:00:59 becomes "23:0:59".
  QCOMPARE(CaptionTime(QTime(9, 5, 3)), QStringLiteral("9:5:3"));
  QCOMPARE(CaptionTime(QTime(23, 0, 59)), QStringLiteral("23:0:59"));
}

void WindowTest::fileFilter_data() {
  QTest::addColumn<QString>("filter");
  QTest::addColumn<QString>("description");
  QTest::addColumn<QString>("accepted");
  QTest::addColumn<QString>("refused");
  // A filter string is "description|patterns". The rows show that matching ignores case
  // (Lettera.TXT accepted), covers the whole name (Lettera.txt.bak refused), keeps "©" in a
  // pattern literal, and splits the patterns on ';'.
  QTest::newRow("text") << "Testo da cifrare (*.txt)|*.txt"
                        << "Testo da cifrare (*.txt)"
                        << "Lettera.TXT"
                        << "Lettera.txt.bak";
  QTest::newRow("message") << "Testo Cifrato (*©*.txt)|*©*.txt"
                           << "Testo Cifrato (*©*.txt)"
                           << "Lettera©12cfr.txt"
                           << "Lettera12cfr.txt";
  QTest::newRow("two patterns") << "Testi|*.txt;*.csv"
                                << "Testi"
                                << "dati.csv"
                                << "dati.doc";
}

void WindowTest::fileFilter() {
  QFETCH(QString, filter);
  QFETCH(QString, description);
  QFETCH(QString, accepted);
  QFETCH(QString, refused);
  // Each row holds a single description|patterns pair, so exactly one filter is expected.
  const QList<FileFilter> filters = ParseFileFilter(filter.toStdString());
  QCOMPARE(filters.size(), qsizetype{1});
  QCOMPARE(filters.front().description(), description);
  QVERIFY(filters.front().accepts(accepted));
  QVERIFY(!filters.front().accepts(refused));
}

void WindowTest::eachOperationClearsItsOptionWhereItsEndingSays() {
  Fixture f;
  f.prepareFolder("R-7");
  // Both sides of one correspondence in one folder: the same archive text and position.
  std::string archive;
  // The line is repeated until the text has at least 3000 bytes, so the key list builds do not
  // stop with the "troppo corto" message seen on a fresh folder.
  while (archive.size() < 3000) {
    archive += "nel mezzo del cammin di nostra vita mi ritrovai per una selva oscura\r\n";
  }
  WriteBytes(f.workspace().archivio() / "ArchCifra.txt", archive);
  WriteBytes(f.workspace().archivio() / "ArchDecifra.txt", archive);
  // The letter sits in the AppFolder, outside LAVORO, and the file dialog script hands it to the
  // encryption.
  const fs::path letter = f.app.path() / "Lettera.txt";
  WriteBytes(letter, "Ci vediamo domani alle nove.\r\n");
  QVERIFY(f.window.start());

  // The selected options and "idle" when the focus is on the picture.
  const auto state = [&f] {
    // Idle means the focus is on the picture.
    const bool idle = f.window.focusWidget() == f.control(QStringLiteral("Picture1"));
    // Checked options joined by commas, then " idle" when idle: with no option checked and the
    // focus on the picture it reads " idle", which gives "Fine  idle" with two spaces.
    return f.checkedOptions().join(QLatin1Char(',')) + (idle ? QStringLiteral(" idle") : QString());
  };
  // What the window looks like behind each message and code line as it is shown, then once
  // the operation has ended.
  QStringList seen;
  // Called as each dialog event is recorded, so state() captures the window at the moment the
  // message or code line is shown, not after the operation.
  f.dialogs.onEvent = [&seen, &state](const support::DialogEvent& event) {
    if (const auto* message = std::get_if<Message>(&event)) {
      seen.append(QString::fromStdString(message->title) + QLatin1Char(' ') + state());
    } else if (std::holds_alternative<CodeLabel>(event)) {
      seen.append(QStringLiteral("Label3 ") + state());
    }
  };
  // Clears the log, focuses and clicks the option, adds the state after the click has returned,
  // and returns the whole log.
  const auto run = [&f, &seen, &state](const char* option) {
    seen.clear();
    auto* button = f.control<QRadioButton>(QString::fromLatin1(option));
    button->setFocus();
    button->click();
    seen.append(QStringLiteral("end ") + state());
    return seen;
  };
  const TempFolder copy;

  // The list builds and the encryption clear their option before their closing message.
  f.dialogs.answers = {Answer::Yes};
  // The list build asks its question with Option4 still checked, but its closing message already
  // finds the window idle.
  QCOMPARE(run("Option4"), (QStringList{"ATTENZIONE! Option4", "Fine  idle", "end  idle"}));
  f.dialogs.answers = {Answer::Yes};
  QCOMPARE(run("Option5"), (QStringList{"ATTENZIONE! Option5", "Fine  idle", "end  idle"}));
  f.dialogs.chosenFiles = {letter};
  // The encryption of the letter writes the message that the decryption opens below from the
  // messages folder.
  QCOMPARE(run("Option1"), (QStringList{"Fine  idle", "end  idle"}));
  // The others tell first and clear after.
  f.dialogs.chosenFiles = {letter};
  // Option3 shows its VERIFICA message while the option is still checked, and clears it only
  // afterwards.
  QCOMPARE(run("Option3"), (QStringList{"VERIFICA Option3", "end  idle"}));
  f.dialogs.chosenFiles = {f.workspace().messaggi() / "Lettera©1cfr.txt"};
  QCOMPARE(run("Option2"), (QStringList{"Fine Option2", "end  idle"}));
  f.dialogs.chosenFolders = {copy.path()};
  f.dialogs.answers = {Answer::Yes};
  // The save answers Yes to its question and fills `copy`, which the next run imports from, so
  // these runs depend on their order.
  QCOMPARE(run("Option6"), (QStringList{"ATTENZIONE Option6", "CONFERMA Option6", "end  idle"}));
  f.dialogs.chosenFolders = {copy.path()};
  f.dialogs.answers = {Answer::Yes};
  QCOMPARE(run("Option7"), (QStringList{"ATTENZIONE Option7", "Label3 Option7", "end  idle"}));
  // The verification needs no scripted answer; its code line appears while Option8 is still
  // checked.
  QCOMPARE(run("Option8"), (QStringList{"Label3 Option8", "end  idle"}));
}

void WindowTest::questionsAndFileDialogsSpeakItalian() {
  QWidget owner;
  owner.show();
  // The real dialogs owned by a shown widget, so their modal boxes can be read back through
  // WhenModalShown.
  QtDialogs dialogs(&owner);

  QStringList question;
  // Armed before the blocking call, so its timer fires inside the message box's own event loop and
  // clicks No.
  WhenModalShown([&question](QWidget& box) {
    question = ButtonTexts(box);
    static_cast<QMessageBox&>(box).button(QMessageBox::No)->click();
  });
  QCOMPARE(dialogs.messageBox({Icon::Critical, Buttons::YesNoDefaultNo, "ATTENZIONE!", "?"}),
           Answer::No);
  // Sorted button texts: the Yes button must read "Sì".
  QCOMPARE(question, (QStringList{QStringLiteral("No"), QStringLiteral("Sì")}));

  QStringList fileDialog;
  WhenModalShown([&fileDialog](QWidget& dialog) {
    fileDialog = ButtonTexts(dialog);
    static_cast<QDialog&>(dialog).reject();
  });
  // Rejecting the file dialog makes openFile return an empty path.
  QVERIFY(
      dialogs.openFile({QDir::tempPath().toStdString(), "Scegli", "Testo (*.txt)|*.txt"}).empty());
  // Only containment is checked, since the file dialog has other buttons; QVERIFY2 prints the
  // whole list on failure.
  QVERIFY2(fileDialog.contains(QStringLiteral("Annulla")), qPrintable(fileDialog.join(", ")));
  QVERIFY2(fileDialog.contains(QStringLiteral("Apri")), qPrintable(fileDialog.join(", ")));
}

void WindowTest::messageBoxesOpenCentredOnTheWindow() {
  // A first start shows three messages; each opens over the middle of the window.
  TempFolder app;
  QtDialogs dialogs;
  RealFiles files;
  MainWindow window(Workspace{app.path()}, dialogs, files);
  // The owner is set after construction, because the window needs the dialogs before it exists.
  dialogs.setOwner(&window);

  QList<QPoint> offsets;
  // Records how far each box's centre lies from the window's centre, accepts the box, and arms
  // itself again until three boxes have been measured.
  std::function<void(QWidget&)> measure = [&](QWidget& box) {
    offsets.append(box.frameGeometry().center() - window.frameGeometry().center());
    static_cast<QDialog&>(box).accept();
    if (offsets.size() < 3) {
      WhenModalShown(measure);
    }
  };
  WhenModalShown(measure);
  QVERIFY(window.start());
  QCOMPARE(offsets.size(), qsizetype{3});
  for (const QPoint& offset : offsets) {
    // A Manhattan distance of at most 2 pixels allows for rounding when the box is centred.
    QVERIFY2(offset.manhattanLength() <= 2,
             qPrintable(QStringLiteral("off by %1, %2").arg(offset.x()).arg(offset.y())));
  }
}

void WindowTest::longCodeIsShortenedInTheMiddle() {
  Fixture f;
  const QString code = QStringLiteral("ANNA-ROSSI-BOLOGNA-2026-UFFICIO-CENTRALE-07");
  f.prepareFolder(code.toStdString());
  QVERIFY(f.window.start());

  const auto* label3 = f.control<QLabel>(QStringLiteral("Label3"));
  // The code is too wide for Label3, so it must be cut in the middle: the start and end stay, an
  // ellipsis replaces the middle, and the text fits the label's contents width.
  const QString shown = label3->text();
  QVERIFY2(shown.startsWith(QStringLiteral("Codice caricato: ANNA")), qPrintable(shown));
  QVERIFY2(shown.endsWith(QStringLiteral("-07")), qPrintable(shown));
  QVERIFY(shown.contains(QStringLiteral("…")));
  QVERIFY(QFontMetrics(label3->font()).horizontalAdvance(shown) <= label3->contentsRect().width());
  // The tooltip keeps the whole code, followed on a new line by the usual explanation.
  QCOMPARE(label3->toolTip(),
           QStringLiteral("Codice caricato: ") + code +
               QStringLiteral("\nCodice del file INFO.txt caricato all'avvio del programma"));
}

void WindowTest::clockLineNeverMixesLanguages_data() {
  QTest::addColumn<QLocale>("system");
  QTest::addColumn<QLocale>("used");
  // Italian locales, for Italy or Switzerland, are kept; English and the C locale are replaced by
  // Italian for Italy.
  const QLocale italy(QLocale::Italian, QLocale::Italy);
  const QLocale swiss(QLocale::Italian, QLocale::Switzerland);
  QTest::newRow("Italian system") << italy << italy;
  QTest::newRow("Italian Swiss system") << swiss << swiss;
  QTest::newRow("English system") << QLocale(QLocale::English, QLocale::UnitedKingdom) << italy;
  QTest::newRow("C locale") << QLocale::c() << italy;
}

void WindowTest::clockLineNeverMixesLanguages() {
  QFETCH(QLocale, system);
  QFETCH(QLocale, used);
  const QDateTime now(QDate(2026, 12, 12), QTime(21, 5, 3));
  QCOMPARE(ClockLine(now, ClockLocale(system)), ClockLine(now, used));
  // An English month abbreviation would show the system language leaking into the line.
  QVERIFY(!ClockLine(now, ClockLocale(system)).contains(QStringLiteral("Dec")));
}

void WindowTest::keyboardAsInAClassicDialog() {
  Fixture f;
  f.prepareFolder("R-7");
  QVERIFY(f.window.start());
  const auto focused = [&f] { return f.window.focusWidget()->objectName(); };

  // Tab goes from frame to frame, then to the button and the picture, and round again.
  f.control(QStringLiteral("Option7"))->setFocus();
  QStringList tabs;
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(f.window.focusWidget(), Qt::Key_Tab);
    tabs.append(focused());
  }
  QCOMPARE(tabs, (QStringList{"Option1", "Option4", "Command1", "Picture1", "Option6"}));
  QTest::keyClick(f.window.focusWidget(), Qt::Key_Backtab);
  QCOMPARE(focused(), QStringLiteral("Picture1"));

  // The arrows move within a frame and select nothing.
  f.control(QStringLiteral("Option6"))->setFocus();
  // The down arrow moves the focus to the next option in the frame without checking it.
  QTest::keyClick(f.window.focusWidget(), Qt::Key_Down);
  QCOMPARE(focused(), QStringLiteral("Option7"));
  QCOMPARE(f.checkedOptions(), QStringList());

  // Return presses the focused option and the focused button.
  f.control(QStringLiteral("Option8"))->setFocus();
  // Return runs the focused option's verification and leaves it unchecked afterwards.
  QTest::keyClick(f.window.focusWidget(), Qt::Key_Return);
  QCOMPARE(f.dialogs.lastCodeLabel().caption, std::string("Codice verificato: R-7"));
  QCOMPARE(f.checkedOptions(), QStringList());
  f.control(QStringLiteral("Command1"))->setFocus();
  // Return on the focused button closes the window.
  QTest::keyClick(f.window.focusWidget(), Qt::Key_Return);
  QVERIFY(!f.window.isVisible());
}

void WindowTest::frameInteriorsAreCyan() {
  Fixture f;
  // grab() paints the window without showing it. Frame3 spans x 32 to 297 and y 56 to 161, so (36,
  // 106) lies 4 pixels inside its left border and left of its options; 256 and 330 lie likewise in
  // Frame1 and Frame2.
  const QImage picture = f.window.grab().toImage();
  // Points inside each frame, between its border and its options.
  for (const QPoint inside : {QPoint(36, 106), QPoint(36, 256), QPoint(36, 330)}) {
    QCOMPARE(QColor(picture.pixel(inside)), kCyan);
  }
}

void WindowTest::f1ShowsTheGuide_data() {
  // Per row: whether the help file exists, whether the injected viewer manages to open it, and
  // whether the window's own help window must be shown.
  QTest::addColumn<bool>("helpFile");
  QTest::addColumn<bool>("viewerOpensIt");
  QTest::addColumn<bool>("ownWindow");
  QTest::newRow("no viewer for the help file") << true << false << true;
  QTest::newRow("no help file") << false << true << true;
  QTest::newRow("the desktop's viewer") << true << true << false;
}

void WindowTest::f1ShowsTheGuide() {
  QFETCH(bool, helpFile);
  QFETCH(bool, viewerOpensIt);
  QFETCH(bool, ownWindow);
  Fixture f;
  f.prepareFolder("R-7");
  if (!helpFile) {
    fs::remove(f.workspace().helpFile());
  }
  QStringList offered;
  // The injected viewer records every file it is offered and answers as the row says.
  f.window.setHelpViewer([&offered, viewerOpensIt](const QString& file) {
    offered.append(file);
    return viewerOpensIt;
  });
  QVERIFY(f.window.start());
  f.window.activateWindow();
  // F1 is delivered to the active window, so the test waits until the window is active.
  QVERIFY(QTest::qWaitForWindowActive(&f.window));

  QTest::keyClick(&f.window, Qt::Key_F1);
  // The viewer is offered the help file only when it exists; otherwise the own window is used
  // directly.
  QCOMPARE(offered.size(), qsizetype{helpFile ? 1 : 0});
  auto* help = f.window.findChild<HelpWindow*>();
  QCOMPARE(help != nullptr && help->isVisible(), ownWindow);
  if (ownWindow) {
    // The own help window opens at the index page of the bundled guide.
    QCOMPARE(help->page(), QStringLiteral("index.html"));
    const QString page = help->findChild<QTextBrowser*>()->toPlainText();
    QVERIFY2(page.contains(QStringLiteral("Ogni messaggio è cifrato")), qPrintable(page));
  }
}

void WindowTest::guideContentsAndIndex() {
  const QByteArray sitemap =
      "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Citt\xe0\">"
      "<param name=\"Local\" value=\"a.html\"></OBJECT>"
      "<UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Sotto\">"
      "<param name=\"Local\" value=\"b.html#qui\"></OBJECT></UL>"
      "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Senza pagina\"></OBJECT>"
      "<LI><object type=\"text/sitemap\"><param name=\"Local\" value=\"c.html\">"
      "<param name=\"Name\" value=\"Dopo\"></object></UL>";
  // Entries need both Name and Local: "Senza pagina" has no Local and is dropped, leaving three. A
  // nested UL gives depth 1, and tag case and the order of the parameters do not matter.
  const QList<GuideEntry> entries = ParseGuideEntries(sitemap);
  QCOMPARE(entries.size(), qsizetype{3});
  QCOMPARE(entries.at(0).name, QStringLiteral("Città"));
  QCOMPARE(entries.at(0).depth, 0);
  QCOMPARE(entries.at(1).page, QStringLiteral("b.html#qui"));
  QCOMPARE(entries.at(1).depth, 1);
  QCOMPARE(entries.at(2).name, QStringLiteral("Dopo"));
  QCOMPARE(entries.at(2).depth, 0);

  // The bundled guide: its contents and index lead to its pages.
  HelpWindow help;
  const auto* contents = help.findChild<QTreeWidget*>();
  QVERIFY(contents->topLevelItemCount() > 5);
  QCOMPARE(contents->topLevelItem(0)->text(0), QStringLiteral("Guida di TOBREL singolo"));
  auto* index = help.findChild<QListWidget*>();
  QVERIFY(index->count() > 50);
  index->setCurrentRow(0);
  // The signal is emitted by hand, as a double-click would emit it, and must open the page of the
  // first index entry.
  emit index->itemActivated(index->item(0));
  QCOMPARE(help.page(), QStringLiteral("installazione.html"));
}

}  // namespace tobrel

int main(int argc, char** argv) {
  // Widgets need a QApplication; the Italian Qt texts are installed before any slot runs, then
  // qExec runs all slots. The moc output is included at the end because Q_OBJECT is declared in
  // this file.
  QApplication app(argc, argv);
  tobrel::InstallItalianQtTexts(app);
  tobrel::WindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
