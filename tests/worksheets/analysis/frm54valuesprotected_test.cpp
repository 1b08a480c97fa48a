#include "worksheets/analysis/frm54valuesprotected.h"

#include "analysisfixture.h"
#include "model/c36threateneditem.h"
#include "model/c51alternative.h"
#include "model/c53outcome.h"
#include "model/g36threateneditems.h"
#include "model/g51alternatives.h"
#include "platform/grid/griddelegate.h"
#include "platform/ui/screen.h"
#include "support/placedarea.h"
#include "support/placedform.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolTip>

#include <optional>

#include <memory>

using worksheets::frm54ValuesProtected;

namespace {

constexpr int kLevel = 2;
constexpr int kProtected = 3;

class ValuesProtectedTest : public AnalysisFixture {
protected:
    void SetUp() override
    {
        AnalysisFixture::SetUp();
        build(testsupport::kSmallAnalysis);
        // The first value at risk is worth 4,700 at a certain loss.
        auto item = model::GetThreatenedItems().Items().first();
        item->SetPotentialLoss(4700);
        item->SetProbabilityLabel(QStringLiteral("100"));
        item->SaveChanges();
        testsupport::ClearModelCaches();
    }
    void TearDown() override
    {
        form.reset();
        AnalysisFixture::TearDown();
    }

    frm54ValuesProtected& open()
    {
        form = testsupport::NewForm<frm54ValuesProtected>();
        showForm(*form);
        form->Setup();
        QApplication::processEvents();
        return *form;
    }
    void leave()
    {
        form->SaveChanges();
        form.reset();
        testsupport::ClearModelCaches();
    }
    grid::Grid& outcomes() { return *form->grdOutcomes(); }
    grid::Grid& items() { return *form->grdItems(); }

    // Replaces the level's text as the user would, keys and all.
    void typeLevel(const QString& text)
    {
        QLineEdit* edit = form->cboProbability()->lineEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // (level, note) stored for an outcome row and an item row; nothing when there is no row.
    std::optional<std::pair<int, QString>> stored(int outcomeRow, int itemRow)
    {
        auto rs = db().OpenTable("ValuesProtected");
        rs->Seek(outcomes().rowObject<model::c53Outcome>(outcomeRow)->ItemKey(),
                 items().rowObject<model::c36ThreatenedItem>(itemRow)->ItemKey());
        if (rs->NoMatch())
            return std::nullopt;
        return std::make_pair(rs->Field("Protection").toInt(), rs->Field("Description").toString());
    }
    bool levelHasFocus() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && (f == form->cboProbability() || f == form->cboProbability()->lineEdit());
    }

    std::unique_ptr<frm54ValuesProtected> form;
};

TEST_F(ValuesProtectedTest, MostlyOnFourThousandSevenHundredProtectsThreeThousandFiveHundredTwenty)
{
    open();
    ASSERT_EQ(items().rows(), 6);
    EXPECT_EQ(items().row(), 1);
    EXPECT_EQ(form->pnlName()->text(), "Value at risk 1");
    EXPECT_EQ(form->pnlPotentialLoss()->text(), "4,700");
    EXPECT_EQ(form->pnlOutcome()->text(), "A. Strategy 1 - Target");
    EXPECT_TRUE(levelHasFocus());

    typeLevel("Mostly (75%)");
    EXPECT_EQ(items().text(1, kLevel), "75");
    EXPECT_EQ(items().text(1, kProtected), "3,520");
    EXPECT_EQ(form->pnlProtected()->text(), "3,520");
    // The total of A's Target to two significant digits; the outcome row follows. The builder
    // rated its other values at risk: the second, 38,012.5 at 25%, partly (50%): 4,750; the
    // third, 75,025 at 50%, mostly (75%): 28,100; the fourth not at all; the fifth, 149,050 at
    // 95%, 40%: 56,600 (each to three digits). 3,520 + 4,750 + 28,100 + 56,600 = 92,970.
    EXPECT_EQ(form->pnlTotal()->text(), "$93,000");
    EXPECT_EQ(outcomes().text(1, kProtected), "$93,000");
    keep(*form, "tab54.png");

    leave();
    open();
    EXPECT_EQ(form->cboProbability()->currentText(), "Mostly (75%)");
    EXPECT_EQ(stored(1, 1)->first, 75);
}

// The totals caption and the outcome and item names of the details break into lines rather
// than being cut.
TEST_F(ValuesProtectedTest, CaptionAndNamesShowWholeInTheWorksheetAreaOfThePlacedWindow)
{
    open();
    testsupport::PlacedWorksheetArea placed(*form);
    ASSERT_EQ(form->pnlOutcome()->text(), "A. Strategy 1 - Target");
    for (QLabel* label : {form->findChild<QLabel*>(QStringLiteral("pnlLabel")), form->pnlOutcome(), form->pnlName()}) {
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->objectName().toStdString());
        const QRect room = label->contentsRect();
        const QRect needed = label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap,
                                                               label->text());
        EXPECT_LE(needed.width(), room.width());
        EXPECT_LE(needed.height(), room.height());
    }
    keep(placed.host(), "tab54_placed.png");
}

