/*
 * Draws the program's pictures with QPainter instead of loading image files. Render prepares a
 * transparent pixmap and scales the painter, and Draw picks the shapes for a bitmap number from
 * the small glyph functions above it. Shapes painted later cover earlier ones, so the order of the
 * calls within a picture matters. ButtonBitmap asks Known first, so that an unknown number gives a
 * null pixmap and not an empty picture; the question mark comes from the application's style.
 */
#include "widgets/icons.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <cmath>

namespace tessaro::ui {
namespace {

// Every glyph is drawn on a 32-unit square; the painter is scaled to the pixmap's size.
const QColor kInk(40, 40, 40);
const QColor kPaper(250, 250, 245);
const QColor kBrass(214, 168, 40);
const QColor kSteel(120, 130, 145);
const QColor kBlue(40, 90, 170);
const QColor kRed(190, 40, 40);
const QColor kGreen(40, 140, 60);

// A page with its top right corner cut off. The two lines at the end draw the edges of the folded
// corner, 30 percent of the width: 5.4 units on a page 18 wide.
void Document(QPainter& p, QRectF r) {
  QPainterPath page;
  const double fold = r.width() * 0.3;
  page.moveTo(r.topLeft());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.bottomRight());
  page.lineTo(r.bottomLeft());
  page.closeSubpath();
  p.setPen(QPen(kInk, 1.2));
  p.setBrush(kPaper);
  p.drawPath(page);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

void TextLines(QPainter& p, QRectF r, int count) {
  p.setPen(QPen(kSteel, 1.2));
  for (int i = 0; i < count; ++i) {
    // Dividing by count + 1 leaves a gap above the first line and below the last: four lines in a
    // height of 14 from 8 lie at 10.8, 13.6, 16.4 and 19.2.
    const double y = r.top() + (i + 1) * r.height() / (count + 1);
    // Every second line ends 30 percent short, which gives the ragged edge of a text.
    p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * r.width() * 0.3, y));
  }
}

void Padlock(QPainter& p, QRectF body, bool open) {
  const double w = body.width();
  // The shackle is measured by the body's width alone and reaches above `body`, so callers must
  // leave room there: a body 14 wide with its top at 15 has the shackle's top at 7.3.
  QRectF shackle(body.left() + w * 0.2, body.top() - w * 0.55, w * 0.6, w * 0.9);
  // An open shackle shifts right and up, and its right leg is not drawn, so that end hangs free.
  if (open) shackle.translate(w * 0.35, -w * 0.15);
  p.setPen(QPen(kSteel, w * 0.14));
  p.setBrush(Qt::NoBrush);
  // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so this is the
  // upper half.
  p.drawArc(shackle, 0, 180 * 16);
  p.drawLine(QPointF(shackle.left(), shackle.center().y()), QPointF(shackle.left(), body.top()));
  if (!open) p.drawLine(QPointF(shackle.right(), shackle.center().y()), QPointF(shackle.right(), body.top()));
  p.setPen(QPen(kInk, 1));
  // The body is painted after the shackle and covers the ends of its legs.
  p.setBrush(kBrass);
  p.drawRoundedRect(body, 2, 2);
  p.setBrush(kInk);
  p.drawEllipse(QPointF(body.center().x(), body.center().y() - 1), w * 0.09, w * 0.09);
  p.drawRect(QRectF(body.center().x() - w * 0.04, body.center().y() - 1, w * 0.08, w * 0.25));
}

// `length` runs from the centre of the bow to the tip; the ring reaches another 0.22 of it to the
// left. The hole is painted in the paper colour, not cut out, so what lies behind does not show
// through.
void Key(QPainter& p, QPointF bow, double length) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kBrass);
  p.drawEllipse(bow, length * 0.22, length * 0.22);
  p.setBrush(kPaper);
  p.drawEllipse(bow, length * 0.08, length * 0.08);
  p.setPen(QPen(kBrass.darker(130), length * 0.12, Qt::SolidLine, Qt::FlatCap));
  const QPointF start(bow.x() + length * 0.2, bow.y());
  const QPointF end(bow.x() + length, bow.y());
  p.drawLine(start, end);
  p.drawLine(QPointF(end.x() - length * 0.08, end.y()), QPointF(end.x() - length * 0.08, end.y() + length * 0.2));
  p.drawLine(QPointF(end.x() - length * 0.3, end.y()), QPointF(end.x() - length * 0.3, end.y() + length * 0.15));
}

