// One rule for every box and grid cell that takes a number, typed or pasted: only the ASCII
// digits are digits; a text that is no number of the field's kind is refused with a message and
// the value from before stays; a number held to the field's range, or rounded, shows what is
// stored; a key the field drops says so at once. Each value is brought in as a user does, the
// worksheet left (which stores it) and shown again.

#include "support/mainwindow_fixture.h"
#include "support/shownnote.h"

#include "support/withdialog.h"

#include "core/u11datafile.h"
#include "model/c36threateneditem.h"
#include "model/c38srtype.h"
#include "model/c53outcome.h"
#include "model/g33fmus.h"
#include "platform/grid/grid.h"
#include "shell/a3tolmarforms.h"
#include "worksheets/common/modaldialog.h"
#include "worksheets/setup_situation/frm24valuesatrisk.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>

#include <array>
#include <functional>

namespace {

enum class Entry { Pasted, Typed };

struct Input {
    const char* name;
    QString text;
    Entry entry;
};

const std::array<Input, 7> kInputs{{
    {"abc", QStringLiteral("abc"), Entry::Pasted},
    {"0x10", QStringLiteral("0x10"), Entry::Pasted},
    {"Arabic-Indic three", QStringLiteral("\u0663"), Entry::Pasted},
    {"1e309", QStringLiteral("1e309"), Entry::Pasted},
    {"99999999999", QStringLiteral("99999999999"), Entry::Pasted},
    {"120", QStringLiteral("120"), Entry::Typed},
    {"18o,000", QStringLiteral("18o,000"), Entry::Typed},
}};

// "=" : refused with a message, the value from before stays.
const char* const kKept = "=";
// Before what the field shows: taken, and the user told what the field keeps of it.
const QLatin1String kTold("told:");

struct NumberField {
    const char* id;       // the worksheet
    const char* name;     // the box, combo box or grid
    int col;              // the grid's column; -1 for a box
    std::array<const char*, kInputs.size()> shown;   // what the field shows after each input
};

const NumberField kFields[] = {
    // Outcomes: the first alternative's Target (row 2). Typing drops the letter (and, in the
    // four-digit days, the separator and what does not fit).
    {"tab43", "txtSize", -1, {kKept, kKept, kKept, kKept, kKept, "120", "18000"}},
    {"tab43", "txtContain", -1, {kKept, kKept, kKept, kKept, kKept, "120", "1800"}},
    // Probabilities: held within 0 ... 100.
    {"tab44", "txtSuccess1", -1, {kKept, kKept, kKept, "100", "100", "100", "100"}},
    // Values at Risk: a loss shown at three significant digits, as the file gives it back, the
    // user told where the file cannot keep it as typed; a probability from 0 to 100.
    {"tab24", "cboDamage", -1, {kKept, kKept, kKept, kKept, "told:100,000,000,000", "120", kKept}},
    {"tab24", "cboProbability", -1, {kKept, kKept, kKept, kKept, kKept, kKept, kKept}},
    // Values Protected: a level from 0 to 100.
    {"tab54", "cboProbability", -1, {kKept, kKept, kKept, kKept, kKept, kKept, kKept}},
    // Prioritize: held within 0 ... 10; a cell takes four characters.
    {"tab34", "Grid1", 1, {kKept, kKept, kKept, "10", "10", "10", "10"}},
    // FMU Portions: 0 ... 9999 in four characters.
    {"tab45", "grdFMUs", 1, {kKept, kKept, kKept, kKept, "9999", "120", "1800"}},
    // Objective Ratings: held within 0 ... 10.
    {"tab53", "Grid1", 3, {kKept, kKept, kKept, "10", "10", "10", "10"}},
    // NVC Table and Suppression Resource List, which judged whole texts before.
    {"tab14", "grdNVC", 1, {kKept, kKept, kKept, kKept, kKept, "120", kKept}},
    {"tab15", "grdMasterList", 4, {kKept, kKept, kKept, kKept, "99999999999.00", "120.00", kKept}},
};

class TypedNumbers : public MainWindowFixture {
protected:
    QWidget* ShowWorksheet(const QString& id)
    {
        const shell::WorksheetInfo* info = shell::FindWorksheet(id);
        if (!info)
            return nullptr;
        window->sectionItem(info->section)->trigger();
        window->tabItem(info->worksheet)->trigger();
        return worksheets::gCurrentWorksheetID == id ? shell::CurrentWorksheetForm() : nullptr;
    }