// The outcome's name was its first 32 characters, cut without a sign at any window size. It is
// now the whole name where the panel holds it, and otherwise cut with an ellipsis and told whole
// in the tooltip.
TEST_F(ValuesProtectedTest, ALongOutcomeNameIsWholeWhereItFitsAndInItsTooltipWhereItIsCut)
{
    const QString heading = QStringLiteral("Direct attack on the west flank with hand crews");
    auto alternative = model::GetAlternatives().At(0);
    alternative->SetHeading(heading);
    alternative->SaveChanges();
    testsupport::ClearModelCaches();
    open();
    const QString whole = QStringLiteral("A. Direct attack on the west flank with hand crews - Target");
    QLabel* name = form->pnlOutcome();
    EXPECT_EQ(name->text(), whole);

    form->resize(1600, 700);   // room beside the caption for the whole name
    QApplication::processEvents();
    ASSERT_GE(name->contentsRect().width(), name->fontMetrics().horizontalAdvance(whole) + 10);
    EXPECT_EQ(name->toolTip(), QString());

    testsupport::PlacedWorksheetArea placed(*form);
    ASSERT_LT(name->contentsRect().width(), name->fontMetrics().horizontalAdvance(whole));
    EXPECT_EQ(name->text(), whole);
    EXPECT_EQ(name->toolTip(), whole);
    keep(placed.host(), "tab54_longname_placed.png");
}

// Names of 150 characters, in the worksheet area of the placed window and maximized: the item
// names have their 2,700 twips at least beside the three figure columns, all four in view, where
// the names were cut to six characters ("Histor...ding ..."); and every name cut to its cell,
// item or outcome, shows one ellipsis between its beginning and end ("A. Direct atta...toward
// Mesa E..." showed two), the whole name in its tooltip.
TEST_F(ValuesProtectedTest, LongNamesHaveTheirWidthAndOneEllipsisEachAtBothSizes)
{
    testsupport::LengthenEntries();
    testsupport::ClearModelCaches();
    open();
    const auto tooltipAt = [](grid::Grid& g, int row, int col) {
        QToolTip::hideText();
        const QPoint point = g.visualRect(g.model()->index(row, col)).center();
        QHelpEvent help(QEvent::ToolTip, point, g.viewport()->mapToGlobal(point));
        QApplication::sendEvent(g.viewport(), &help);
        const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
        QToolTip::hideText();
        return text;
    };
    const auto check = [&](const char* size) {
        SCOPED_TRACE(size);
        QApplication::processEvents();
        ASSERT_GT(items().rows(), 1);
        EXPECT_GE(items().columnWidth(0), ui::TwipsToPixels(2700));
        int width = 0;
        for (int c = 0; c < items().cols(); ++c)
            width += items().columnWidth(c);
        EXPECT_LE(width, items().viewport()->width()) << "every column in view";
        // ... and the grid in view: inside its frame, the frame inside the form and beside the details.
        const auto inForm = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
        QWidget* frame = items().parentWidget();
        EXPECT_TRUE(frame->rect().contains(items().geometry())) << frame->width() << "x" << frame->height() << " holds " << items().geometry().x() << "," << items().geometry().y() << " " << items().width() << "x" << items().height();
        EXPECT_TRUE(form->rect().contains(inForm(frame)));
        EXPECT_FALSE(inForm(frame).intersects(inForm(form->findChild<QWidget*>(QStringLiteral("pnlDetails")))));
        for (grid::Grid* g : {&items(), &outcomes()}) {
            const QFontMetrics metrics(g->font());
            for (int r = 1; r < g->rows(); ++r) {
                const QString name = g->displayText(r, 0);
                const QRect cell = g->visualRect(g->model()->index(r, 0));
                const QString shown = grid::ElidedLines(metrics, grid::LayOutCellText(metrics, cell, name, false).rect, name);
                SCOPED_TRACE(shown.toStdString());
                if (shown == name)
                    continue;
                EXPECT_EQ(shown.count(QChar(0x2026)), 1);
                EXPECT_EQ(tooltipAt(*g, r, 0), name);
            }
        }
    };
    {
        testsupport::PlacedWorksheetArea placed(*form);
        check("placed");
        keep(placed.host(), "tab54_longnames_placed.png");
    }
    form->resize(1264, 900);
    form->show();
    check("maximized");
    keep(*form, "tab54_longnames_maximized.png");
}

