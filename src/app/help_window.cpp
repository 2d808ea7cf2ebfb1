/*
 * Builds the guide window: a contents tree and a searchable index beside a text browser, all fed
 * from the guide's resources, whose pages are decoded from Windows-1252. ParseGuideEntries turns a
 * sitemap into flat entries carrying a nesting depth. The constructor rebuilds the tree from those
 * depths and stores each page under kPageRole. Every click, activation or Enter in the search box
 * then goes through open(), which prefixes kGuideRoot; page() strips that prefix again.
 */
#include "app/help_window.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSplitter>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <string>

#include "app/qt_text.h"
#include "platform/cp1252.h"

namespace tobrel {

namespace {

/// Where the build bundles the guide's sources.
const QString kGuideRoot = QStringLiteral("qrc:/guida/");
constexpr int kPageRole = Qt::UserRole;

QString FromCp1252(const QByteArray& bytes) {
  return QtText(
      Cp1252ToUtf8(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

// An unopenable resource gives an empty array, which ParseGuideEntries turns into no entries, so a
// missing sitemap leaves the tree or index empty instead of failing.
QByteArray GuideFile(const QString& name) {
  QFile file(QStringLiteral(":/guida/") + name);
  if (!file.open(QIODevice::ReadOnly)) {
    return {};
  }
  return file.readAll();
}

/// A text browser that reads the guide's pages and style sheet as the Windows-1252 text
/// they are; pictures load as usual.
class GuideBrowser final : public QTextBrowser {
 public:
  using QTextBrowser::QTextBrowser;

  // A page resolved against a qrc:/guida/ source has the path /guida/…, and a leading ':' makes it
  // the resource path. Other types, or a file that cannot be opened, fall back to the base loader.
  QVariant loadResource(int type, const QUrl& name) override {
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource) {
      QFile file(QLatin1Char(':') + name.path());
      if (file.open(QIODevice::ReadOnly)) {
        return FromCp1252(file.readAll());
      }
    }
    return QTextBrowser::loadResource(type, name);
  }
};

}  // namespace

QList<GuideEntry> ParseGuideEntries(const QByteArray& sitemap) {
  const QString text = FromCp1252(sitemap);
  static const QRegularExpression token(
      QStringLiteral(R"re(<(/?)UL\b[^>]*>|<OBJECT\s+type="text/sitemap"\s*>(.*?)</OBJECT>)re"),
      QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression param(
      QStringLiteral(R"re(<param\s+name="(\w+)"\s+value="([^"]*)"\s*>)re"),
      QRegularExpression::CaseInsensitiveOption);

  QList<GuideEntry> entries;
  // Starts at -1 so the entries inside the first <UL> sit at depth 0. Entries before any <UL>, or
  // after an extra </UL>, are clamped to 0 below.
  int depth = -1;
  for (const QRegularExpressionMatch& match : token.globalMatch(text)) {
    if (match.capturedStart(2) < 0) {  // <UL> opens a level, </UL> closes it
      depth += match.captured(1).isEmpty() ? 1 : -1;
      continue;
    }
    GuideEntry entry;
    entry.depth = depth < 0 ? 0 : depth;
    for (const QRegularExpressionMatch& p : param.globalMatch(match.captured(2))) {
      if (p.captured(1).compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0) {
        entry.name = p.captured(2);
      } else if (p.captured(1).compare(QLatin1String("Local"), Qt::CaseInsensitive) == 0) {
        entry.page = p.captured(2);
      }
    }
    // An object lacking a Name or a Local param is skipped. A repeated param overwrites the
    // earlier one.
    if (!entry.name.isEmpty() && !entry.page.isEmpty()) {
      entries.append(entry);
    }
  }
  return entries;
}

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("Guida"));
  setWindowTitle(QStringLiteral("Guida di TOBREL singolo"));
  // Closing frees the window and its children, so a pointer kept to it dangles afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  resize(900, 640);

  browser_ = new GuideBrowser(this);
  browser_->setOpenExternalLinks(true);

  contents_ = new QTreeWidget(this);
  contents_->setHeaderHidden(true);
  QList<QTreeWidgetItem*> parents;
  for (const GuideEntry& entry : ParseGuideEntries(GuideFile(QStringLiteral("indice.hhc")))) {
    // Clamping to the number of open parents stops a jump of several levels from reaching past the
    // list. An entry at depth 3 right after one at depth 0 hangs under that entry, as depth 1.
    const int depth = std::min(entry.depth, static_cast<int>(parents.size()));
    parents.resize(depth);
    auto* item =
        depth == 0 ? new QTreeWidgetItem(contents_) : new QTreeWidgetItem(parents.constLast());
    item->setText(0, entry.name);
    item->setData(0, kPageRole, entry.page);
    parents.append(item);
  }
  contents_->expandAll();

  search_ = new QLineEdit(this);
  search_->setPlaceholderText(QStringLiteral("Parola da cercare"));
  index_ = new QListWidget(this);
  for (const GuideEntry& entry : ParseGuideEntries(GuideFile(QStringLiteral("indice.hhk")))) {
    auto* item = new QListWidgetItem(entry.name, index_);
    item->setData(kPageRole, entry.page);
  }

  auto* indexPage = new QWidget(this);
  auto* indexLayout = new QVBoxLayout(indexPage);
  indexLayout->setContentsMargins(0, 0, 0, 0);
  indexLayout->addWidget(search_);
  indexLayout->addWidget(index_);

  auto* tabs = new QTabWidget(this);
  tabs->addTab(contents_, QStringLiteral("Sommario"));
  tabs->addTab(indexPage, QStringLiteral("Indice"));

  auto* splitter = new QSplitter(this);
  splitter->addWidget(tabs);
  splitter->addWidget(browser_);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({250, 650});
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(splitter);

  // Activation and a single click both open the stored page, so the mouse and the keyboard behave
  // alike.
  connect(contents_, &QTreeWidget::itemActivated, this,
          [this](QTreeWidgetItem* item) { open(item->data(0, kPageRole).toString()); });
  connect(contents_, &QTreeWidget::itemClicked, this,
          [this](QTreeWidgetItem* item) { open(item->data(0, kPageRole).toString()); });
  connect(index_, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { open(item->data(kPageRole).toString()); });
  connect(index_, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { open(item->data(kPageRole).toString()); });
  connect(search_, &QLineEdit::textChanged, this, &HelpWindow::filterIndex);
  // Enter opens the first entry that filterIndex left visible; when every entry is hidden, nothing
  // happens.
  connect(search_, &QLineEdit::returnPressed, this, [this] {
    for (int i = 0; i < index_->count(); ++i) {
      if (!index_->item(i)->isHidden()) {
        open(index_->item(i)->data(kPageRole).toString());
        return;
      }
    }
  });

  open(QStringLiteral("index.html"));
}

QString HelpWindow::page() const {
  // Dropping the fragment makes a page reached through an anchor read as its file name. A source
  // outside kGuideRoot comes back whole.
  const QString url = browser_->source().toString(QUrl::RemoveFragment);
  return url.startsWith(kGuideRoot) ? url.mid(kGuideRoot.size()) : url;
}

void HelpWindow::open(const QString& page) {
  browser_->setSource(QUrl(kGuideRoot + page));
}

void HelpWindow::filterIndex(const QString& typed) {
  const QString wanted = typed.trimmed();
  for (int i = 0; i < index_->count(); ++i) {
    QListWidgetItem* item = index_->item(i);
    // A blank search shows every entry; otherwise only names that begin with the trimmed text,
    // ignoring case, stay visible.
    item->setHidden(!wanted.isEmpty() && !item->text().startsWith(wanted, Qt::CaseInsensitive));
  }
}

}  // namespace tobrel
