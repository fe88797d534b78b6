/*
 * Paints the nine tile pictures into transparent square pixmaps and builds the clickable frame
 * that shows one picture above its caption. PaintTilePicture expresses every shape as a fraction
 * of the requested size, so one drawing serves any size. The three helpers in the unnamed
 * namespace draw shapes that are used more than once. A tile keeps no state beyond its frame:
 * hovering switches the frame shadow and background role, and a left-button release inside the
 * tile emits clicked.
 */
#include "shell/forms/Tile.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace dersova {

namespace {

// Draws a rounded page with ruled lines: the first at a quarter of its height, then one every 15%
// of the height while it stays more than 4 px above the bottom. For the 72 px tile the box spans
// 7.2..64.8 vertically, so lines fall at 21.6, 30.24, 38.88, 47.52 and 56.16; the next one, 64.8,
// is past the 60.8 limit.
void Sheet(QPainter& p, const QRectF& r, const QColor& line) {
  p.setPen(QPen(QColor(0x55, 0x5A, 0x62), 2));
  p.setBrush(QColor(0xFA, 0xFA, 0xF7));
  p.drawRoundedRect(r, 4, 4);
  p.setPen(QPen(line, 1.5));
  for (double y = r.top() + r.height() * 0.25; y < r.bottom() - 4; y += r.height() * 0.15)
    p.drawLine(QPointF(r.left() + 6, y), QPointF(r.right() - 6, y));
}

// Draws a page with a header band over its top quarter in the given colour. Below the band is a
// grid of 5 by 4 day cells, drawn as four inner vertical lines and three inner horizontal lines.
void Calendar(QPainter& p, const QRectF& r, const QColor& head) {
  p.setPen(QPen(QColor(0x55, 0x5A, 0x62), 2));
  p.setBrush(QColor(0xFA, 0xFA, 0xF7));
  p.drawRoundedRect(r, 4, 4);
  p.setBrush(head);
  p.drawRoundedRect(QRectF(r.left(), r.top(), r.width(), r.height() * 0.25), 4, 4);
  p.setPen(QPen(QColor(0x9A, 0x9E, 0xA5), 1));
  const double cw = r.width() / 5, ch = r.height() * 0.75 / 4;
  for (int i = 1; i < 5; ++i) p.drawLine(QPointF(r.left() + i * cw, r.top() + r.height() * 0.25), QPointF(r.left() + i * cw, r.bottom()));
  for (int j = 1; j < 4; ++j) p.drawLine(QPointF(r.left(), r.top() + r.height() * 0.25 + j * ch), QPointF(r.right(), r.top() + r.height() * 0.25 + j * ch));
}

// Draws a figure scaled by s: a filled head circle above a body. The body's top is a cubic arch
// between points 0.35 s either side of at, and a straight base 0.3 s below at closes it.
void Person(QPainter& p, QPointF at, double s, const QColor& c) {
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawEllipse(at + QPointF(-s * 0.18, -s * 0.55), s * 0.36, s * 0.36);
  QPainterPath body;
  body.moveTo(at + QPointF(-s * 0.35, s * 0.3));
  body.cubicTo(at + QPointF(-s * 0.35, -s * 0.15), at + QPointF(s * 0.35, -s * 0.15), at + QPointF(s * 0.35, s * 0.3));
  body.closeSubpath();
  p.drawPath(body);
}

}  // namespace