// "A. Direct attack with h…ws and engines - Target" in the maximized window while half the form
// stood empty beside the outcomes and values at risk, which showed every name whole in less than
// their share: the details take what the lists leave unused, as much as the longest outcome's
// name needs. Where no name is cut, or the lists need their share, the width is shared as laid out.
TEST_F(ValuesProtectedTest, TheDetailsTakeTheRoomTheListsLeaveWhereAnOutcomeNameIsCut)
{
    const QString headings[] = {"Direct attack with hand crews and engines", "Indirect attack from the ridge roads",
                                "Confine within the natural barriers", "Monitor and protect the homes"};
    const auto share = [this] {
        QWidget* details = form->pnlDetails();
        const int lists = form->grdOutcomes()->parentWidget()->width();
        return double(lists) / (lists + details->width());
    };
    const auto nameWhole = [this] {
        QLabel* name = form->pnlOutcome();
        return name->toolTip().isEmpty() && name->text().endsWith(QLatin1String(" - Target"));
    };
    // The shares as laid out, where the names fit.
    open();
    double laidOut[2];
    {
        testsupport::PlacedWorksheetArea placed(*form);
        EXPECT_TRUE(nameWhole()) << form->pnlOutcome()->text().toStdString();
        laidOut[0] = share();
    }
    form->resize(1260, 938);   // the worksheet area of the maximized window
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(nameWhole()) << form->pnlOutcome()->text().toStdString();
    laidOut[1] = share();

    form.reset();
    auto& alternatives = model::GetAlternatives();
    for (int i = 0; i < alternatives.Count() && i < int(std::size(headings)); ++i) {
        alternatives.At(i)->SetHeading(headings[i]);
        alternatives.At(i)->SaveChanges();
    }
    testsupport::ClearModelCaches();
    open();
    {
        testsupport::PlacedWorksheetArea placed(*form);
        EXPECT_FALSE(nameWhole());
        EXPECT_EQ(share(), laidOut[0]) << "the lists need their share in the placed window";
    }
    form->resize(1260, 938);
    form->show();
    for (int row = 1; row < outcomes().rows(); ++row) {
        if (!outcomes().rowObject<model::c53Outcome>(row))
            continue;
        outcomes().setRow(row);
        QApplication::processEvents();
        QLabel* name = form->pnlOutcome();
        SCOPED_TRACE(name->text().toStdString());
        EXPECT_TRUE(name->toolTip().isEmpty()) << "the name whole beside its caption";
        for (grid::Grid* g : {&outcomes(), &items()})
            EXPECT_GE(g->columnWidth(g->nameCol()), ui::TwipsToPixels(g->nameColNeed())) << "the lists' names whole";
    }
    EXPECT_LT(share(), laidOut[1]);
    keep(*form, "tab54_strategies_maximized.png");
}

TEST_F(ValuesProtectedTest, LevelsStayWithinZeroAndAHundredHoweverTyped)
{
    open();
    struct Case {
        const char* typed;
        int level;
        const char* shownAfter;
        bool refused;   // no level: refused when the typing ends, the level before stays
    };
    // A level is a whole number from 0 to 100, as its message says: any other number is refused.
    const Case cases[] = {
        {"60", 60, "60", false},            {"150", 60, "60", true},               {"-20", 60, "60", true},
        {"12.5", 60, "60", true},           {"100", 100, "Yes (100%)", false},     {"75", 75, "Mostly (75%)", false},
        {"250 percent", 75, "Mostly (75%)", true}, {"abc", 75, "Mostly (75%)", true},
        {"Partly (50%)", 50, "Partly (50%)", false},
    };
    for (const Case& c : cases) {
        prompter.clear();
        typeLevel(c.typed);
        key(Qt::Key_Return);
        EXPECT_EQ(items().text(1, kLevel), QString::number(c.level)) << c.typed;
        EXPECT_EQ(form->cboProbability()->currentText(), c.shownAfter) << c.typed;
        EXPECT_EQ(prompter.messages().size(), c.refused ? 1 : 0) << c.typed;
    }
    // Left while typed, too.
    prompter.clear();
    typeLevel("400");
    leave();
    EXPECT_EQ(prompter.messages().size(), 1);
    open();
    EXPECT_EQ(form->cboProbability()->currentText(), "Partly (50%)");
}

