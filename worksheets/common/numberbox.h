#pragma once

#include "model/textnumbers.h"

#include <QObject>
#include <QString>

#include <functional>

class QLineEdit;

namespace worksheets {

// One rule for a box that takes a number, typed or pasted (the grids' number cells follow it
// through RefuseTypedNumber). Each change of the text that reads as a number of the box's kind
// goes to the model at once; any other text ("1,", "-" on the way to a number, or "abc") keeps
// the value so far. When the typing ends (Enter, leaving the box, the form storing or showing
// another object: commit()) the text is judged: one that is no number of the kind, or one the
// field cannot keep, is refused with a message naming the field, and the value from before the
// typing comes back into the model and the box; a number held to the range or rounded shows the
// value stored, as does one a field kept as a Single keeps otherwise than the box would show it,
// the user told what is kept. Nothing typed reads as 0.
//
//   auto* days = new NumberBox(txtContain, this, {.max = 9999, .whole = true, .unit = "days"},
//                              "The time to contain", "time");
//   days->held = [this] { return mCurrent->ContainTime(); };
//   days->take = [this](double v) { mCurrent->SetContainTime(int(v)); ShowRow(); };
//
// Changes made while the program is busy are fills, not typing. The form owns it; its signals
// reach it through the form, so a form that cuts its controls' signals as it goes cuts them.
class NumberBox : public QObject {
public:
    // what names the field in a message ("The time to contain"); stays the value in the line
    // after it ("The time stays 4.").
    NumberBox(QLineEdit* box, QObject* form, const model::textnum::NumberKind& kind, const QString& what,
              const QString& stays);

    std::function<double()> held;                                   // what the object shown holds
    std::function<void(double)> take;                               // gives it a value and shows what follows
    std::function<QString(double)> show;                            // the box's text for a value: "#,0"
    std::function<model::textnum::Typed(const QString&)> read;      // ReadNumber with the kind
    // For a box kept as a Single that shows and counts its amount otherwise than kept (a loss
    // at three significant digits): that figure, named when the user is told what is kept.
    std::function<QString()> counted;

    // Judges what was typed since the box was filled or judged last; false when it was refused.
    bool commit();

private:
    void changed(const QString& text);
    void setText(const QString& text);

    QLineEdit* mBox;
    model::textnum::NumberKind mKind;
    QString mWhat;
    QString mStays;
    bool mTyping = false;
    double mBefore = 0;
};

// The percents of the labelled boxes, from 0 to 100 (a number beyond is refused): one whose
// fraction is taken as the nearest whole number, and one that takes whole numbers only.
inline constexpr model::textnum::NumberKind kRoundedPercent{.min = 0, .max = 100, .whole = true};
inline constexpr model::textnum::NumberKind kWholePercent{.min = 0, .max = 100, .wholeOnly = true};

// A box of a percent with labels (a probability, a protection level): a number, a number with
// its percent sign or one of the field's labels (label(n)), of the kind, and shown, when
// rounded, with its label. The form gives held and take.
NumberBox* LabelledPercentBox(QLineEdit* box, QObject* form, const model::textnum::NumberKind& kind,
                              const QString& what, const QString& stays, QString (*label)(int));

// Tells the user what a field kept as a Single keeps of a typed amount where the field, which
// shows amounts in format ("#,#"), would show it otherwise than typed; true when it did.
bool TellKeptAmount(const QString& what, double typed, const QString& format);

// The message that refuses a typed text, and the value that stays (as the field shows it; an
// empty field says no more).
void RefuseTypedNumber(const QString& what, const QString& stays, const QString& text,
                       const model::textnum::Typed& typed, const model::textnum::NumberKind& kind,
                       const QString& kept);

} // namespace worksheets
