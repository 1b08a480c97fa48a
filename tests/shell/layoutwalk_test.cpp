// Every worksheet and dialog of the program, reached as a user reaches them (the Section and
// Worksheet menus, the buttons that open the dialogs), on analyses of 2 to 12 alternatives
// whose names run to 150 characters and whose amounts to nine digits, and of 3 whose names are
// as a fire manager writes them, in the window as the program places it and maximized on a
// 1280 x 1024 screen: no control lies outside its window or over another, no window outside the
// screen, no number or caption is cut, and no name is cut beside room for more of it. Each shape
// of analysis at each size is a test of its own, so that they run side by side. The grids sized to their columns are typed into as well,
// with amounts as long as their cells take, and must still show every column. A grid's column of
// names shows every name whole while the grid has room beside its other columns. With
// TOLMAR_KEEP_PNG set to a folder, each page is kept there as a picture to look at; the checks
// never look at pixels.

#include "support/analysis_builder.h"
#include "support/keeppicture.h"
#include "support/layoutcheck.h"
#include "support/mainwindow_fixture.h"
#include "support/roomcheck.h"
#include "support/tabreach.h"

#include "core/g0items.h"
#include "core/g13rmas.h"
#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "model/g53outcomes.h"
#include "model/modeldata.h"
#include "platform/grid/griddelegate.h"
#include "platform/tabs/indextab.h"
#include "platform/ui/qtprompter.h"
#include "platform/ui/scriptedprompter.h"
#include "reports/frmpreview.h"
#include "shell/a3tolmarforms.h"
#include "shell/frm0_tolmar.h"
#include "shell/worksheetforms.h"
#include "worksheets/common/worksheetform.h"

#include <QAction>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The buttons that open a dialog, by the worksheet they are on, named or captioned.
struct Opener {
    const char* worksheet;
    const char* button;
};
const Opener kOpeners[] = {{"tab15", "&Add Item"},  {"tab55a", "cmdFIL"},   {"tab55b", "cmdFIL"},
                           {"tab56", "cmdSize"}, {"tab56", "cmdSRUse"}, {"tab56", "cmdDaily"}};

// Amounts typed into a grid's cells as a user types them, on the worksheet or in the dialog
// that grid is on, before its page is checked again: nine digits, or the most the cell's editor
// takes.
struct TypedCell {
    const char* page;   // the worksheet, or the worksheet and the dialog's button
    const char* grid;
    int row;
    int col;
    const char* text;
};
const TypedCell kTypedCells[] = {
    // Suppression Resource List: a nine-digit unit cost, and the widest its 22 characters take.
    {"tab15", "grdMasterList", 1, 4, "987654321.99"},
    {"tab15", "grdMasterList", 3, 4, "99999999999.99"},
    // Cost / Acre and the Cost by Fire Size dialog: the largest top size a Single keeps as typed
    // in the editor's 9 characters, and the longest cost (7).
    {"tab16", "grdCosts", 9, 1, "999999940"},
    {"tab16", "grdCosts", 10, 2, "9999999"},
    {"tab56-cmdSize", "grdCosts", 9, 1, "999999940"},
    {"tab56-cmdSize", "grdCosts", 10, 2, "9999999"},
    // Resource Use: a line of the nine-digit unit cost, at four-digit counts.
    {"tab56-cmdSRUse", "grdSRList", 1, 1, "9999"},
    {"tab56-cmdSRUse", "grdSRList", 1, 3, "9999"},
};

// An analysis as the walk builds it, at one size of the window.
struct Shape {
    const char* name;
    int alternatives;
    int fmus;   // three show the impacts and the cost tables by FMU; none, the single-unit pages
    bool everyFallback;
    int outcomeRows;   // the Extreme outcome's among them
    bool maximized;
    // Names as a fire manager writes them instead of every name at 150 characters: names a
    // narrow box cuts that a wide one shows whole.
    bool named = false;
};
const Shape kShapes[] = {
    {"TwoWhole", 2, 0, false, 5, false},          {"TwoWhole", 2, 0, false, 5, true},
    {"FourUnits", 4, 3, false, 8, false},         {"FourUnits", 4, 3, false, 8, true},
    {"FourWhole", 4, 0, false, 8, false},         {"FourWhole", 4, 0, false, 8, true},
    {"SixFallbacks", 6, 3, true, 13, false},      {"SixFallbacks", 6, 3, true, 13, true},
    {"TwelveFallbacks", 12, 3, true, 25, false},  {"TwelveFallbacks", 12, 3, true, 25, true},
    {"ThreeNamed", 3, 2, false, 6, false, true},  {"ThreeNamed", 3, 2, false, 6, true, true},
};

