/*
 * Exercises the main window and its display helpers. The screen-height check and the
 * form-placement arithmetic are tested as plain functions; ShellTest fixtures then drive a real
 * frm0_Tolmar through startup, resizing, the busy cursor, help lookup and section changes. Several
 * tests check side effects rather than return values: the override cursor, the help browser's
 * fragment, and the trace log. The log is sliced from its length before the action, so only new
 * lines count. Tests that install a cursor handler or open help windows remove or close them
 * before returning.
 */
#include "shellfixture.h"

#include "core/u21display.h"
#include "core/u91trace.h"
#include "core/uimode.h"
#include "platform/ui/helpviewer.h"
#include "platform/ui/screen.h"
#include "platform/ui/waitcursor.h"
#include "shell/a1tolmar.h"
#include "shell/frm01start.h"

#include <QApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>

using namespace shelltest;

// The cases sit on both sides of each boundary: 7999 and 8000 split TooSmall from Maximize, and
// 9119 and 9120 split Maximize from Place. Only TooSmall heights raise a prompt.
TEST(Display, ScreenHeightDecidesTheMainWindowFit)
{
    struct Case {
        int height;
        core::DisplayFit fit;
        bool message;
    };
    const QList<Case> cases = {{6000, core::DisplayFit::TooSmall, true}, {7999, core::DisplayFit::TooSmall, true},
                               {8000, core::DisplayFit::Maximize, false}, {9119, core::DisplayFit::Maximize, false},
                               {9120, core::DisplayFit::Place, false}, {15000, core::DisplayFit::Place, false}};
    for (const Case& c : cases) {
        // A fresh prompter for each case, so messages() counts only what this CheckDisplay call
        // raised.
        ui::ScriptedPrompter prompter;
        EXPECT_EQ(core::CheckDisplay(c.height), c.fit) << c.height;
        // ASSERT rather than EXPECT, since the lines below index messages()[0].
        ASSERT_EQ(prompter.messages().size(), c.message ? 1 : 0) << c.height;
        if (c.message) {
            const ui::Message& m = prompter.messages()[0];
            EXPECT_EQ(m.text, QStringLiteral("This program is designed for display at 800 x 600 resolution or higher.\r\n"
                                             "You may have difficulty using the program with your current display settings."));
            EXPECT_EQ(m.buttons, ui::Buttons::OK);
            EXPECT_EQ(m.icon, ui::Icon::None);
            EXPECT_EQ(m.title, ui::kProgramTitle);
        }
    }
}

TEST(Display, CenterFormKeepsTheSizeAndCentresOverTheMainWindow)
{
    // Centring uses only the main window rect and the form's size: left 100 + (800 - 200) / 2 =
    // 400, top 50 + (600 - 100) / 2 = 300.
    EXPECT_EQ(core::CenterForm(QRect(100, 50, 800, 600), QRect(0, 0, 200, 100)), QRect(400, 300, 200, 100));
    // A form 1000 wide gives 100 + (800 - 1000) / 2 = 0, from centring alone.
    const QRect wide = core::CenterForm(QRect(100, 50, 800, 600), QRect(5, 5, 1000, 100));
    EXPECT_EQ(wide.left(), 0) << "a form wider than the main window stands out to the left";
    EXPECT_EQ(wide.size(), QSize(1000, 100));
    EXPECT_EQ(core::GetCopyrightText().count("\r\n"), 2);
}