void Gear(QPainter& p, QPointF centre, double radius) {
  QPainterPath gear;
  const int teeth = 8;
  // Sixteen steps of 22.5 degrees alternate between the full radius and 72 percent of it. Two
  // points per step, 0.18 radians to either side, make the tips and gaps flat.
  for (int i = 0; i < teeth * 2; ++i) {
    const double angle = i * M_PI / teeth;
    const double r = (i % 2 == 0) ? radius : radius * 0.72;
    const QPointF a(centre.x() + r * std::cos(angle - 0.18), centre.y() + r * std::sin(angle - 0.18));
    const QPointF b(centre.x() + r * std::cos(angle + 0.18), centre.y() + r * std::sin(angle + 0.18));
    if (i == 0)
      gear.moveTo(a);
    else
      gear.lineTo(a);
    gear.lineTo(b);
  }
  gear.closeSubpath();
  // In the same path, the odd-even fill leaves this circle open, so the background shows through
  // the hub.
  gear.addEllipse(centre, radius * 0.3, radius * 0.3);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kSteel);
  p.drawPath(gear);
}

void Shreds(QPainter& p, QRectF r) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  const double w = r.width() / 5;
  for (int i = 0; i < 5; ++i) {
    // Odd strips start 2.5 units lower but end at the same bottom edge, because their height
    // shrinks by the same amount. In a width of 22, strips lie 4.4 apart and are 3.4 wide.
    const double offset = (i % 2) * 2.5;
    p.drawRect(QRectF(r.left() + i * w, r.top() + offset, w - 1, r.height() - offset));
  }
}

void Mark(QPainter& p, QRectF r, const QString& text, QColor colour) {
  p.setPen(QPen(kInk, 1));
  p.setBrush(colour);
  p.drawEllipse(r);
  QFont f = p.font();
  f.setBold(true);
  // The size is in the painter's scaled units and cut to a whole number: a mark 14 high gets 10.
  // The painter keeps this font and the white pen afterwards.
  f.setPixelSize(int(r.height() * 0.75));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(r, Qt::AlignCenter, text);
}