TEST_F(ValuesProtectedTest, KeysMoveThroughItemsAndOutcomesSavingLevelAndNote)
{
    open();
    typeLevel("Partly (50%)");
    form->txtNotes()->setFocus();
    type("Outside the perimeter on day 2");

    // Down in the item grid shows the next item and stores the one left.
    items().setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(items().row(), 2);
    EXPECT_EQ(form->pnlName()->text(), "Value at risk 2");
    EXPECT_EQ(form->txtNotes()->toPlainText(), "");
    ASSERT_TRUE(stored(1, 1));
    EXPECT_EQ(*stored(1, 1), std::make_pair(50, QString("Outside the perimeter on day 2")));
    EXPECT_EQ(QApplication::focusWidget(), &items());

    // Down in the outcome grid stores the level and shows the same item under the next outcome.
    typeLevel("Slightly (25%)");
    outcomes().setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(stored(1, 2)->first, 25);
    EXPECT_EQ(form->currentOutcome(), outcomes().rowObject<model::c53Outcome>(2));
    EXPECT_EQ(form->pnlName()->text(), "Value at risk 2");
    EXPECT_EQ(form->pnlOutcome()->text(), "A. Strategy 1 - Fallback");
    for (int r = 1; r < items().rows(); ++r) {
        const auto s = stored(2, r);
        EXPECT_EQ(items().value(r, kLevel), s ? s->first : 0) << r;
    }

    // Back on the first outcome and item, the note comes back.
    key(Qt::Key_Up);
    click(items(), 1, 0);
    EXPECT_EQ(form->txtNotes()->toPlainText(), "Outside the perimeter on day 2");
    EXPECT_EQ(form->cboProbability()->currentText(), "Partly (50%)");
    EXPECT_TRUE(levelHasFocus());
}

// The arrow keys step through the levels from the one shown, also after another item showed a
// level chosen from the list.
TEST_F(ValuesProtectedTest, ArrowKeysStepFromTheLevelShown)
{
    open();
    QComboBox* level = form->cboProbability();
    level->setFocus();
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(level, Qt::Key_Up);
    EXPECT_EQ(level->currentText(), "Yes (100%)");   // the list's first entry
    click(items(), 2, 0);
    ASSERT_EQ(level->currentText(), "Partly (50%)");
    level->setFocus();
    QTest::keyClick(level, Qt::Key_Up);
    EXPECT_EQ(level->currentText(), "Mostly (75%)");
    EXPECT_EQ(items().text(2, kLevel), "75");
    leave();
    open();
    EXPECT_EQ(stored(1, 1)->first, 100);
    EXPECT_EQ(stored(1, 2)->first, 75);
}

TEST_F(ValuesProtectedTest, ALevelThatCannotBeStoredStaysShownWithItsRows)
{
    open();
    typeLevel("60");
    breakTable("ValuesProtected");
    items().setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(items().row(), 1);
    EXPECT_EQ(form->pnlName()->text(), "Value at risk 1");
    click(outcomes(), 3, 0);
    EXPECT_EQ(outcomes().row(), 1);
    ASSERT_EQ(prompter.messages().size(), 2);
    EXPECT_EQ(prompter.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(form->cboProbability()->currentText(), "60");

    heal("ValuesProtected");
    items().setFocus();
    key(Qt::Key_Down);
    EXPECT_EQ(items().row(), 2);
    EXPECT_EQ(stored(1, 1)->first, 60);
}

TEST_F(ValuesProtectedTest, WithoutValuesAtRiskTheDetailsAreOffAndTheTotalZero)
{
    QList<int> keys;
    for (const auto& item : model::GetThreatenedItems().Items())
        keys << item->ItemKey();
    for (int k : keys)
        model::DeleteThreatenedItem(k);
    testsupport::ClearModelCaches();
    open();
    EXPECT_EQ(items().rows(), 1);
    EXPECT_FALSE(form->pnlDetails()->isEnabled());
    EXPECT_EQ(form->pnlTotal()->text(), "$0");
    click(outcomes(), 3, 0);
    EXPECT_FALSE(form->pnlDetails()->isEnabled());
    leave();
}

} // namespace
