// Draws the window icon in the sizes desktops use (Mv4Edit/icons/).
// Build and run once by hand when the icon changes:
//   g++ -fPIC scripts/make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons Mv4Edit/icons
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    for (int size : {16, 32, 48, 64, 128, 256}) {
        QImage img(size, size, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 32.0, size / 32.0);
        // Sea and sky in a rounded square.
        QLinearGradient g(0, 0, 0, 32);
        g.setColorAt(0, QColor(110, 170, 230));
        g.setColorAt(0.62, QColor(200, 225, 245));
        g.setColorAt(0.63, QColor(20, 80, 160));
        g.setColorAt(1, QColor(10, 40, 110));
        p.setPen(QPen(QColor(10, 30, 80), 1));
        p.setBrush(g);
        p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 5, 5);
        // Hull.
        QPainterPath hull;
        hull.moveTo(5, 20); hull.lineTo(27, 20); hull.lineTo(23, 25); hull.lineTo(9, 25); hull.closeSubpath();
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 60, 20));
        p.drawPath(hull);
        // Masts and sails.
        p.setBrush(QColor(90, 45, 15));
        p.drawRect(QRectF(15.2, 4, 1.6, 16));
        p.setBrush(Qt::white);
        QPainterPath sail1; sail1.moveTo(17, 5); sail1.lineTo(25, 17); sail1.lineTo(17, 17); sail1.closeSubpath();
        QPainterPath sail2; sail2.moveTo(15, 7); sail2.lineTo(15, 17); sail2.lineTo(8, 17); sail2.closeSubpath();
        p.drawPath(sail1); p.drawPath(sail2);
        // Red pennant.
        p.setBrush(QColor(220, 30, 30));
        QPainterPath flag; flag.moveTo(16.8, 3); flag.lineTo(21, 4); flag.lineTo(16.8, 5); flag.closeSubpath();
        p.drawPath(flag);
        p.end();
        img.save(QString("%1/mv4edit-%2.png").arg(argc > 1 ? argv[1] : ".").arg(size));
    }
}
