#pragma once

#include <QString>

namespace richtext {

// Strips every trailing blank, carriage return and line feed; the caller's text is changed too.
QString TrimTrailingBreaks(QString& text);

// Gives the list markup of an editor's rich text its indents and, from the second
// list-bearing text of the run on, each of its lists a list id of its own so that several
// lists can share one report document.
QString FixRtfLists(const QString& rtf);

// The last list id FixRtfLists has given out in this run: the number of list-bearing texts
// it has seen, when each held one list.
long ListCounter();
// For tests only: the run's counter is otherwise never reset.
void SetListCounter(long value);

}  // namespace richtext
