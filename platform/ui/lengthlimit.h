#pragma once

class QLineEdit;
class QString;
class QWidget;

namespace ui {

// Typing stops at a box's length: the user sees that it did, by a note at the box saying how
// many characters fit, whenever a key is refused for want of room or an edit leaves the box full.

// Shows the note at the box (or grid cell editor).
void ShowLengthReached(QWidget* box, int length);

// A box that takes only some characters (a number's digits) drops every other printable
// character as it is typed; the user sees that it did, by a note at the box saying what can be
// typed there, as a paste that is no number is refused with a message.
//
// The one key rule of every such box and grid cell: a printable character that is not one of
// allowed ("0123456789") is dropped (code becomes 0; true) with the note; control characters pass.
bool DropKey(QWidget* box, int& code, const QString& allowed);
// Shows the note at the box (or grid cell editor): "Only digits can be typed here."
void ShowKeyDropped(QWidget* box, const QString& allowed);

// Watches every one-line box under root that has a length of its own (once per box, so it may be
// called again as the boxes are shown again).
void WatchLengths(QWidget* root);
void WatchLength(QLineEdit* box);

// Puts a stored value in a box whole. A file written elsewhere may hold a value longer than the
// box lets the user type; cut to the box's length it would be written back shortened at the
// user's first keystroke, so the box takes the stored length for as long as it shows that value
// (the user may shorten it, not lengthen it) and its own length again for a shorter one.
void ShowStored(QLineEdit* box, const QString& text);

} // namespace ui