// Draws on a transparent pixmap with antialiasing. box is the common page area, 76% wide and 80%
// high, centred in the square.
QPixmap PaintTilePicture(TilePicture kind, int size) {
  QPixmap pm(size, size);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  const QRectF box(s * 0.12, s * 0.1, s * 0.76, s * 0.8);
  const QColor blue(0x4A, 0x6F, 0x9C), red(0xB8, 0x3B, 0x3B), green(0x4E, 0x8A, 0x5A), amber(0xC8, 0x93, 0x2E);
  switch (kind) {
    case TilePicture::Timesheet: {
      Sheet(p, box, blue);
      // The stroke width is 7% of size, so the stroke thickens as the picture grows.
      p.setPen(QPen(amber, s * 0.07, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.55, s * 0.75), QPointF(s * 0.85, s * 0.45));
      break;
    }
    case TilePicture::Absence: {
      Calendar(p, box, blue);
      // Two crossing strokes are drawn over the calendar grid.
      p.setPen(QPen(red, s * 0.07, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.38, s * 0.45), QPointF(s * 0.62, s * 0.75));
      p.drawLine(QPointF(s * 0.62, s * 0.45), QPointF(s * 0.38, s * 0.75));
      break;
    }
    case TilePicture::Holidays: {
      const QRectF flag(s * 0.08, s * 0.22, s * 0.84, s * 0.56);
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xD2, 0x2B, 0x2B));
      p.drawRect(flag);
      const QPointF c(flag.left() + flag.height() * 0.5, flag.center().y());
      const double r = flag.height() * 0.25;
      // The crescent is a white disc with a red disc of 80% radius drawn over it, shifted right by
      // a quarter radius, so only a white sliver on the left stays visible.
      p.setBrush(Qt::white);
      p.drawEllipse(c, r, r);
      p.setBrush(QColor(0xD2, 0x2B, 0x2B));
      p.drawEllipse(c + QPointF(r * 0.25, 0), r * 0.8, r * 0.8);
      QPolygonF star;
      const QPointF sc = c + QPointF(r * 1.3, 0);
      // Ten vertices alternate between radius 0.45 r and 0.18 r, which gives a five-pointed star
      // to the right of the crescent.
      for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5 + M_PI / 2;  // a point towards the crescent's opening
        const double rr = (i % 2 == 0) ? r * 0.45 : r * 0.18;
        star << sc + QPointF(std::cos(a - M_PI / 2) * rr, std::sin(a - M_PI / 2) * rr);
      }
      p.setBrush(Qt::white);
      p.drawPolygon(star);
      break;
    }
    case TilePicture::Pay: {
      p.setPen(QPen(QColor(0x8A, 0x6A, 0x1E), 2));
      p.setBrush(amber);
      // Four coin ellipses are stacked upward from 0.62 s in steps of 0.13 s; each later coin is
      // drawn over the one below it.
      for (int i = 0; i < 4; ++i) p.drawEllipse(QRectF(s * 0.2, s * (0.62 - i * 0.13), s * 0.6, s * 0.22));
      p.setPen(QPen(QColor(0x6A, 0x4E, 0x12), 2));
      // The point size never drops below 6: at 40 px, 14% of the size would give only 5.
      p.setFont(QFont("Arial", std::max(6, int(s * 0.14)), QFont::Bold));
      p.drawText(QRectF(s * 0.2, s * 0.23, s * 0.6, s * 0.22), Qt::AlignCenter, "₺");
      break;
    }
    case TilePicture::AbsenceKinds: {
      Sheet(p, box, QColor(0x9A, 0x9E, 0xA5));
      const QColor dots[] = {red, amber, green, blue};
      p.setPen(Qt::NoPen);
      for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        // Places one dot per ruled line. The dots sit at 25%, 40%, 55% and 70% of the box height,
        // the same heights where Sheet draws its lines.
        p.drawEllipse(QPointF(box.left() + s * 0.12, box.top() + box.height() * (0.25 + i * 0.15)), s * 0.045, s * 0.045);
      }
      break;
    }
    case TilePicture::Lessons: {
      p.setPen(QPen(QColor(0x55, 0x5A, 0x62), 2));
      p.setBrush(QColor(0xFA, 0xFA, 0xF7));
      p.drawRect(box);
      const QColor fills[] = {blue, green, amber, red};
      const double cw = box.width() / 4, ch = box.height() / 4;
      p.setPen(QPen(QColor(0x9A, 0x9E, 0xA5), 1));
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          // (i * 3 + j) % 3 reduces to j % 3, so only rows j = 0 and j = 3 are coloured. Their
          // colour cycles with i + j and is lightened by 30%.
          p.setBrush((i * 3 + j) % 3 == 0 ? fills[(i + j) % 4].lighter(130) : QColor(0xFA, 0xFA, 0xF7));
          p.drawRect(QRectF(box.left() + i * cw, box.top() + j * ch, cw, ch));
        }
      break;
    }
    case TilePicture::Teachers: {
      // The grey figure is drawn first, and the larger blue one is painted over its right side.
      Person(p, QPointF(s * 0.33, s * 0.62), s * 0.5, QColor(0x7E, 0x8C, 0x9C));
      Person(p, QPointF(s * 0.62, s * 0.68), s * 0.6, blue);
      break;
    }
    case TilePicture::Months: {
      Calendar(p, box, green);
      p.setPen(QColor(0x30, 0x33, 0x38));
      p.setFont(QFont("Arial", std::max(6, int(s * 0.16)), QFont::Bold));
      break;
    }
    case TilePicture::Backup: {
      p.setPen(QPen(QColor(0x55, 0x5A, 0x62), 2));
      p.setBrush(QColor(0x9A, 0xA4, 0xB0));
      // Draws a drive body with a green light and, above it, a downward arrow that ends just above
      // the body's top edge.
      p.drawRoundedRect(QRectF(s * 0.15, s * 0.5, s * 0.7, s * 0.32), 4, 4);
      p.setBrush(green);
      p.drawEllipse(QPointF(s * 0.72, s * 0.66), s * 0.04, s * 0.04);
      p.setPen(QPen(blue, s * 0.08, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(s * 0.5, s * 0.1), QPointF(s * 0.5, s * 0.4));
      p.drawLine(QPointF(s * 0.38, s * 0.28), QPointF(s * 0.5, s * 0.4));
      p.drawLine(QPointF(s * 0.62, s * 0.28), QPointF(s * 0.5, s * 0.4));
      break;
    }
  }
  return pm;
}

