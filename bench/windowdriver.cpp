/*
 * Drives widgets offscreen for the benchmarks. PaintWatch puts an event filter on one widget; each
 * waitForPaint clears the filter's flag, then runs events until a Paint event reaches that widget,
 * and throws after 10 s. typeCharacter and click send synthetic keyboard and mouse input.
 * peakResidentKiB reads VmHWM from /proc/self/status and returns -1 when the file cannot be opened
 * or has no such line.
 */
#include "windowdriver.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>
#include <stdexcept>

namespace morvantic::bench {

class PaintWatch::Filter : public QObject
{
public:
    using QObject::QObject;
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted = true;
        // Only records the paint; passing the event on lets the widget paint as usual.
        return QObject::eventFilter(watched, event);
    }
};

PaintWatch::PaintWatch(QWidget* widget) : m_filter(new Filter(widget))
{
    widget->installEventFilter(m_filter);
}

PaintWatch::~PaintWatch()
{
    delete m_filter;
}

void PaintWatch::waitForPaint()
{
    QElapsedTimer clock;
    clock.start();
    m_filter->painted = false;
    while (!m_filter->painted) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (clock.elapsed() > 10000)
            throw std::runtime_error("The window was not painted within 10 s");
    }
}

void typeCharacter(QWidget* widget, QChar c)
{
    // ASCII letters and digits get their upper-case code as the key, which is how Qt numbers Key_A
    // to Key_Z and Key_0 to Key_9; every other character goes as Key_unknown, and the event's text
    // still carries it.
    const int key =
        c.isLetterOrNumber() && c.unicode() < 0x80 ? c.toUpper().unicode() : int(Qt::Key_unknown);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
}

void click(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

} // namespace morvantic::bench
