#include "app/tool_icons.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace ostrel {

namespace {

const QColor kInk(0x37, 0x47, 0x4f);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBlue(0x1e, 0x88, 0xe5);
const QColor kGreen(0x2e, 0x9d, 0x43);
const QColor kRed(0xd8, 0x35, 0x35);
const QColor kYellow(0xf6, 0xbf, 0x3a);
const QColor kGrey(0x90, 0xa4, 0xae);

QPen InkPen(qreal width = 1.2) {
  return QPen(kInk, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void Page(QPainter& p) {
  QPainterPath page;
  page.moveTo(5, 2.5);
  page.lineTo(14.5, 2.5);
  page.lineTo(19.5, 7.5);
  page.lineTo(19.5, 21.5);
  page.lineTo(5, 21.5);
  page.closeSubpath();
  p.setPen(InkPen());
  p.setBrush(kPaper);
  p.drawPath(page);
  p.setBrush(QColor(0xe0, 0xe6, 0xea));
  p.drawPolygon(QPolygonF({QPointF(14.5, 2.5), QPointF(14.5, 7.5), QPointF(19.5, 7.5)}));
}

// A small table: a header band and `rows` rows below it.
void Grid(QPainter& p, int highlightRow) {
  const QRectF box(2.5, 3.5, 19, 17);
  p.setPen(InkPen());
  p.setBrush(kPaper);
  p.drawRect(box);
  p.setBrush(kGrey.lighter(130));
  p.drawRect(QRectF(2.5, 3.5, 19, 4));
  for (int r = 0; r < 3; ++r) {
    const qreal y = 7.5 + r * 4.33;
    if (r == highlightRow) {
      p.setPen(Qt::NoPen);
      p.setBrush(QColor(0xff, 0xcd, 0xd2));
      p.drawRect(QRectF(3.1, y + 0.6, 17.8, 3.7));
    }
    p.setPen(InkPen(0.8));
    p.drawLine(QPointF(2.5, y), QPointF(21.5, y));
  }
  p.drawLine(QPointF(9, 3.5), QPointF(9, 20.5));
  p.drawLine(QPointF(15, 3.5), QPointF(15, 20.5));
}

void Arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  const QPointF d = to - from;
  const qreal len = std::hypot(d.x(), d.y());
  const QPointF u = d / len;
  const QPointF n(-u.y(), u.x());
  p.drawLine(from, to - u * 2.5);
  p.setPen(QPen(colour, 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(colour);
  p.drawPolygon(QPolygonF({to, to - u * 5.5 + n * 4, to - u * 5.5 - n * 4}));
}

void Tray(QPainter& p) {
  p.setPen(InkPen(1.6));
  p.setBrush(Qt::NoBrush);
  QPainterPath tray;
  tray.moveTo(3, 14);
  tray.lineTo(3, 21);
  tray.lineTo(21, 21);
  tray.lineTo(21, 14);
  p.drawPath(tray);
}

void Draw(QPainter& p, ToolIcon kind) {
  switch (kind) {
    case ToolIcon::New: {
      Page(p);
      p.setPen(QPen(kGreen, 2.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(17, 13), QPointF(17, 21));
      p.drawLine(QPointF(13, 17), QPointF(21, 17));
      break;
    }
    case ToolIcon::Save: {
      p.setPen(InkPen());
      p.setBrush(kBlue);
      QPainterPath body;
      body.moveTo(3, 3);
      body.lineTo(18, 3);
      body.lineTo(21, 6);
      body.lineTo(21, 21);
      body.lineTo(3, 21);
      body.closeSubpath();
      p.drawPath(body);
      p.setBrush(kPaper);
      p.drawRect(QRectF(6, 3, 11, 7));
      p.setBrush(kInk);
      p.drawRect(QRectF(13, 4.2, 2.4, 4.6));
      p.setBrush(QColor(0xe3, 0xf2, 0xfd));
      p.drawRect(QRectF(6, 13, 12, 8));
      p.setPen(InkPen(0.8));
      p.drawLine(QPointF(8, 16), QPointF(16, 16));
      p.drawLine(QPointF(8, 18.5), QPointF(16, 18.5));
      break;
    }
    case ToolIcon::Open: {
      p.setPen(InkPen());
      p.setBrush(kYellow.darker(115));
      QPainterPath back;
      back.moveTo(2.5, 20);
      back.lineTo(2.5, 5);
      back.lineTo(8.5, 5);
      back.lineTo(10.5, 7.5);
      back.lineTo(19, 7.5);
      back.lineTo(19, 11);
      p.drawPath(back);
      p.setBrush(kYellow);
      p.drawPolygon(QPolygonF({QPointF(2.5, 20.5), QPointF(6.5, 11), QPointF(22.5, 11),
                               QPointF(18.5, 20.5)}));
      break;
    }
    case ToolIcon::Print: {
      p.setPen(InkPen());
      p.setBrush(kPaper);
      p.drawRect(QRectF(6.5, 2.5, 11, 8));
      p.setBrush(kGrey);
      p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8.5), 1.5, 1.5);
      p.setBrush(kPaper);
      p.drawRect(QRectF(6.5, 14.5, 11, 7));
      p.setPen(InkPen(0.8));
      p.drawLine(QPointF(8.5, 17), QPointF(15.5, 17));
      p.drawLine(QPointF(8.5, 19.3), QPointF(13.5, 19.3));
      p.setPen(Qt::NoPen);
      p.setBrush(kGreen);
      p.drawEllipse(QPointF(18.5, 12), 1, 1);
      break;
    }
    case ToolIcon::Sort: {
      p.setPen(InkPen(1.8));
      for (int i = 0; i < 4; ++i) {
        const qreal y = 4.5 + i * 5;
        p.drawLine(QPointF(2.5, y), QPointF(12.5, y));
      }
      Arrow(p, QPointF(18, 21), QPointF(18, 3), kBlue);
      break;
    }
    case ToolIcon::Delete: {
      Grid(p, 1);
      p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(14, 17), QPointF(22, 17));
      break;
    }
    case ToolIcon::Clear: {
      Grid(p, -1);
      p.setPen(QPen(kRed, 2.6, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(6, 7), QPointF(18, 19));
      p.drawLine(QPointF(18, 7), QPointF(6, 19));
      break;
    }
    case ToolIcon::Find: {
      p.setPen(InkPen(2.0));
      p.setBrush(QColor(0xe3, 0xf2, 0xfd));
      p.drawEllipse(QPointF(10, 10), 6.5, 6.5);
      p.setPen(QPen(kInk, 3.4, Qt::SolidLine, Qt::RoundCap));
      p.drawLine(QPointF(15, 15), QPointF(21, 21));
      break;
    }
    case ToolIcon::Receive: {
      Tray(p);
      Arrow(p, QPointF(12, 2), QPointF(12, 17.5), kGreen);
      break;
    }
    case ToolIcon::Send: {
      Tray(p);
      Arrow(p, QPointF(12, 18), QPointF(12, 2.5), kBlue);
      break;
    }
  }
}

QPixmap Render(ToolIcon kind, int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(size / 24.0, size / 24.0);
  Draw(p, kind);
  return pixmap;
}

}  // namespace

QIcon MakeToolIcon(ToolIcon kind) {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48}) icon.addPixmap(Render(kind, size));
  return icon;
}

