/*
 * Tests worksheets::ModalDialog through CostDialog, a subclass that counts its Setup and
 * SaveChanges calls. The tests check that each way of closing saves exactly once. They check that
 * a throwing save keeps the dialog open and is reported through a ui::ScriptedPrompter, which
 * records the messages. They also check that the dialog opens centred over the window registered
 * with SetMainWindowHooks.
 */
#include "worksheets/common/modaldialog.h"

#include "core/u91trace.h"
#include "platform/ui/guard.h"
#include "platform/ui/scriptedprompter.h"
#include "worksheets/common/worksheetform.h"

#include "mainwindowstub.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

class CostDialog : public worksheets::ModalDialog {
public:
    CostDialog() : ModalDialog("frmTestCost") {}
    // The counters let the tests check how many times the base class called each override.
    void Setup() override { ++setups; }
    void SaveChanges() override { ++saves; }
    int setups = 0;
    int saves = 0;
};

// Every way out of the dialog stores the pending edits exactly once.
TEST(ModalDialog, SavesOnceHoweverItIsClosed)
{
    // Each entry pairs a trace label with one way of closing an open dialog; the last one closes
    // and then rejects, to show a second close does not save again.
    const std::pair<const char*, std::function<void(CostDialog&)>> ways[] = {
        {"Close button", [](CostDialog& d) { QTest::mouseClick(d.cmdClose(), Qt::LeftButton); }},
        {"Escape", [](CostDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"close box", [](CostDialog& d) { d.close(); }},
        {"closed twice", [](CostDialog& d) { d.close(); d.reject(); }},
    };
    for (const auto& [what, closeIt] : ways) {
        SCOPED_TRACE(what);
        CostDialog dialog;
        // The zero-delay timer fires once ShowModal's event loop is running, so the close happens
        // from inside the modal dialog. The action is captured by copy because the structured
        // binding is a reference into the array.
        QTimer::singleShot(0, &dialog, [&dialog, closeIt = closeIt] {
            EXPECT_EQ(dialog.saves, 0);
            closeIt(dialog);
        });
        // ShowModal returns only once the dialog has closed, having called Setup once on the way.
        dialog.ShowModal();
        EXPECT_EQ(dialog.setups, 1);
        EXPECT_EQ(dialog.saves, 1);
        EXPECT_TRUE(dialog.unloaded());
        EXPECT_FALSE(dialog.isVisible());
    }
}

// A save that throws keeps the dialog open, so closing again tries the save again. However it is
// closed (by the program, Escape, the close box), the dialog tells the user what failed and asks
// whether to close all the same; No keeps it.
TEST(ModalDialog, AFailedSaveKeepsTheDialogOpen)
{
    struct Failing : CostDialog {
        void SaveChanges() override
        {
            // Saves 1 to 3 throw and the fourth succeeds, which sets how many closes below fail.
            if (++saves <= 3)
                throw std::runtime_error("disk full");
        }
    } dialog;
    ui::ScriptedPrompter prompter;
    dialog.show();
    // The first failed save is caught inside the dialog: no exception reaches the caller, one
    // message is recorded and the dialog stays shown.
    EXPECT_NO_THROW(ui::CallThroughQt([&] { dialog.accept(); }));
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_FALSE(dialog.unloaded());
    EXPECT_TRUE(dialog.isVisible());

    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    // Escape was the second failure and this close() the third; close() returns false because the
    // dialog stayed open.
    EXPECT_FALSE(dialog.close());
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(prompter.messages().size(), 3);
    EXPECT_EQ(prompter.messages()[2].text, "The changes in this window could not be saved:\r\ndisk full\r\n\r\nThey are kept in "
                                           "this window: close again to save them.\r\n\r\nClose anyway and lose these changes?");
    EXPECT_EQ(prompter.messages()[2].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompter.messages()[2].defaultButton, ui::Answer::No);
    EXPECT_FALSE(dialog.unloaded());

    // The fourth save succeeds, so this close unloads and hides the dialog.
    dialog.accept();
    EXPECT_EQ(dialog.saves, 4);
    EXPECT_TRUE(dialog.unloaded());
    EXPECT_FALSE(dialog.isVisible());
}

TEST(ModalDialog, OpensCentredOverTheMainWindow)
{
    MainWindowStub main;
    // Registers the stub as the main window the dialog centres over; it is reset to nullptr at the
    // end because main is destroyed when the test returns.
    worksheets::SetMainWindowHooks(&main);
    main.window.setGeometry(100, 80, 900, 700);
    main.window.show();
    {
        // The inner scope destroys the dialog while the hooks still point at a live window.
        CostDialog dialog;
        dialog.resize(300, 200);
        dialog.show();
        const QRect outer = main.window.frameGeometry();
        const QRect d = dialog.frameGeometry();
        // A tolerance of 2 pixels allows for rounding when halving the sizes.
        EXPECT_NEAR(d.center().x(), outer.center().x(), 2);
        EXPECT_NEAR(d.center().y(), outer.center().y(), 2);
        dialog.accept();
    }
    worksheets::SetMainWindowHooks(nullptr);
}

} // namespace