// Names as a fire manager writes them, by what they name (a table and its key, and the rows it
// takes): long enough to be cut where a box is narrow, short enough to show whole where the
// window has room for them.
struct Names {
    const char* select;
    const char* update;
    QStringList names;
};
const Names kNames[] = {
    {"SELECT ItemKey FROM Items WHERE ParentKey = 26 ORDER BY ItemKey", "UPDATE Items SET Heading = ? WHERE ItemKey = ?",
     {"Direct attack with hand crews and engines", "Indirect attack from the ridge roads",
      "Confine within the natural barriers"}},
    {"SELECT \"Key\" FROM FMZList ORDER BY \"Key\"", "UPDATE FMZList SET Name = ? WHERE \"Key\" = ?",
     {"Cedar Ridge wildland urban interface", "North Fork wilderness and roadless area"}},
    {"SELECT ItemKey FROM Items WHERE ParentKey = 23 ORDER BY ItemKey", "UPDATE Items SET ItemName = ? WHERE ItemKey = ?",
     {"Pine Flats subdivision, 42 homes and outbuildings", "Cedar Ridge lookout and radio repeater",
      "North Fork municipal water intake", "Spotted owl nesting habitat above the lake",
      "Forest Road 12 bridge and culverts"}},
    {"SELECT \"Key\" FROM Objectives WHERE ParentKey >= 2 ORDER BY \"Key\"", "UPDATE Objectives SET Name = ? WHERE \"Key\" = ?",
     {"Keep the fire south of the Forest Road 12 junction", "No structures lost in Pine Flats",
      "Firefighters clear of the snag patch on the east flank", "Hold the fire east of the North Fork",
      "Keep smoke out of the valley towns at night", "Protect the municipal water intake",
      "Aircraft clear of the power line corridor", "Crews out of the canyon bottom after noon"}},
    {"SELECT ItemKey FROM SRTypes ORDER BY ItemKey", "UPDATE SRTypes SET LongName = ? WHERE ItemKey = ?",
     {"Type 2 initial attack hand crew, twenty persons", "Type 3 engine with a crew of three",
      "Type 1 helicopter with a bucket"}},
};

// A name of the walk's analyses, which a box may cut where it tells it whole in its tooltip.
bool IsWalkName(const QString& text)
{
    return testsupport::IsLongEntry(text) || std::any_of(std::begin(kNames), std::end(kNames), [&text](const Names& kind) {
               return std::any_of(kind.names.begin(), kind.names.end(),
                                  [&text](const QString& name) { return text.contains(name); });
           });
}