TEST(Display, KeepOnScreenMovesTheLeastThatBringsAFormInside)
{
    const QRect screen(0, 0, 1280, 900);
    const struct {
        QRect form;
        QPoint expected;
    } cases[] = {
        {QRect(100, 100, 400, 300), QPoint(100, 100)},    // inside: stays
        {QRect(-96, 50, 1000, 500), QPoint(0, 50)},       // out to the left
        {QRect(1000, 700, 400, 300), QPoint(880, 600)},   // out to the right and below
        {QRect(-10, -20, 1400, 1000), QPoint(0, 0)},      // larger than the screen: its top left in view
    };
    // In the third case the form moves to 1280 - 400 = 880 and 900 - 300 = 600, so its right and
    // bottom edges meet the screen's. A form larger than the screen is pinned at 0,0 instead.
    for (const auto& c : cases) {
        const QRect kept = core::KeepOnScreen(c.form, screen);
        EXPECT_EQ(kept.topLeft(), c.expected) << c.form.x() << "," << c.form.y();
        EXPECT_EQ(kept.size(), c.form.size());
    }
}

TEST_F(ShellTest, WorksheetsFillTheClientAboveTheTabRowsAsTheWindowResizes)
{
    startWithFile();
    window->mnuTab_Click(2);
    QWidget* page = form();
    ASSERT_NE(page, nullptr);
    // Positions are compared after converting pixels to twips, the unit the layout margins below
    // are given in.
    auto twips = [](int px) { return ui::PixelsToTwips(px); };
    EXPECT_EQ(twips(page->x()), 120);
    EXPECT_EQ(twips(page->y()), 30);
    // A left edge at 120 twips and a width of client minus 240 leave the same 120 margin on the
    // right.
    EXPECT_EQ(twips(page->width()), twips(window->client()->width()) - 240);
    EXPECT_EQ(tabs()->y() + tabs()->height(), window->client()->height()) << "tab rows docked at the bottom";
    EXPECT_EQ(tabs()->width(), window->client()->width());

    window->resize(700, 500);
    // processEvents lets the resize reach the client and its layout before the geometry is read
    // again.
    QApplication::processEvents();
    EXPECT_EQ(tabs()->y() + tabs()->height(), window->client()->height());
    EXPECT_EQ(twips(page->width()), twips(window->client()->width()) - 240);
    // The page's bottom edge runs 15 twips past the top of the tab rows.
    EXPECT_EQ(page->y() + page->height(), tabs()->y() + ui::TwipsToPixels(15));

    // A client no wider than 255 twips, or no taller than the tab rows plus 30, keeps the
    // worksheet's last width and height.
    const QSize before = page->size();
    // This client size sits exactly on both limits, 255 twips wide and tab rows plus 30 tall.
    // FitWorksheetForm must keep the size while still placing the page at 120, 30.
    window->client()->resize(ui::TwipsToPixels(255), tabs()->height() + ui::TwipsToPixels(30));
    shell::FitWorksheetForm(page);
    EXPECT_EQ(page->size(), before);
    EXPECT_EQ(page->pos(), QPoint(ui::TwipsToPixels(120), ui::TwipsToPixels(30)));
}

// As the program starts, the window is shown only once the file named on its command line is
// loaded: the first page and the tab rows are built for the client area the window shows, not for
// a child's default size and then all again.
TEST_F(ShellTest, PagesBuiltBeforeTheFirstShowFitTheClientAreaTheyAreShownIn)
{
    // Runs once with a file and once with only the start page. A datafile left open by the fixture
    // or by the first pass is closed, so Startup begins with none.
    for (const bool withFile : {true, false}) {
        if (core::gFileOpen())
            core::CloseDatafile();
        window = std::make_unique<shell::frm0_Tolmar>();
        window->Startup(withFile ? CopyTemplate(dir, "Hidden.tlm") : QString());
        ASSERT_FALSE(window->isVisible());
        // With a file the page to watch is the current worksheet form; without one it is the start
        // page, and there are no tab rows to compare.
        QWidget* page = withFile ? static_cast<QWidget*>(shell::CurrentWorksheetForm()) : window->startPage();
        ASSERT_NE(page, nullptr) << withFile;
        // Client, page and tab-row geometry are captured while the window is still hidden; showing
        // it must change none of them.
        const QSize client = window->client()->size();
        const QRect placed = page->geometry();
        const QRect rows = withFile ? tabs()->geometry() : QRect();
        window->show();
        QApplication::processEvents();
        EXPECT_EQ(window->client()->size(), client) << withFile;
        EXPECT_EQ(page->geometry(), placed) << withFile;
        if (withFile) {
            EXPECT_EQ(tabs()->geometry(), rows);
        }
    }
}

