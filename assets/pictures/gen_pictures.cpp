// Draws every picture of the bundle into the resource directory given as argument.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESOURCE_DIR\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(dir + QStringLiteral("/Assets"));

    QImage home(1125, 2436, QImage::Format_RGB32);
    home.fill(QColor(0xFF, 0xE9, 0xC9));
    QPainter p(&home);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xF4, 0xA2, 0x61));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(562, 1218), 300, 260);
    p.end();
    if (!home.save(dir + QStringLiteral("/Assets/home_screen_blank.png")))
        return 1;
    return 0;
}