class LayoutWalk : public ::testing::TestWithParam<Shape> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1280, 1024)) << "the walk's own screen";
        shell::RegisterWorksheetForms();
    }

    void TearDown() override { testsupport::CloseMainWindow(window); }

    // The analysis of the shape, its situation written, every name and amount at its longest.
    QString Build(const QString& name, const Shape& shape)
    {
        const QString path = dir.filePath(name);
        QString error;
        testsupport::AnalysisSize size{shape.alternatives, shape.fmus, 5, 6, 2, 12};
        size.everyFallback = shape.everyFallback;
        EXPECT_TRUE(testsupport::CreateAnalysisFile(core::JoinPath(core::AppPath(), "TLM.new"), path, size, &error))
            << error.toStdString();
        EXPECT_TRUE(core::OpenDatafile(path));
        EXPECT_EQ(model::OutcomeRows().size(), shape.outcomeRows);
        testsupport::BuildSituation();
        if (shape.named)
            NameAsAFireManager();
        else
            testsupport::LengthenEntries();
        core::CloseDatafile();
        return path;
    }

    static void NameAsAFireManager()
    {
        dao::Database& db = model::Db();
        for (const Names& kind : kNames) {
            QVariantList keys;
            for (auto rs = db.OpenRecordset(QLatin1String(kind.select)); !rs->Eof(); rs->MoveNext())
                keys.append(rs->Field(0));
            for (qsizetype i = 0; i < keys.size(); ++i)
                db.Execute(QLatin1String(kind.update), {kind.names[i % kind.names.size()], keys[i]});
        }
        core::NewRMA(QStringLiteral("Protect the municipal watershed above the lake"), QString(core::kDefaultItemBody));
        core::SaveRMAs();
        testsupport::ClearModelCaches();
    }

    // The program started on the file, in its placed window or maximized.
    void Start(const QString& path, bool maximized)
    {
        window.reset();
        window = std::make_unique<shell::frm0_Tolmar>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->Startup(path);
        ASSERT_TRUE(core::gFileOpen());
        if (maximized)
            window->showMaximized();
        QApplication::processEvents();
        mSize = maximized ? QStringLiteral("1280x1024") : QStringLiteral("placed");
        if (maximized)
            EXPECT_EQ(window->frameGeometry(), window->screen()->availableGeometry());
        else
            EXPECT_EQ(window->size(), QSize(808, 608)) << "12,120 x 9,120 twips";
    }

    void Check(QWidget* w, const QString& page)
    {
        for (const QString& fault : testsupport::LayoutFaults(w, IsWalkName))
            mFaults << QStringLiteral("[%1 %2] %3").arg(mSize, page, fault);
        for (const QString& fault : testsupport::CutBesideRoom(w))
            Fault(page, fault);
        CheckNames(w, page);
        QString file = QStringLiteral("%1-%2-%3.png").arg(mFile, mSize, page);
        file.remove(QLatin1Char('&')).replace(QLatin1Char(' '), QLatin1Char('_'));
        testsupport::KeepPicture(*w, file);
    }

    void Fault(const QString& page, const QString& text) { mFaults << QStringLiteral("[%1 %2] %3").arg(mSize, page, text); }

    // Every name of a grid's name column whole where the grid has room for it beside its other
    // columns; cut only where the column has all of that room.
    void CheckNames(QWidget* w, const QString& page)
    {
        QApplication::processEvents();   // the names are measured once a fill is done
        for (grid::Grid* g : w->findChildren<grid::Grid*>()) {
            const int c = g->nameCol();
            if (!g->isVisible() || c < 0)
                continue;
            mNamePages.insert(page.section(QLatin1Char('-'), 0, 0));
            int others = 0;
            for (int o = 0; o < g->cols(); ++o)
                others += o == c || g->isColumnHidden(o) ? 0 : g->columnWidth(o);
            const int room = g->viewport()->width() - others;
            const QFontMetrics metrics(g->font());
            for (int r = g->fixedRows(); r < g->rows(); ++r) {
                const QString text = g->displayText(r, c);
                if (g->isRowHidden(r) || text.isEmpty() || g->mergedRange(r, c).width() > 1)
                    continue;
                const int width = g->columnWidth(c);
                const QRect cell(0, 0, width - (g->showGrid() ? 1 : 0), g->QTableView::rowHeight(r));
                if (!grid::CellTextFits(metrics, cell, text, false) && width < room)
                    Fault(page, QStringLiteral("%1: \"%2\" cut in a column of %3 px where the names have %4")
                                    .arg(g->objectName(), text).arg(width).arg(room));
            }
        }
    }

    // Every Tab stop of a worksheet shows that it holds the focus and acts on the keys: no text
    // only read, no chart, and no plain scroll area unless it draws its focus itself.
    void CheckTabStops(QWidget* form, const QString& page)
    {
        for (QWidget* w : form->findChildren<QWidget*>()) {
            if (!w->isVisibleTo(form) || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
                continue;
            const std::string name =
                (page + QStringLiteral(": ") + w->metaObject()->className() + QStringLiteral(" ") + w->objectName()).toStdString();
            const auto* plain = qobject_cast<QPlainTextEdit*>(w);
            const auto* rich = qobject_cast<QTextEdit*>(w);
            const bool onlyRead = (plain && plain->isReadOnly()) || (rich && rich->isReadOnly());
            EXPECT_FALSE(onlyRead) << name << ": a text only read";
            EXPECT_FALSE(qobject_cast<QGraphicsView*>(w)) << name << ": a chart";
            if (qobject_cast<QScrollArea*>(w)) {
                EXPECT_TRUE(w->styleSheet().contains(QLatin1String(":focus"))) << name << ": shows no focus";
            }
        }
        for (const QString& fault : testsupport::TabFaults(form))
            Fault(page, fault);
    }

    // Values Protected: every column of its two grids in view, and the boxes of the item shown
    // in their places whether its name takes one line of the Item box or three.
    void CheckValuesProtected(QWidget* form, const QString& page)
    {
        QApplication::processEvents();
        for (const char* name : {"grdOutcomes", "grdItems"}) {
            auto* g = form->findChild<grid::Grid*>(QLatin1String(name));
            ASSERT_NE(g, nullptr) << name;
            int width = 0;
            for (int c = 0; c < g->cols(); ++c)
                width += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
            if (width > g->viewport()->width() || g->horizontalScrollBar()->isVisible())
                Fault(page, QStringLiteral("%1: columns %2 px wide, %3 px shown").arg(g->objectName()).arg(width).arg(g->viewport()->width()));
        }
        auto* item = form->findChild<QLabel*>(QStringLiteral("pnlName"));
        auto* level = form->findChild<QComboBox*>(QStringLiteral("cboProbability"));
        ASSERT_TRUE(item && level);
        const QString shown = item->text();
        QList<int> places;
        QString name;
        for (int lines = 1; lines <= 3; ++lines) {
            // Words added until the box wraps the name over that many lines.
            const int line = item->fontMetrics().lineSpacing();
            for (int word = 0; item->heightForWidth(item->width()) - 2 * item->frameWidth() < lines * line - line / 2 && word < 200; ++word) {
                name += QStringLiteral(" Cabin%1").arg(word);
                item->setText(name.trimmed());
            }
            if (lines == 1) {
                name = QStringLiteral("Cabin");
                item->setText(name);
            }
            QApplication::processEvents();
            places << level->mapTo(form, QPoint(0, 0)).y();
        }
        if (places[1] != places[0] || places[2] != places[0])
            Fault(page, QStringLiteral("the protection box lies at y %1, %2 and %3 for names of 1, 2 and 3 lines")
                            .arg(places[0]).arg(places[1]).arg(places[2]));
        item->setText(shown);
    }

    // Natural Resource Impacts: every row of the summary table whole.
    void CheckSummaryRows(QWidget* form, const QString& page)
    {
        QApplication::processEvents();
        auto* g = form->findChild<grid::Grid*>(QStringLiteral("grdOutcomes"));
        ASSERT_NE(g, nullptr);
        int last = -1;
        for (int r = 0; r < g->rows(); ++r)
            if (!g->isRowHidden(r))
                last = r;
        if (last < 0)
            return;
        // The summary may scroll in the room the page leaves it, but its last row must come into view.
        g->QTableView::scrollToBottom();
        QApplication::processEvents();
        const QRect row = g->visualRect(g->QTableView::model()->index(last, 0));
        if (!row.isValid() || row.bottom() >= g->viewport()->height())
            Fault(page, QStringLiteral("the summary's last of %1 rows cannot be scrolled into view").arg(g->rows()));
        g->QTableView::scrollToTop();
        QApplication::processEvents();
    }

    // Daily Cost: the dialog and its Close button stay where they are as the day counts grow.
    void CheckDayCounts(QWidget* dialog, const QString& page)
    {
        auto* close = dialog->findChild<QPushButton*>(QStringLiteral("cmdClose"));
        QList<QLabel*> days{dialog->findChild<QLabel*>(QStringLiteral("lblContainDays")),
                            dialog->findChild<QLabel*>(QStringLiteral("lblControlDays"))};
        ASSERT_TRUE(close && days[0] && days[1]);
        const QString before[] = {days[0]->text(), days[1]->text()};
        QList<QRect> places;
        for (const char* count : {"1", "10", "100"}) {
            for (QLabel* label : days)
                label->setText(QStringLiteral("x  %1  =").arg(QLatin1String(count)));
            for (int turn = 0; turn < 4; ++turn)
                QApplication::processEvents();
            places << dialog->geometry() << QRect(close->mapTo(dialog, QPoint(0, 0)), close->size());
        }
        for (int i = 2; i < places.size(); ++i)
            if (places[i] != places[i % 2])
                Fault(page, QStringLiteral("the dialog and its Close button move with the day count: %1 x %2 at %3, %4")
                                .arg(places[i].width()).arg(places[i].height()).arg(places[i].x()).arg(places[i].y()));
        days[0]->setText(before[0]);
        days[1]->setText(before[1]);
    }

    // Types the amounts of the page into its grids and checks it again; false when the page
    // takes none. The grids of these pages are sized to their columns: whatever is typed, each
    // shows all of them without scrolling sideways.
    bool TypeAmounts(QWidget* w, const QString& page, const QString& name)
    {
        QSet<grid::Grid*> grids;
        for (const TypedCell& cell : kTypedCells) {
            if (page != QLatin1String(cell.page))
                continue;
            auto* g = w->findChild<grid::Grid*>(QLatin1String(cell.grid));
            if (!g) {
                ADD_FAILURE() << cell.page << ": no grid " << cell.grid;
                continue;
            }
            g->setFocus();
            g->setCurrentCell(cell.row, cell.col);
            g->editCell();
            if (!g->isEditing()) {
                ADD_FAILURE() << cell.page << ": " << cell.grid << " opens no editor at " << cell.row << ", " << cell.col;
                continue;
            }
            QWidget* editor = QApplication::focusWidget();
            QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(editor, QLatin1String(cell.text));
            QTest::keyClick(editor, Qt::Key_Return);
            grids.insert(g);
        }
        if (grids.isEmpty())
            return false;
        // A window that grows with its grids is resized by the window system a turn or two of
        // the event loop later.
        QRect before;
        for (int turn = 0; turn < 12 && before != w->geometry(); ++turn) {
            before = w->geometry();
            QApplication::processEvents();
            QApplication::processEvents();
        }
        const QString typed = name + QStringLiteral("-typed");
        Check(w, typed);
        for (grid::Grid* g : w->findChildren<grid::Grid*>()) {
            if (!g->isVisible())
                continue;
            int width = 0;
            for (int c = 0; c < g->cols(); ++c)
                width += g->isColumnHidden(c) ? 0 : g->columnWidth(c);
            if (width > g->viewport()->width())
                mFaults << QStringLiteral("[%1 %2] %3: columns %4 px wide, %5 px shown")
                               .arg(mSize, typed, g->objectName()).arg(width).arg(g->viewport()->width());
        }
        return true;
    }

    // The dialog the button opens, checked once it is up (each of its tabs) and closed.
    void CheckDialog(QPushButton* opener, const QString& page)
    {
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (!dialog || seen)
                return;
            seen = true;
            QApplication::processEvents();
            const QString name = page + QLatin1Char('-') + dialog->objectName();
            Check(dialog, name);
            CheckTabStops(dialog, name);
            for (tabs::IndexTab* strip : dialog->findChildren<tabs::IndexTab*>()) {
                const int first = strip->currentTab();
                for (int tab = 0; tab < strip->count(); ++tab)
                    if (tab != first && strip->isTabEnabled(tab) && strip->setCurrentTab(tab))
                        Check(dialog, name + QStringLiteral("-tab%1").arg(tab));
            }
            if (dialog && page.endsWith(QLatin1String("cmdDaily")))
                CheckDayCounts(dialog, name);
            if (dialog)
                TypeAmounts(dialog, page, name);
            if (dialog)
                dialog->close();
        });
        poll.start(20);
        QTest::mouseClick(opener, Qt::LeftButton);
        EXPECT_TRUE(seen) << page.toStdString() << ": " << opener->objectName().toStdString() << " opened no dialog";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }

    // The report of every section, in the preview window.
    void CheckPreview(QWidget* form)
    {
        QPushButton* preview = nullptr;
        for (QPushButton* b : form->findChildren<QPushButton*>()) {
            if (b->text() == QLatin1String("Select All"))
                QTest::mouseClick(b, Qt::LeftButton);
            if (b->text() == QLatin1String("Pre&view"))
                preview = b;
        }
        ASSERT_NE(preview, nullptr);
        QTest::mouseClick(preview, Qt::LeftButton);
        reports::frmPreview& window = reports::PreviewWindow();
        ASSERT_TRUE(window.isVisible());
        Check(&window, QStringLiteral("preview"));
        SaveFromPreview(window);
        window.close();
    }

    // The preview's Save to File: the message that tells where the report went comes up over
    // the preview, which stays in front once it is answered.
    void SaveFromPreview(QWidget& preview)
    {
        struct SaveHere : ui::QtPrompter {
            using ui::QtPrompter::QtPrompter;
            QString path;
            QString chooseFile(const ui::FileDialog&) override { return path; }
        } screen(window.get());
        screen.path = dir.filePath(mFile + mSize + QStringLiteral(".rtf"));
        ui::Prompter* scripted = ui::setPrompter(&screen);
        preview.activateWindow();
        QApplication::processEvents();
        QPointer<QWidget> over;
        bool seen = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || seen)
                return;
            seen = true;
            over = box->parentWidget();
            box->button(QMessageBox::Ok)->click();
        });
        poll.start(20);
        QPushButton* save = nullptr;
        for (QPushButton* b : preview.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Save to File"))
                save = b;
        ASSERT_NE(save, nullptr);
        QTest::mouseClick(save, Qt::LeftButton);
        poll.stop();
        QApplication::processEvents();
        ui::setPrompter(scripted);
        EXPECT_TRUE(seen) << "no message after Save to File";
        if (over != &preview)
            Fault(QStringLiteral("preview"), QStringLiteral("the message after Save to File comes up over %1")
                                                 .arg(over ? over->windowTitle() : QStringLiteral("no window")));
        // A window system gives the front back to the box's own window; the main window must
        // not have taken it.
        if (QApplication::activeWindow() == window.get())
            Fault(QStringLiteral("preview"), QStringLiteral("after Save to File the main window is in front"));
    }

    void Walk(const QString& path, bool maximized)
    {
        Start(path, maximized);
        for (int section = 1; section <= 8; ++section) {
            window->sectionItem(section)->trigger();
            ASSERT_EQ(worksheets::gCurrentWorksheetID, "tab11");
            Check(window.get(), QStringLiteral("section%1").arg(section));
        }
        for (const shell::WorksheetInfo& info : shell::WorksheetTable()) {
            if (info.section < 1)
                continue;
            window->sectionItem(info.section)->trigger();
            window->tabItem(info.worksheet)->trigger();
            if (worksheets::gCurrentWorksheetID != info.id)
                continue;   // the other page of the natural resource impacts
            mShown.insert(info.id);
            Check(window.get(), info.id);
            QWidget* form = shell::CurrentWorksheetForm();
            ASSERT_NE(form, nullptr);
            CheckTabStops(form, info.id);
            TypeAmounts(window.get(), info.id, info.id);
            if (info.id == QLatin1String("tab54"))
                CheckValuesProtected(form, info.id);
            if (info.id.startsWith(QLatin1String("tab55")))
                CheckSummaryRows(form, info.id);
            for (const Opener& o : kOpeners) {
                if (info.id != QLatin1String(o.worksheet))
                    continue;
                QPushButton* button = nullptr;
                for (QPushButton* b : form->findChildren<QPushButton*>())
                    if (b->objectName() == QLatin1String(o.button) || b->text() == QLatin1String(o.button))
                        button = b;
                ASSERT_NE(button, nullptr) << o.button;
                CheckDialog(button, info.id + QLatin1Char('-') + QString::fromLatin1(o.button).remove(QLatin1Char('&')));
                window->activateWindow();
            }
            if (info.id == QLatin1String("tab83"))
                CheckPreview(form);
        }
    }

    QTemporaryDir dir;
    ui::ScriptedPrompter prompter;
    std::unique_ptr<shell::frm0_Tolmar> window;
    QString mFile;
    QString mSize;
    QStringList mFaults;
    QSet<QString> mShown;
    QSet<QString> mNamePages;
};

