#pragma once

#include <array>
#include <QString>
#include <QStringView>

namespace morvantic {

// The search box is also the main window's command line: each of these is
// compared, exactly and case-sensitively, with the box's whole text.

// Opens the entry editor; the editor label types it too. No name can match it,
// since names hold at most 30 characters.
inline constexpr QStringView kEditorAccessString =
    u"open the egg catalogue for changes 0451-morvantic-7c9e db-editor key 14-11-2006 go now";

// Shows the snapshot button for as long as it is the box's whole text.
inline constexpr QStringView kSnapshotWord = u"кадры";

// While one of these is the box's whole text, the close button refuses to
// close and says so in the description pane instead.
inline constexpr std::array<QStringView, 4> kExitLockWords = {u"wncvfq", u"lfnfq", u"vjuigu",
                                                              u"fxkizrv opu yppa"};

bool isExitLockWord(QStringView text);

// What the close button writes into the pane while the exit-lock holds.
QString exitLockMessage();

} // namespace morvantic