    // Leaves the worksheet for its section's introduction, which stores it.
    void Leave() { window->tabItem(1)->trigger(); }

    // The box a user types into: a combo box's own.
    template <class Field> static QLineEdit* Box(QWidget* form, const Field& f)
    {
        QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(f.name));
        if (auto* combo = qobject_cast<QComboBox*>(w))
            return combo->lineEdit();
        return qobject_cast<QLineEdit*>(w);
    }

    // The first row of the grid whose cell in the column takes an edit; 0 when none.
    static int EditableRow(grid::Grid* g, int col)
    {
        for (int row = g->fixedRows(); row < g->rows(); ++row) {
            g->setCurrentCell(row, col);
            g->editCell();
            if (g->isEditing()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
                return row;
            }
        }
        return 0;
    }

    // Shows the worksheet with the field's object chosen: on the Outcomes worksheet the first
    // alternative's Target, elsewhere the object the worksheet opens on.
    template <class Field> QWidget* Open(const Field& f)
    {
        QWidget* form = ShowWorksheet(QString::fromLatin1(f.id));
        if (form && QLatin1String(f.id) == QLatin1String("tab43"))
            form->findChild<grid::Grid*>(QStringLiteral("grdOutcomes"))->setRow(2);
        return form;
    }

    template <class Field> QString Shown(QWidget* form, const Field& f, int row)
    {
        if (f.col < 0)
            return Box(form, f)->text();
        return form->findChild<grid::Grid*>(QString::fromLatin1(f.name))->text(row, f.col);
    }

