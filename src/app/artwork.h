#pragma once

#include <QIcon>
#include <QPixmap>

namespace tobrel {

/// The banner of Picture1, 261 × 43 pixels. Its picture box shows the top 29 rows, so the
/// name and the emblem sit there; the rows below only continue the background.
QPixmap BannerImage();

/// The window icon: a padlock on the window's cyan, in the usual sizes.
QIcon WindowIcon();

}  // namespace tobrel