TEST_F(ShellTest, ResizingOnTheStartPageMovesNoTabRows)
{
    window->Startup(QString());
    window->resize(640, 480);
    QApplication::processEvents();
    EXPECT_FALSE(window->tabsLoaded());
    // The start page fills the whole client, and with no tab rows loaded nothing else is laid out.
    EXPECT_EQ(window->startPage()->geometry(), window->client()->rect());
}

TEST_F(ShellTest, OneWaitCursorForTheBusyCounterAndTheLoad)
{
    // The handler is installed only for this test and removed at its end, so BeginBusy in other
    // tests sets no cursor.
    core::SetBusyCursorHandler(ui::SetBusyCursor);
    window->Startup(QString());
    core::BeginBusy();
    core::BeginBusy();
    // Two BeginBusy calls leave the counter at 2 and show one hourglass.
    EXPECT_EQ(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor, Qt::WaitCursor);
    const QString path = CopyTemplate(dir, "Busy.tlm");
    shell::StartWithFile(path);   // the load shows the hourglass itself and takes it down again
    // The load's own show and restore must not take down the hourglass the counter still holds.
    EXPECT_NE(QApplication::overrideCursor(), nullptr) << "the counter still holds the hourglass";
    core::EndBusy();
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    core::EndBusy();
    // Only the second EndBusy, which brings the counter to 0, restores the cursor.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "one restore when the counter returns to 0";
    // With the counter at 0, a load leaves no override cursor behind.
    shell::StartWithFile(path);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    core::SetBusyCursorHandler({});
}

TEST_F(ShellTest, HelpForTheCurrentWorksheetOpensItsTopic)
{
    startWithFile();
    // The help file set below ends in .hlp, but the page written is the .html beside it. Once that
    // file is removed, help reports that none is installed.
    QFile html(dir.filePath("TolmarVire.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><body><a name=\"4810\"></a><p>Report</p><a name=\"4710\"></a><p>Complexity</p></body></html>");
    html.close();
    ui::SetHelpFile(dir.filePath("TolmarVire.hlp"));

    // Each section maps to a context number, which must show up as the anchor fragment of the
    // browser's source.
    for (auto [section, context] : {std::pair{7, 4810}, std::pair{8, 4710}}) {
        window->mnuSection_Click(section);
        window->mnuHelp_Click(1);
        ASSERT_NE(ui::HelpWindow(), nullptr);
        auto* browser = ui::HelpWindow()->findChild<QTextBrowser*>();
        ASSERT_NE(browser, nullptr);
        EXPECT_EQ(browser->source().fragment(), QString::number(context));
    }
    // The window is closed before the html is removed, so the second help item finds no file and
    // raises exactly one prompt.
    ui::HelpWindow()->close();
    QFile::remove(dir.filePath("TolmarVire.html"));
    window->mnuHelp_Click(2);
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.messages()[0].text.startsWith("No help file is installed."));
}

