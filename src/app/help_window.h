#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;
class QTreeWidget;

namespace tobrel {

/// One entry of the guide's contents or index: its name and the page (with an optional
/// #anchor) it leads to; `depth` is its level in the contents, 0 for the top.
struct GuideEntry {
  QString name;
  QString page;
  int depth = 0;
};

/// The entries of a contents (.hhc) or index (.hhk) file of the guide, in their order. The
/// files are Windows-1252 text.
QList<GuideEntry> ParseGuideEntries(const QByteArray& sitemap);

/// The program's own viewer of the guide: the same Italian pages as "Guida TOBREL.chm",
/// bundled with the program, with their contents and their index beside the page. It needs
/// nothing from the desktop, so that F1 opens the guide everywhere.
class HelpWindow final : public QWidget {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  /// The page shown, as a path inside the bundled guide ("index.html").
  [[nodiscard]] QString page() const;

 private:
  void open(const QString& page);
  void filterIndex(const QString& typed);

  QTextBrowser* browser_ = nullptr;
  QTreeWidget* contents_ = nullptr;
  QListWidget* index_ = nullptr;
  QLineEdit* search_ = nullptr;
};

}  // namespace tobrel
