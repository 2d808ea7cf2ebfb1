#include "app/qt_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMessageBox>
#include <QSortFilterProxyModel>
#include <QStringList>
#include <utility>

#include "app/file_filter.h"
#include "app/qt_text.h"

namespace tobrel {

namespace {

QMessageBox::Icon QtIcon(Icon icon) {
  switch (icon) {
    case Icon::Information:
      return QMessageBox::Information;
    case Icon::Exclamation:
      return QMessageBox::Warning;
    case Icon::Critical:
      return QMessageBox::Critical;
    case Icon::Question:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

/// Shows only the folders and the files that the chosen filter accepts. Qt's own name
/// filters take ASCII patterns only, and a message file's pattern holds ©, so the dialog is
/// given a filter that shows every file and the choice is made here.
class FilterModel final : public QSortFilterProxyModel {
 public:
  FilterModel(QList<FileFilter> filters, QObject* parent)
      : QSortFilterProxyModel(parent), filters_(std::move(filters)) {}

  /// Applies the filter of that name, as the dialog reports it: with or without the "(*)"
  /// that the dialog hides. An unknown name shows every file.
  void choose(const QString& name) {
    const QString wanted = name.simplified();
    chosen_ = -1;
    for (qsizetype i = 0; i < filters_.size(); ++i) {
      const QString description = filters_.at(i).description().simplified();
      if (wanted == description || wanted == description + QStringLiteral(" (*)")) {
        chosen_ = i;
        break;
      }
    }
    invalidateFilter();
  }

 protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (files == nullptr || chosen_ < 0 || chosen_ >= filters_.size()) {
      return true;
    }
    const QModelIndex index = files->index(row, 0, parent);
    return files->isDir(index) || filters_.at(chosen_).accepts(files->fileName(index));
  }

 private:
  QList<FileFilter> filters_;
  qsizetype chosen_ = 0;
};

/// A message box that opens centred on its owner window. Qt's own placement guesses the
/// title bar's height before the box has one and opens a little above the middle; placing
/// the inside of the box on the middle of the owner's inside needs no guess.
class CentredMessageBox final : public QMessageBox {
 public:
  using QMessageBox::QMessageBox;

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // settles the box's size
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    if (owner != nullptr && owner->isVisible()) {
      QRect inside(QPoint(), size());
      inside.moveCenter(owner->geometry().center());
      setGeometry(inside);
    }
  }
};

}  // namespace

Answer QtDialogs::messageBox(const Message& message) {
  CentredMessageBox box(QtIcon(message.icon), QtText(message.title), QtText(message.text),
                        QMessageBox::NoButton, owner_);
  box.setTextFormat(Qt::PlainText);
  switch (message.buttons) {
    case Buttons::Ok:
      box.setStandardButtons(QMessageBox::Ok);
      box.setDefaultButton(QMessageBox::Ok);
      break;
    case Buttons::YesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::Yes);
      break;
    case Buttons::YesNoDefaultNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      box.setDefaultButton(QMessageBox::No);
      break;
  }
  const int pressed = box.exec();
  if (message.buttons == Buttons::Ok) {
    return Answer::Ok;
  }
  return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

std::filesystem::path QtDialogs::openFile(const FileOpenRequest& request) {
  QFileDialog dialog(owner_, QtText(request.title), QtPath(request.initialFolder));
  dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);

  const QList<FileFilter> filters = ParseFileFilter(request.filter);
  QStringList names;
  for (const FileFilter& filter : filters) {
    // The hidden "(*)" lets every file through to the model below, which does the filtering.
    names.append(filter.description() + QStringLiteral(" (*)"));
  }
  auto* model = new FilterModel(filters, &dialog);
  dialog.setProxyModel(model);
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
  }
  QObject::connect(&dialog, &QFileDialog::filterSelected, model, &FilterModel::choose);

  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
    return {};
  }
  return StdPath(dialog.selectedFiles().constFirst());
}

std::filesystem::path QtDialogs::browseForFolder(const std::string& title) {
  const QString folder = QFileDialog::getExistingDirectory(owner_, QtText(title), QDir::homePath());
  return folder.isEmpty() ? std::filesystem::path() : StdPath(folder);
}

}  // namespace tobrel