// The numbers here and in Known must agree: one missing from Known gives a null pixmap, and one
// missing here is drawn as an empty picture.
void Draw(QPainter& p, int bitmapId) {
  switch (bitmapId) {
    case 401:  // the program: a padlock on a blue tile
      p.setPen(Qt::NoPen);
      p.setBrush(kBlue);
      p.drawRoundedRect(QRectF(1, 1, 30, 30), 5, 5);
      Padlock(p, QRectF(9, 15, 14, 11), false);
      break;
    case 4020:  // encryption: a document under a closed padlock
      Document(p, QRectF(3, 2, 18, 24));
      TextLines(p, QRectF(6, 8, 10, 14), 4);
      Padlock(p, QRectF(15, 18, 13, 11), false);
      break;
    case 4021:  // decryption: the padlock open
      Document(p, QRectF(3, 2, 18, 24));
      TextLines(p, QRectF(6, 8, 10, 14), 4);
      Padlock(p, QRectF(15, 18, 13, 11), true);
      break;
    case 4022:  // wipe: a document above its shreds
      Document(p, QRectF(7, 1, 16, 15));
      Shreds(p, QRectF(5, 19, 22, 11));
      break;
    case 4030:
    case 4031:
    case 4032:  // the three settings dialogs: the wizard's picture with a gear
      // 4030 draws 4020, 4031 draws 4021 and 4032 draws 4022. The gear follows, so that it lies
      // over the lower left corner.
      Draw(p, bitmapId - 10);
      Gear(p, QPointF(8, 24), 7);
      break;
    case 4033:  // login password: a masked field and a key
      p.setPen(QPen(kInk, 1));
      p.setBrush(kPaper);
      p.drawRect(QRectF(2, 5, 28, 10));
      p.setBrush(kInk);
      for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(7 + i * 4.5, 10), 1.4, 1.4);
      Key(p, QPointF(8, 24), 20);
      break;
    case 4034:  // key file: a document with a key
      Document(p, QRectF(4, 2, 18, 24));
      TextLines(p, QRectF(7, 8, 10, 10), 3);
      Key(p, QPointF(12, 24), 18);
      break;
    case 4040:  // log file: a document full of lines
      Document(p, QRectF(5, 2, 22, 28));
      TextLines(p, QRectF(8, 8, 14, 20), 6);
      break;
    case 4041: {  // registry: a small tree
      p.setPen(QPen(kInk, 1.2));
      p.drawLine(QPointF(7, 8), QPointF(7, 26));
      for (double y : {14.0, 20.0, 26.0}) p.drawLine(QPointF(7, y), QPointF(14, y));
      p.setBrush(kBrass);
      p.drawRect(QRectF(2, 3, 10, 7));
      p.setBrush(kBlue.lighter(150));
      // The boxes are 6 high and centred on branches 6 apart, so they touch. They are painted
      // after the lines and cover the branch ends.
      for (double y : {14.0, 20.0, 26.0}) p.drawRect(QRectF(14, y - 3, 15, 6));
      break;
    }
    case 4050:  // help contents: a book with a question mark
      p.setPen(QPen(kInk, 1));
      p.setBrush(kGreen);
      p.drawRoundedRect(QRectF(5, 2, 22, 28), 2, 2);
      p.setBrush(kPaper);
      p.drawRect(QRectF(24, 4, 3, 24));
      Mark(p, QRectF(8, 9, 14, 14), QStringLiteral("?"), kBlue);
      break;
    case 4054: {  // updates from the Internet: a globe with a download arrow
      p.setPen(QPen(kInk, 1));
      p.setBrush(kBlue.lighter(160));
      p.drawEllipse(QRectF(2, 2, 22, 22));
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(QRectF(8, 2, 10, 22));
      p.drawLine(QPointF(2, 13), QPointF(24, 13));
      // The flat cap ends the shaft exactly at 26, inside the arrow head that begins at 24.
      p.setPen(QPen(kGreen, 3.5, Qt::SolidLine, Qt::FlatCap));
      p.drawLine(QPointF(24, 14), QPointF(24, 26));
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawPolygon(QPolygonF({QPointF(18, 24), QPointF(30, 24), QPointF(24, 31)}));
      break;
    }
    default: break;
  }
}

QPixmap Render(int bitmapId, int size) {
  QPixmap pixmap(size, size);
  // A new pixmap has undefined contents, so it has to be cleared before drawing.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // At size 48 a unit is 1.5 pixels; pen widths scale along with the shapes.
  p.scale(size / 32.0, size / 32.0);
  Draw(p, bitmapId);
  return pixmap;
}

bool Known(int bitmapId) {
  return bitmapId == 401 || (bitmapId >= 4020 && bitmapId <= 4022) || (bitmapId >= 4030 && bitmapId <= 4034) ||
         bitmapId == 4040 || bitmapId == 4041 || bitmapId == 4050 || bitmapId == 4054;
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  // Each size is drawn afresh from the shapes, which is sharper than scaling one pixmap.
  for (int size : {16, 32, 48, 64}) icon.addPixmap(ProgramPicture(size));
  return icon;
}

QPixmap ProgramPicture(int size) { return Render(401, size); }

QPixmap ButtonBitmap(int bitmapId, int size) { return Known(bitmapId) ? Render(bitmapId, size) : QPixmap(); }

// Needs the QApplication to exist, since the picture comes from its style and so matches the
// platform's message boxes.
QPixmap QuestionBitmap() { return QApplication::style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32); }

}  // namespace tessaro::ui