Tile::Tile(QWidget* parent, const QString& objectName, TilePicture picture, const QString& line1,
           const QString& line2)
    : QFrame(parent) {
  setObjectName(objectName);
  // The caption property joins both lines with " / ", so "A" and "B" give "A / B"; the label below
  // shows the same lines on two rows.
  setProperty("caption", line2.isEmpty() ? line1 : line1 + " / " + line2);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Plain);
  setLineWidth(2);
  setCursor(Qt::PointingHandCursor);
  setAutoFillBackground(true);
  // A quiet grey outline at rest; the caption keeps the normal text colour.
  QPalette pal = palette();
  const QColor text = pal.color(QPalette::WindowText);
  // A plain QFrame draws its outline in the WindowText colour, so greying that colour greys the
  // outline. The original colour was saved just before for the caption.
  pal.setColor(QPalette::WindowText, QColor(0xA3, 0xA8, 0xB0));
  setPalette(pal);
  auto* pic = new QLabel(this);
  pic->setPixmap(PaintTilePicture(picture, 72));
  pic->setAlignment(Qt::AlignCenter);
  auto* caption = new QLabel(line2.isEmpty() ? line1 : line1 + "\n" + line2, this);
  caption->setAlignment(Qt::AlignCenter);
  QFont f("Arial", 11, QFont::Bold);
  caption->setFont(f);
  QPalette cp = caption->palette();
  // Without this, the label would inherit the tile's grey WindowText; handing it the saved colour
  // keeps the caption in the normal text colour.
  cp.setColor(QPalette::WindowText, text);
  caption->setPalette(cp);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(6, 8, 6, 8);
  // Stretch 1 gives the picture all spare height, so the caption keeps its natural height at the
  // bottom.
  l->addWidget(pic, 1);
  l->addWidget(caption);
}

void Tile::enterEvent(QEnterEvent* e) {
  // The autoFillBackground set in the constructor is what makes the changed background role
  // visible.
  setFrameShadow(QFrame::Raised);
  setBackgroundRole(QPalette::Midlight);  // a lighter face with the raised bevel
  QFrame::enterEvent(e);
}

void Tile::leaveEvent(QEvent* e) {
  setFrameShadow(QFrame::Plain);
  // Restores the exact resting look from the constructor, so Raised() is true only while the mouse
  // is over the tile.
  setBackgroundRole(QPalette::Window);
  QFrame::leaveEvent(e);
}

void Tile::mouseReleaseEvent(QMouseEvent* e) {
  // Only a left-button release that still lies inside the tile counts, so dragging out before
  // releasing cancels the click. The base handler runs in every case.
  if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint())) emit clicked();
  QFrame::mouseReleaseEvent(e);
}

}  // namespace dersova
