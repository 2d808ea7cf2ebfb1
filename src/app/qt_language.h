#pragma once

#include <QString>

class QCoreApplication;

namespace tobrel {

/// The file of Qt's Italian texts: the standard buttons ("Sì", "No", "Annulla") and the
/// file and folder dialogs.
inline const QString kQtItalianCatalogue = QStringLiteral("qtbase_it.qm");

/// Makes Qt's own texts Italian in `app`: from the catalogue beside the executable, which a
/// portable install carries, and otherwise from the system's Qt translations. False when
/// neither is there; Qt's texts then stay English.
bool InstallItalianQtTexts(QCoreApplication& app);

}  // namespace tobrel