    // Brings the value into the field and ends the typing: Tab out of a box, Enter in a cell.
    static void Enter(QWidget* target, const Input& input, Qt::Key finishKey)
    {
        target->setFocus(Qt::TabFocusReason);
        QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        if (input.entry == Entry::Typed) {
            QTest::keyClicks(target, input.text);
        } else {
            QApplication::clipboard()->setText(input.text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        QTest::keyClick(QApplication::focusWidget(), finishKey);
    }

    // Opens the field's worksheet and an edit of its cell or box, its text selected; the row of
    // its cell (0 for a box) goes to row. The box or cell editor, null when there is none.
    template <class Field> QWidget* StartEdit(const Field& f, QWidget*& form, int& row, QString& before)
    {
        form = Open(f);
        if (!form)
            return nullptr;
        row = 0;
        QWidget* target = nullptr;
        if (f.col < 0) {
            target = Box(form, f);
            if (target)
                before = Shown(form, f, row);
        } else {
            auto* g = form->findChild<grid::Grid*>(QString::fromLatin1(f.name));
            row = g ? EditableRow(g, f.col) : 0;
            if (row == 0)
                return nullptr;
            before = Shown(form, f, row);
            g->setCurrentCell(row, f.col);
            g->editCell();
            target = g->editor();
        }
        if (target) {
            target->setFocus(Qt::TabFocusReason);
            QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
        }
        return target;
    }
    // Ends the typing as a user does: Tab out of a box, Enter in a cell.
    template <class Field> static void EndEdit(const Field& f)
    {
        QTest::keyClick(QApplication::focusWidget(), f.col < 0 ? Qt::Key_Tab : Qt::Key_Return);
    }
};

TEST_F(TypedNumbers, EveryNumberBoxAndCellFollowsTheOneRule)
{
    for (const NumberField& f : kFields) {
        for (size_t i = 0; i < kInputs.size(); ++i) {
            const Input& input = kInputs[i];
            SCOPED_TRACE(QStringLiteral("%1 %2, %3").arg(f.id, f.name, input.name).toStdString());
            QWidget* form = Open(f);
            ASSERT_NE(form, nullptr);
            int row = 0;
            if (f.col >= 0) {
                auto* g = form->findChild<grid::Grid*>(QString::fromLatin1(f.name));
                ASSERT_NE(g, nullptr);
                row = EditableRow(g, f.col);
                ASSERT_GT(row, 0);
            } else {
                ASSERT_NE(Box(form, f), nullptr);
            }
            const QString before = Shown(form, f, row);
            prompter.clear();
            if (f.col < 0) {
                Enter(Box(form, f), input, Qt::Key_Tab);
            } else {
                auto* g = form->findChild<grid::Grid*>(QString::fromLatin1(f.name));
                g->setCurrentCell(row, f.col);
                g->editCell();
                ASSERT_TRUE(g->isEditing());
                Enter(QApplication::focusWidget(), input, Qt::Key_Return);
            }
            const bool refused = QLatin1String(f.shown[i]) == QLatin1String(kKept);
            QString shown = QString::fromUtf8(f.shown[i]);
            const bool told = shown.startsWith(kTold);
            if (told)
                shown.remove(0, kTold.size());
            if (refused || told) {
                ASSERT_EQ(prompter.messages().size(), 1);
                EXPECT_EQ(prompter.messages()[0].icon, told ? ui::Icon::Information : ui::Icon::Warning);
            } else {
                EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
            }
            Leave();
            form = Open(f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(Shown(form, f, row), refused ? before : shown);
            Leave();
        }
    }
}

// Typing keys a field drops: the note beside the box or cell says at once what goes in, and what
// the field ends with is what it shows as the typing ends and when it is shown again.
const std::array<const char*, 3> kTypedKeys{"12.5", "-5", "1e9"};

struct KeyField {
    const char* id;
    const char* name;
    int col;
    const char* note;                                // the note when a key is dropped
    std::array<bool, kTypedKeys.size()> dropped;     // whether a key of each text is dropped
    std::array<const char*, kTypedKeys.size()> shown;
};

const char* const kOnlyDigits = "Only digits can be typed here.";

const KeyField kKeyFields[] = {
    {"tab43", "txtSize", -1, "Only digits and commas can be typed here.", {true, true, true}, {"125", "5", "19"}},
    {"tab43", "txtContain", -1, kOnlyDigits, {true, true, true}, {"125", "5", "19"}},
    {"tab43", "txtControl", -1, kOnlyDigits, {true, true, true}, {"125", "5", "19"}},
    // Probabilities take a point and a sign: a fraction is kept whole, a number held within 0 ... 100.
    {"tab44", "txtSuccess1", -1, "Only digits, a decimal point and a minus sign can be typed here.",
     {false, false, true}, {"12", "0", "19"}},
    // Prioritize and Objective Ratings hold their numbers within 0 ... 10.
    {"tab34", "Grid1", 1, kOnlyDigits, {true, true, true}, {"10", "5", "10"}},
    {"tab45", "grdFMUs", 1, kOnlyDigits, {true, true, true}, {"125", "5", "19"}},
    {"tab53", "Grid1", 3, "Only digits and a decimal point can be typed here.", {false, true, true}, {"10", "5", "10"}},
};

TEST_F(TypedNumbers, AKeyTheFieldDropsIsNotedAtOnce)
{
    for (const KeyField& f : kKeyFields) {
        for (size_t i = 0; i < kTypedKeys.size(); ++i) {
            SCOPED_TRACE(QStringLiteral("%1 %2, %3").arg(f.id, f.name, kTypedKeys[i]).toStdString());
            QWidget* form = nullptr;
            int row = 0;
            QString before;
            QWidget* target = StartEdit(f, form, row, before);
            ASSERT_NE(target, nullptr);
            prompter.clear();
            testsupport::HideNote();
            QTest::keyClicks(target, QString::fromLatin1(kTypedKeys[i]));
            EXPECT_EQ(testsupport::ShownNote(), f.dropped[i] ? QString::fromUtf8(f.note) : QString());
            EndEdit(f);
            EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
            EXPECT_EQ(Shown(form, f, row), QString::fromUtf8(f.shown[i]));
            Leave();
            form = Open(f);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(Shown(form, f, row), QString::fromUtf8(f.shown[i]));
            Leave();
        }
    }
}

// A field whose message asks for a whole number from 0 to 100 refuses any other number with that
// message, typed or pasted; a field that rounds or holds its number shows, as the typing ends,
// what it keeps.
struct RuleCase {
    const char* id;
    const char* name;
    int col;
    Input input;
    const char* message;   // "" none; %1 the value before, as the field shows it
    const char* shown;     // as the typing ends and when shown again; kKept: the value before
};

const RuleCase kRuleCases[] = {
    {"tab54", "cboProbability", -1, {"150", QStringLiteral("150"), Entry::Typed},
     "The protection level must be a whole number from 0 to 100; \"150\" is not.\r\nThe level stays %1.", kKept},
    {"tab54", "cboProbability", -1, {"12.5", QStringLiteral("12.5"), Entry::Typed},
     "The protection level must be a whole number from 0 to 100; \"12.5\" is not.\r\nThe level stays %1.", kKept},
    {"tab54", "cboProbability", -1, {"12.5 pasted", QStringLiteral("12.5"), Entry::Pasted},
     "The protection level must be a whole number from 0 to 100; \"12.5\" is not.\r\nThe level stays %1.", kKept},
    {"tab24", "cboProbability", -1, {"12.5", QStringLiteral("12.5"), Entry::Typed}, "", "12"},
    {"tab24", "cboProbability", -1, {"150", QStringLiteral("150"), Entry::Typed},
     "The probability of loss cannot be more than 100.\r\nThe probability stays %1.", kKept},
    {"tab43", "txtContain", -1, {"12.5 pasted", QStringLiteral("12.5"), Entry::Pasted}, "", "12"},
    {"tab45", "grdFMUs", 1, {"12.5 pasted", QStringLiteral("12.5"), Entry::Pasted}, "", "12"},
};

TEST_F(TypedNumbers, ANumberOutsideTheFieldsRuleGetsItsMessageOrShowsWhatIsKept)
{
    for (const RuleCase& c : kRuleCases) {
        SCOPED_TRACE(QStringLiteral("%1 %2, %3").arg(c.id, c.name, c.input.name).toStdString());
        QWidget* form = nullptr;
        int row = 0;
        QString before;
        QWidget* target = StartEdit(c, form, row, before);
        ASSERT_NE(target, nullptr);
        prompter.clear();
        if (c.input.entry == Entry::Typed) {
            QTest::keyClicks(target, c.input.text);
        } else {
            QApplication::clipboard()->setText(c.input.text);
            QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
        }
        EndEdit(c);
        const bool refused = QLatin1String(c.shown) == QLatin1String(kKept);
        const QString shown = refused ? before : QString::fromUtf8(c.shown);
        if (*c.message) {
            ASSERT_EQ(prompter.messages().size(), 1);
            EXPECT_EQ(prompter.messages()[0].text, QString::fromUtf8(c.message).arg(before));
        } else {
            EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
        }
        EXPECT_EQ(Shown(form, c, row), shown);
        Leave();
        form = Open(c);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(Shown(form, c, row), shown);
        Leave();
    }
}

// Every amount kept as a Single takes a typed or pasted amount as the Single nearest to it: without
// a word where the field shows what was typed, with a note where it would show otherwise (and the
// field then shows what is kept); only an amount past the field's range, or whose nearest Single
// reads back past it, is refused, and the amount before stays. Resource rates, kept to the cent,
// take every amount as typed. Each field takes 5,000, then the amount pasted; the typing ends, the
// worksheet is left (which stores it), the file read, and the field shown again.
const std::array<const char*, 4> kAmounts{"524,288.01", "987,654.32", "16,777,217", "99,999,999.99"};

struct AmountEnd {
    QString said;        // "": nothing
    QString shown;       // as the field is shown again; kKept: refused, the amount before stays
    double stored = 0;   // what the file holds
    bool fits = true;    // whether the cell's editor takes the amount whole
};
const AmountEnd kNoFit{{}, {}, 0, false};

struct AmountField {
    const char* id;       // the worksheet
    const char* opener;   // the button that opens the field's dialog; nullptr: on the worksheet
    const char* name;     // the box or grid
    int col;              // the grid's column; -1 for a box
    bool plain;           // pasted without thousands separators, as a short cell takes an amount
    const char* largest;  // the field's largest amount, and one past it
    const char* past;
    const char* stored;   // the query of the amount the file holds, ? the key of the object edited
    int (*key)(QWidget* form, int row);
    std::array<AmountEnd, 6> ends;   // the four amounts, the largest, the one past it
};

int FirstOutcome(QWidget* form, int)
{
    return form->findChild<grid::Grid*>(QStringLiteral("grdOutcomes"))->rowObject<model::c53Outcome>(1)->ItemKey();
}
int FirstFMU(QWidget*, int) { return model::FMUListEntries().value(0).Key; }
int ShownItem(QWidget* form, int) { return dynamic_cast<worksheets::frm24ValuesAtRisk&>(*form).current()->ItemKey(); }
int RowType(QWidget* form, int row)
{
    return form->findChild<grid::Grid*>(QStringLiteral("grdMasterList"))->rowObject<model::c38SRType>(row)->ItemKey();
}

// A field of whole dollars to 999,999,999,999 (what: "The estimated cost"), whose refusal says
// "The amount stays ..." (stays: "amount").
std::array<AmountEnd, 6> WholeDollarEnds(const QString& what, const QString& stays)
{
    const QString stay = QStringLiteral("\r\nThe ") + stays + QStringLiteral(" stays 5,000.");
    return {{
        {"", "524,288", 524288},
        {"", "987,654", 987654.3125},
        {what + " of 16,777,217 cannot be kept exactly: it is kept as 16,777,216.", "16,777,216", 16777216},
        {"", "100,000,000", 1e8},
        {what + " of 999,999,999,999 cannot be kept exactly; the nearest amount that can is 999,999,900,000." + stay,
         kKept, 5000},
        {what + " cannot be more than 999,999,999,999 dollars." + stay, kKept, 5000},
    }};
}

const char* const kFireSizePast = "The fire size must be a number from 0 to 999,999,999 acres.";
const char* const kFireSizeTop =
    "The fire size of 999,999,999 cannot be kept exactly; the nearest amount that can is 999,999,940.\r\n"
    "The fire size stays 5,000.";
const char* const kCostPast = "The cost per acre must be a number from 0 to 9,999,999 dollars.";
const char* const kNVCRange = "The value per acre must be a number from -9,999,999 to 9,999,999.";
const char* const kSizesStored = "SELECT TopSize FROM SuppressionPerAcreCost WHERE FMZKey = ? AND Sequence = 1";
const char* const kCostsStored = "SELECT Cost FROM SuppressionPerAcreCost WHERE FMZKey = ? AND Sequence = 1";
// The size classes' To takes 9 characters, their cost 7: 99999999.99 is typed no further than
// "99999999.", a cost of 524288.01 no further than "524288.", and one past the largest only as
// 1e9 and 1e7.
const std::array<AmountEnd, 6> kSizeEnds{{
    {"The fire size of 524,288.01 cannot be kept exactly: it is kept as 524,288.", "524,288.00", 524288},
    {"The fire size of 987,654.32 cannot be kept exactly: it is kept as 987,654.30.", "987,654.30", 987654.3125},
    {"The fire size of 16,777,217 cannot be kept exactly: it is kept as 16,777,216.", "16,777,216.00", 16777216},
    kNoFit,
    {kFireSizeTop, kKept, 5000},
    {kFireSizePast, kKept, 5000},
}};
const std::array<AmountEnd, 6> kCostEnds{{
    kNoFit,
    kNoFit,
    kNoFit,
    kNoFit,
    {"", "$9,999,999", 9999999},
    {kCostPast, kKept, 5000},
}};

const AmountField kAmountFields[] = {
    // Costs: the typed estimate, in whole dollars.
    {"tab56", nullptr, "txtAdjustedCost", -1, false, "999,999,999,999", "1,000,000,000,000",
     "SELECT AdjustedCost FROM Outcomes WHERE ItemKey = ?", FirstOutcome, WholeDollarEnds("The estimated cost", "amount")},
    // Its daily rates, in whole dollars.
    {"tab56", "cmdDaily", "txtControl", -1, false, "999,999,999,999", "1,000,000,000,000",
     "SELECT DailyControlCost FROM Outcomes WHERE ItemKey = ?", FirstOutcome, WholeDollarEnds("The daily cost", "rate")},
    // Its cost by fire size, and the Cost / Acre worksheet's table.
    {"tab56", "cmdSize", "grdCosts", 1, true, "999999999", "1e9", kSizesStored, FirstFMU, kSizeEnds},
    {"tab56", "cmdSize", "grdCosts", 2, true, "9999999", "1e7", kCostsStored, FirstFMU, kCostEnds},
    {"tab16", nullptr, "grdCosts", 1, true, "999999999", "1e9", kSizesStored, FirstFMU, kSizeEnds},
    {"tab16", nullptr, "grdCosts", 2, true, "9999999", "1e7", kCostsStored, FirstFMU, kCostEnds},
    // NVC values, in cents.
    {"tab14", nullptr, "grdNVC", 1, false, "9,999,999", "10,000,000",
     "SELECT FIL1 FROM NVCPerAcre WHERE FMZKey = ? AND ResourceNumber = 1", FirstFMU,
     {{{"The value per acre of 524,288.01 cannot be kept exactly: it is kept as 524,288.", "524288.00", 524288},
       {"The value per acre of 987,654.32 cannot be kept exactly: it is kept as 987,654.30.", "987654.30", 987654.3125},
       {kNVCRange, kKept, 5000},
       {kNVCRange, kKept, 5000},
       {"", "9999999.00", 9999999},
       {kNVCRange, kKept, 5000}}}},
    // Values at Risk: a loss shown and counted at three significant digits.
    {"tab24", nullptr, "cboDamage", -1, false, "999,999,999,999", "1,000,000,000,000",
     "SELECT PotentialLoss FROM ValuesAtRisk WHERE ItemKey = ?", ShownItem,
     {{{"", "524,000", 524288},
       {"", "988,000", 987654.3125},
       {"The expected loss of 16,777,217 cannot be kept exactly: it is kept as 16,777,216, shown and counted as "
        "16,800,000.",
        "16,800,000", 16777216},
       {"", "100,000,000", 1e8},
       {"The expected loss of 999,999,999,999 cannot be kept exactly; the nearest amount that can is "
        "999,999,900,000.\r\nThe amount stays 5,000.",
        kKept, 5000},
       {"The expected loss cannot be more than 999,999,999,999 dollars.\r\nThe amount stays 5,000.", kKept, 5000}}}},
    // Resource rates: Currency, kept to the cent as typed.
    {"tab15", nullptr, "grdMasterList", 4, false, "99,999,999,999.99", "100,000,000,000",
     "SELECT UnitCost FROM SRTypes WHERE ItemKey = ?", RowType,
     {{{"", "$524,288.01", 524288.01},
       {"", "$987,654.32", 987654.32},
       {"", "$16,777,217.00", 16777217},
       {"", "$99,999,999.99", 99999999.99},
       {"", "$99,999,999,999.99", 99999999999.99},
       {"The cost must be an amount from 0 to 99,999,999,999.99 dollars.", kKept, 5000}}}},
};

class TypedAmounts : public TypedNumbers {
protected:
    // Runs work on the field's worksheet, or on its dialog while that is up.
    void Within(const AmountField& f, const std::function<void(QWidget*)>& work)
    {
        QWidget* form = ShowWorksheet(QString::fromLatin1(f.id));
        ASSERT_NE(form, nullptr);
        // A dialog closed leaves no window active.
        QApplication::setActiveWindow(window.get());
        if (!f.opener) {
            work(form);
            return;
        }
        auto* opener = form->findChild<QAbstractButton*>(QString::fromLatin1(f.opener));
        ASSERT_NE(opener, nullptr);
        testsupport::WithDialog<worksheets::ModalDialog>(opener, [&](worksheets::ModalDialog& d) {
            QApplication::setActiveWindow(&d);
            work(&d);
        });
    }
    static grid::Grid* Grid(QWidget* form, const AmountField& f)
    {
        return form->findChild<grid::Grid*>(QString::fromLatin1(f.name));
    }
    // What the user sees in the field: the box's text, the cell as its column shows it.
    static QString Seen(QWidget* form, const AmountField& f, int row)
    {
        return f.col < 0 ? Box(form, f)->text() : Grid(form, f)->displayText(row, f.col);
    }
    // Pastes the text into the field and ends the typing.
    static void Put(QWidget* form, const AmountField& f, int row, const QString& text)
    {
        const Input input{"", text, Entry::Pasted};
        if (f.col < 0) {
            Enter(Box(form, f), input, Qt::Key_Tab);
            return;
        }
        grid::Grid* g = Grid(form, f);
        g->setCurrentCell(row, f.col);
        g->editCell();
        ASSERT_TRUE(g->isEditing());
        Enter(QApplication::focusWidget(), input, Qt::Key_Return);
    }
    double Stored(const AmountField& f, int key)
    {
        auto rs = core::gDatabase()->OpenRecordset(QString::fromLatin1(f.stored), {key});
        return rs->Eof() ? -1 : rs->Field(0).toDouble();
    }
};

TEST_F(TypedAmounts, EveryAmountFieldTakesTheNearestAmountItKeepsAndSaysSoWhereItShowsOtherwise)
{
    for (const AmountField& f : kAmountFields) {
        for (size_t i = 0; i < f.ends.size(); ++i) {
            const AmountEnd& end = f.ends[i];
            if (!end.fits)
                continue;
            QString amount = QString::fromLatin1(i < kAmounts.size() ? kAmounts[i] : i == 4 ? f.largest : f.past);
            if (f.plain)
                amount.remove(QLatin1Char(','));
            SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4, %5")
                             .arg(f.id, f.opener ? f.opener : "", f.name)
                             .arg(f.col)
                             .arg(amount)
                             .toStdString());
            int row = 0;
            int key = 0;
            QString before;
            Within(f, [&](QWidget* form) {
                row = f.col < 0 ? 0 : EditableRow(Grid(form, f), f.col);
                key = f.key(form, row);
                Put(form, f, row, f.plain ? QStringLiteral("5000") : QStringLiteral("5,000"));
                before = Seen(form, f, row);
                prompter.clear();
                Put(form, f, row, amount);
                const bool refused = end.shown == QLatin1String(kKept);
                if (!end.said.isEmpty()) {
                    ASSERT_EQ(prompter.messages().size(), 1);
                    EXPECT_EQ(prompter.messages()[0].text.toStdString(), end.said.toStdString());
                    EXPECT_EQ(prompter.messages()[0].icon, refused ? ui::Icon::Warning : ui::Icon::Information);
                } else {
                    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.messages().value(0).text.toStdString();
                }
                // As the typing ends: what was entered where nothing is said, else what is kept.
                const QString seen = Seen(form, f, row);
                if (refused)
                    EXPECT_EQ(seen.toStdString(), before.toStdString());
                else if (!end.said.isEmpty() || f.col >= 0)
                    EXPECT_EQ(seen.toStdString(), end.shown.toStdString());
                else
                    EXPECT_TRUE(seen == amount || seen == end.shown) << seen.toStdString();
            });
            Leave();
            EXPECT_DOUBLE_EQ(Stored(f, key), end.stored);
            Within(f, [&](QWidget* form) {
                EXPECT_EQ(Seen(form, f, row).toStdString(),
                          (end.shown == QLatin1String(kKept) ? before : end.shown).toStdString());
            });
            Leave();
        }
    }
}

} // namespace
