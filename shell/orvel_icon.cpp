#include "shell/orvel_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// A chip in a DIP package with three text rows, the middle one marked by the
// program counter's arrow; drawn on a 64-unit grid at each size.
QPixmap DrawIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xB8, 0xBE, 0xC6));
    for (int i = 0; i < 4; ++i) {
        p.drawRect(QRectF(5, 9 + i * 13, 10, 6));
        p.drawRect(QRectF(49, 9 + i * 13, 10, 6));
    }
    p.setPen(QPen(QColor(0x10, 0x1C, 0x2C), 2));
    p.setBrush(QColor(0x24, 0x3B, 0x5A));
    p.drawRoundedRect(QRectF(13, 3, 38, 58), 4, 4);
    p.setBrush(QColor(0x10, 0x1C, 0x2C));
    p.setPen(Qt::NoPen);
    p.drawPie(QRectF(27, -3, 10, 10), 180 * 16, 180 * 16);

    p.setBrush(QColor(0xDD, 0xE4, 0xEE));
    p.drawRect(QRectF(29, 19, 16, 4));
    p.drawRect(QRectF(29, 30, 16, 4));
    p.drawRect(QRectF(29, 41, 16, 4));
    QPainterPath arrow;
    arrow.moveTo(18, 27);
    arrow.lineTo(27, 32);
    arrow.lineTo(18, 37);
    arrow.closeSubpath();
    p.setBrush(QColor(0x4C, 0xD1, 0x5A));
    p.drawPath(arrow);
    return pixmap;
}
}  // namespace

QIcon OrvelIcon() {
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64, 128}) made.addPixmap(DrawIcon(size));
        return made;
    }();
    return icon;
}