namespace {
// Reads the whole trace log as UTF-8, or returns an empty string when the log cannot be opened.
QString TraceText()
{
    QFile f(core::JoinPath(core::LogFolder(), QStringLiteral("Tolmar.LOG")));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

TEST_F(ShellTest, SectionChangeFromAWorksheetRunsInTheOrderOfTheTabRows)
{
    startWithFile();
    window->mnuTab_Click(4);
    // The log's length before the click marks where this test's lines begin, so earlier entries
    // cannot satisfy the search.
    const qsizetype start = TraceText().size();
    window->mnuSection_Click(3);
    const QString trace = TraceText().mid(start);
    const QStringList order = {"switch to section 3",
                               "a3Tolmarforms.UpdateCurrentWorksheet tab14",
                               "ChangeSections",
                               "switch to worksheet 1",
                               "a3Tolmarforms.UpdateCurrentWorksheet tab14",
                               "a3Tolmarforms.UnloadCurrentWorksheet, ID = tab14",
                               "a3Tolmarforms.DisplayWorksheet 1",
                               "frm11Intro.Setup",
                               "switching worksheets",
                               "a3Tolmarforms.DisplayWorksheet 1",
                               "frm11Intro.Setup",
                               "switching sections"};
    qsizetype at = 0;
    // Each step is searched from just past the previous match, so the steps must appear in this
    // order, though other lines may sit between them.
    for (const QString& step : order) {
        const qsizetype found = trace.indexOf(step, at);
        ASSERT_GE(found, 0) << "missing or out of order: " << step.toStdString() << "\n" << trace.toStdString();
        at = found + step.size();
    }
    // The intro worksheet's Setup runs exactly twice, once after each DisplayWorksheet.
    EXPECT_EQ(trace.count("frm11Intro.Setup"), 2);

    // An unload with no worksheet on screen writes its line and leaves the id empty.
    shell::UnloadCurrentWorksheet();
    shell::UnloadCurrentWorksheet();
    EXPECT_TRUE(TraceText().endsWith("a3Tolmarforms.UnloadCurrentWorksheet, ID = \n") ||
                TraceText().endsWith("a3Tolmarforms.UnloadCurrentWorksheet, ID = \r\n"));
    EXPECT_EQ(id(), QString());
}

TEST_F(ShellTest, DialogsCentreOverTheMainWindow)
{
    window->move(40, 30);
    QWidget dialog(nullptr, Qt::Dialog);
    dialog.resize(200, 120);
    dialog.show();
    worksheets::CenterForm(&dialog);
    const QRect main = window->frameGeometry();
    const QRect d = dialog.frameGeometry();
    // The expected corner is the main frame's plus half of each size difference, rounded toward
    // zero by integer division.
    EXPECT_EQ(d.left(), main.left() + (main.width() - d.width()) / 2);
    EXPECT_EQ(d.top(), main.top() + (main.height() - d.height()) / 2);
    EXPECT_EQ(dialog.size(), QSize(200, 120));

    // Wider than the main window at the screen's left edge: it opens whole on the screen, not
    // with its left part out of reach.
    window->move(0, 0);
    // The dialog is 200 pixels wider than a window at x 0, so plain centring would put its left
    // edge about 100 pixels off screen. The check is only that it starts inside the available
    // area.
    dialog.resize(window->width() + 200, 120);
    worksheets::CenterForm(&dialog);
    EXPECT_GE(dialog.frameGeometry().left(), window->screen()->availableGeometry().left());
}

TEST_F(ShellTest, F1OnTheFileSectionAndEditMenusShowsTheirHelp)
{
    startWithFile();
    window->mnuTab_Click(3);
    QFile html(dir.filePath("TolmarVire.html"));
    ASSERT_TRUE(html.open(QIODevice::WriteOnly));
    html.write("<html><body><a name=\"9100\"></a><p>Menus</p></body></html>");
    html.close();
    ui::SetHelpFile(dir.filePath("TolmarVire.hlp"));
    // Menus 1, 2 and 4 are each popped up and sent F1. Each must open the 9100 anchor and hide
    // itself.
    for (int top : {1, 2, 4}) {
        QMenu* menu = window->topMenu(top);
        menu->popup(window->mapToGlobal(QPoint(10, 10)));
        QTest::keyClick(menu, Qt::Key_F1);
        ASSERT_NE(ui::HelpWindow(), nullptr) << top;
        EXPECT_EQ(ui::HelpWindow()->findChild<QTextBrowser*>()->source().fragment(), QStringLiteral("9100")) << top;
        EXPECT_FALSE(menu->isVisible());
        // The help window is closed on each pass, so the next F1 must open it again.
        ui::HelpWindow()->close();
    }
}
