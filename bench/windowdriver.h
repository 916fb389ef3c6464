#pragma once

#include <QString>

class QWidget;

namespace morvantic::bench {

// Lets events run until `widget` has been painted at least once more, or
// throws after a few seconds: what the user sees is what is measured.
class PaintWatch
{
public:
    explicit PaintWatch(QWidget* widget);
    ~PaintWatch();
    PaintWatch(const PaintWatch&) = delete;
    PaintWatch& operator=(const PaintWatch&) = delete;

    void waitForPaint();

private:
    class Filter;
    Filter* m_filter;
};

// Types one character into a widget the way a keyboard does: key press with
// its text, then release.
void typeCharacter(QWidget* widget, QChar c);

// Clicks a widget in its middle with the left mouse button.
void click(QWidget* widget);

// Peak resident memory of this process so far, in KiB (VmHWM).
long peakResidentKiB();

} // namespace morvantic::bench
