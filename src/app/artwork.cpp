#include "app/artwork.h"

#include <QFont>
#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace tobrel {

namespace {

const QColor kNavy(0, 0, 128);
const QColor kTeal(0, 128, 128);
const QColor kCyan(0, 255, 255);
const QColor kGold(255, 204, 0);

/// A padlock filling `box`: a shackle above a body with a keyhole.
void DrawPadlock(QPainter& painter, const QRectF& box, const QColor& metal, const QColor& hole) {
  const qreal w = box.width();
  const qreal h = box.height();
  const QRectF body(box.left() + w * 0.12, box.top() + h * 0.44, w * 0.76, h * 0.54);
  const QRectF shackle(box.left() + w * 0.26, box.top() + h * 0.06, w * 0.48, h * 0.66);

  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(metal, w * 0.12, Qt::SolidLine, Qt::FlatCap));
  painter.drawArc(shackle, 0, 180 * 16);
  painter.drawLine(QPointF(shackle.left(), shackle.center().y()),
                   QPointF(shackle.left(), body.top()));
  painter.drawLine(QPointF(shackle.right(), shackle.center().y()),
                   QPointF(shackle.right(), body.top()));

  painter.setPen(Qt::NoPen);
  painter.setBrush(metal);
  painter.drawRoundedRect(body, w * 0.08, w * 0.08);

  painter.setBrush(hole);
  const QPointF keyhole(body.center().x(), body.top() + body.height() * 0.4);
  painter.drawEllipse(keyhole, w * 0.08, w * 0.08);
  painter.drawRect(QRectF(keyhole.x() - w * 0.035, keyhole.y(), w * 0.07, body.height() * 0.35));
}

QPixmap IconPixmap(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal s = size;
  painter.setPen(Qt::NoPen);
  painter.setBrush(kNavy);
  painter.drawRoundedRect(QRectF(0, 0, s, s), s * 0.18, s * 0.18);
  DrawPadlock(painter, QRectF(s * 0.14, s * 0.1, s * 0.72, s * 0.8), kCyan, kNavy);
  return pixmap;
}

}  // namespace

QPixmap BannerImage() {
  constexpr int kWidth = 261;
  constexpr int kHeight = 43;
  constexpr int kShown = 29;  // the rows the picture box shows

  QPixmap pixmap(kWidth, kHeight);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);

  QLinearGradient background(0, 0, kWidth, 0);
  background.setColorAt(0.0, kNavy);
  background.setColorAt(1.0, kTeal);
  painter.fillRect(pixmap.rect(), background);

  // A row of key digits along the top and the bottom edge of the shown part.
  QFont digits(QStringLiteral("DejaVu Sans Mono"));
  digits.setPixelSize(6);
  painter.setFont(digits);
  painter.setPen(QColor(0, 200, 200, 110));
  const QString row = QStringLiteral("4071 9382 6615 0274 5839 1206 7748 3391 0552 8167 2940 ");
  // Placed by their baselines, so that the tallest digit and the lowest stroke both stay
  // inside the shown rows: the top row one pixel below the top edge, the bottom row one
  // pixel above the bottom edge.
  const QFontMetrics metrics(digits);
  painter.drawText(QPointF(2, 1 + metrics.ascent()), row);
  painter.drawText(QPointF(-9, kShown - 1 - metrics.descent()), row);

  DrawPadlock(painter, QRectF(8, 5, 17, 19), kGold, kNavy);

  QFont name(QStringLiteral("DejaVu Sans"));
  name.setPixelSize(15);
  name.setBold(true);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 2);
  painter.setFont(name);
  painter.setPen(Qt::white);
  const QRectF nameBox(32, 5, 120, 19);
  painter.drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("TOBREL"));

  QFont subtitle(QStringLiteral("DejaVu Sans"));
  subtitle.setPixelSize(11);
  subtitle.setItalic(true);
  painter.setFont(subtitle);
  painter.setPen(kCyan);
  painter.drawText(QRectF(112, 5, kWidth - 118, 19), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("singolo · chiave monouso"));

  // Below the shown part: a plain band, seen only if the box ever grows.
  painter.fillRect(QRectF(0, kShown, kWidth, kHeight - kShown), kNavy);
  painter.setPen(QPen(kGold, 1));
  painter.drawLine(QPointF(0, kShown + 0.5), QPointF(kWidth, kShown + 0.5));
  return pixmap;
}

QIcon WindowIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64}) {
    icon.addPixmap(IconPixmap(size));
  }
  return icon;
}

}  // namespace tobrel
