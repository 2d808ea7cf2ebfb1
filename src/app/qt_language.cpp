/*
 * Loads Qt's Italian catalogue for the standard buttons and dialogs, trying the executable's
 * folder before Qt's own translations folder.
 */
#include "app/qt_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tobrel {

bool InstallItalianQtTexts(QCoreApplication& app) {
  for (const QString& folder : {QCoreApplication::applicationDirPath(),
                                QLibraryInfo::path(QLibraryInfo::TranslationsPath)}) {
    auto* texts = new QTranslator(&app);
    // The first folder that loads wins; a failed translator is deleted, and false means neither
    // folder had the catalogue.
    if (texts->load(kQtItalianCatalogue, folder)) {
      QCoreApplication::installTranslator(texts);
      return true;
    }
    delete texts;
  }
  return false;
}

}  // namespace tobrel