QIcon MakeProgramIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    icon.addFile(QStringLiteral(":/icons/hicolor/%1x%1/apps/ostrel-com.png").arg(size),
                 QSize(size, size));
  }
  return icon;
}

QPixmap MakeAboutLogo() {
  QPixmap pixmap(101, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient band(0, 0, 0, 48);
  band.setColorAt(0, QColor(0x1e, 0x88, 0xe5));
  band.setColorAt(1, QColor(0x0d, 0x47, 0xa1));
  p.setPen(Qt::NoPen);
  p.setBrush(band);
  p.drawRoundedRect(QRectF(1, 1, 99, 46), 8, 8);
  // A crosshair, the surveyor's mark.
  p.setPen(QPen(Qt::white, 2));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(20, 24), 11, 11);
  p.drawLine(QPointF(20, 9), QPointF(20, 39));
  p.drawLine(QPointF(5, 24), QPointF(35, 24));
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(17);
  font.setBold(true);
  p.setFont(font);
  p.drawText(QRectF(36, 0, 64, 48), Qt::AlignCenter, QStringLiteral("Ostrel"));
  return pixmap;
}

QPixmap MakeAboutIllustration() {
  QPixmap pixmap(128, 184);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  // Tripod.
  p.setPen(QPen(QColor(0x8d, 0x6e, 0x63), 5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(64, 104), QPointF(22, 178));
  p.drawLine(QPointF(64, 104), QPointF(106, 178));
  p.drawLine(QPointF(64, 104), QPointF(64, 180));
  p.setPen(QPen(kInk, 2));
  p.setBrush(kGrey);
  p.drawRect(QRectF(38, 96, 52, 10));
  // Instrument body with its two standards and the telescope between them.
  p.setBrush(QColor(0xfb, 0xc0, 0x2d));
  p.drawRoundedRect(QRectF(40, 74, 48, 22), 4, 4);
  p.drawRect(QRectF(40, 34, 10, 42));
  p.drawRect(QRectF(78, 34, 10, 42));
  p.setBrush(QColor(0x26, 0x32, 0x38));
  p.drawRect(QRectF(54, 80, 20, 11));
  p.setBrush(QColor(0x45, 0x5a, 0x64));
  p.save();
  p.translate(64, 48);
  p.rotate(-12);
  p.drawRoundedRect(QRectF(-12, -10, 24, 20), 3, 3);
  p.drawRect(QRectF(-9, -26, 18, 16));
  p.setBrush(QColor(0x81, 0xd4, 0xfa));
  p.drawEllipse(QPointF(0, -27), 8, 3);
  p.restore();
  // Handle on top.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kInk, 3));
  p.drawArc(QRectF(44, 10, 40, 30), 0, 180 * 16);
  // A laser beam towards the target.
  p.setPen(QPen(QColor(0xe5, 0x39, 0x35, 160), 1.5, Qt::DashLine));
  p.drawLine(QPointF(70, 20), QPointF(124, 2));
  return pixmap;
}

}  // namespace ostrel
