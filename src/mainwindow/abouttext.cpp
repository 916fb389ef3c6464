/*
 * Builds the about text by appending, for each fixed item in order, a run of spaces as long as its
 * count and then its text; nothing else separates the items.
 */
#include "mainwindow/abouttext.h"

#include <array>

namespace morvantic {

QString aboutText()
{
    struct Item
    {
        int blanks;
        QString text;
    };
    const std::array<Item, 6> items = {{
        {19, QStringLiteral("Morvantic version 2.3 english")},
        {41, QStringLiteral("Morvantic Software.")},
        {28, QStringLiteral("Written and drawn by the Morvantic Software team")},
        {35, QStringLiteral("Website: www.morvantic.example eggs.morvantic.example")},
        {41, QStringLiteral("mailto: catalogue@morvantic.example")},
        {63, QStringLiteral("Great thanks to Vera Example and all testers.")},
    }};
    QString text;
    for (const Item& item : items)
        text += QString(item.blanks, QLatin1Char(' ')) + item.text;
    return text;
}

} // namespace morvantic