TEST_P(LayoutWalk, EveryWorksheetAndDialogShowsItsLongestEntriesWhole)
{
    const Shape& shape = GetParam();
    mFile = QLatin1String(shape.name);
    const QString path = Build(mFile + QStringLiteral(".tlm"), shape);
    Walk(path, shape.maximized);
    if (HasFatalFailure())
        return;
    // With fewer than two FMUs, the impacts show on their single-unit page and the FMU
    // Portions worksheet is not there.
    const bool units = shape.fmus >= 2;
    const QSet<QString> absent = units ? QSet<QString>{QStringLiteral("tab55a")}
                                       : QSet<QString>{QStringLiteral("tab55b"), QStringLiteral("tab45")};
    for (const shell::WorksheetInfo& info : shell::WorksheetTable())
        EXPECT_TRUE(info.section < 1 || absent.contains(info.id) || mShown.contains(info.id))
            << info.id.toStdString() << " never shown";
    // Every page of an outcome grid, and the Matrix, shows a column of names.
    for (const char* page : {"tab43", "tab45", "tab52", "tab53", "tab54", "tab55a", "tab55b", "tab56", "tab64"})
        EXPECT_TRUE(absent.contains(QLatin1String(page)) || mNamePages.contains(QLatin1String(page)))
            << page << ": no column of names";
    EXPECT_TRUE(mFaults.isEmpty()) << mFaults.size() << " faults:\n" << mFaults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Shapes, LayoutWalk, ::testing::ValuesIn(kShapes), [](const auto& info) {
    return std::string(info.param.name) + (info.param.maximized ? "Maximized" : "Placed");
});

} // namespace
