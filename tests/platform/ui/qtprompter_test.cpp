#include "platform/ui/qtprompter.h"
#include "platform/ui/waitcursor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/busywindow.h"

#include <atomic>
#include <thread>

using namespace ui;

namespace {

struct Seen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Answers the next message box by pressing `press` (or closing it with Escape when NoButton),
// after noting what the box shows.
Answer AskAndPress(const Message& m, QMessageBox::StandardButton press, Seen& seen)
{
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.buttons = box->standardButtons();
        seen.defaultButton = box->standardButton(box->defaultButton());
        if (press == QMessageBox::NoButton)
            box->reject();
        else
            box->button(press)->click();
    });
    QtPrompter prompter;
    return prompter.ask(m);
}

} // namespace

TEST(QtPrompter, ShowsTheMessageAsAskedAndMapsTheAnswer)
{
    struct Case {
        Buttons buttons;
        Icon icon;
        Answer def;
        QMessageBox::StandardButton press;
        QMessageBox::StandardButtons shown;
        QMessageBox::StandardButton shownDefault;
        QMessageBox::Icon shownIcon;
        Answer expected;
    };
    const QList<Case> cases = {
        {Buttons::OK, Icon::None, Answer::OK, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon, Answer::OK},
        {Buttons::YesNo, Icon::Critical, Answer::No, QMessageBox::Yes, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, QMessageBox::Critical, Answer::Yes},
        {Buttons::YesNo, Icon::Critical, Answer::No, QMessageBox::NoButton, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, QMessageBox::Critical, Answer::No},
        {Buttons::OKCancel, Icon::Question, Answer::Cancel, QMessageBox::Ok, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, QMessageBox::Question, Answer::OK},
        {Buttons::OKCancel, Icon::Question, Answer::OK, QMessageBox::NoButton, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Ok, QMessageBox::Question, Answer::Cancel},
        {Buttons::YesNoCancel, Icon::Warning, Answer::Yes, QMessageBox::No,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Warning, Answer::No},
        {Buttons::RetryCancel, Icon::Information, Answer::Retry, QMessageBox::Retry,
         QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::Retry, QMessageBox::Information, Answer::Retry},
    };
    int n = 0;
    for (const Case& c : cases) {
        Seen seen;
        const Message m{Lines({"The file already exists.  Do you want to overwrite it?", "second"}), c.buttons, c.icon,
                        c.def, QStringLiteral("Replace file?")};
        EXPECT_EQ(AskAndPress(m, c.press, seen), c.expected) << "case " << n;
        EXPECT_EQ(seen.title, QStringLiteral("Replace file?")) << "case " << n;
        EXPECT_EQ(seen.text, QStringLiteral("The file already exists.  Do you want to overwrite it?\nsecond")) << "case " << n;
        EXPECT_EQ(seen.icon, c.shownIcon) << "case " << n;
        EXPECT_EQ(seen.buttons, c.shown) << "case " << n;
        EXPECT_EQ(seen.defaultButton, c.shownDefault) << "case " << n;
        ++n;
    }
}

TEST(QtPrompter, DefaultSuffixComesFromTheFirstFilter)
{
    EXPECT_EQ(DefaultSuffix(QStringLiteral("Tolmar Rude files (*.tlm);;All Files (*)")), QStringLiteral("tlm"));
    EXPECT_EQ(DefaultSuffix(QStringLiteral("Rich Text (*.rtf)")), QStringLiteral("rtf"));
    EXPECT_EQ(DefaultSuffix(QStringLiteral("All Files (*)")), QString());
}

TEST(QtPrompter, AMessageUnderTheHourglassShowsTheArrow)
{
    BeginWaitCursor();
    Qt::CursorShape shown = Qt::BlankCursor;
    QTimer::singleShot(0, [&] {
        const QCursor* c = QApplication::overrideCursor();
        shown = c ? c->shape() : Qt::ArrowCursor;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Ok)->click();
    });
    QtPrompter prompter;
    prompter.ask(Message{QStringLiteral("Saved.")});
    EXPECT_EQ(shown, Qt::ArrowCursor);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the hourglass comes back after the answer";
    EndWaitCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A short message under the program's title: the box is wide enough for the title bar to show
// the title whole (its text in bold, the icon and the buttons beside it), where it took only the
// width of its text and its button and the title bar showed "Tolmar... anced".
TEST(QtPrompter, AShortMessageLeavesItsTitleWhole)
{
    for (const QString& title : {QStringLiteral("Tolmar Advanced"), QStringLiteral("Delete")}) {
        int width = 0;
        int needs = 0;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            QFont bold = box->font();
            bold.setBold(true);
            width = box->width();
            needs = QFontMetrics(bold).horizontalAdvance(title) + 120;
            box->button(QMessageBox::Ok)->click();
        });
        QtPrompter prompter;
        prompter.ask(Message{QStringLiteral("No alternatives"), Buttons::OK, Icon::None, Answer::OK, title});
        EXPECT_GE(width, needs) << title.toStdString();
    }
}

namespace {

using Window = testsupport::BusyWindow;

// Once the progress box shows: notes what it shows, and presses Escape on it.
struct EscapeOnProgress {
    QString title, text, cancel;
    int paintsBefore = -1;
    int width = 0;   // of the box, and what its title bar needs to show the title whole
    int titleNeeds = 0;
    explicit EscapeOnProgress(Window& window)
    {
        auto* poll = new QTimer(window.button);
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, &window] {
            auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!box)
                return;
            poll->stop();
            title = box->windowTitle();
            text = box->labelText();
            QFont bold = box->font();
            bold.setBold(true);
            width = box->width();
            titleNeeds = QFontMetrics(bold).horizontalAdvance(title) + 120;
            if (auto* button = box->findChild<QPushButton*>())
                cancel = button->text();
            // The window behind goes on painting, and takes no click.
            paintsBefore = window.paints;
            window.update();
            QTest::mouseClick(window.button, Qt::LeftButton);
            QTimer::singleShot(0, box, [box] { QTest::keyClick(box, Qt::Key_Escape); });
        });
        poll->start(10);
    }
};

} // namespace

// A long task shows its progress with a Cancel button, in a box wide enough for its title bar
// to show the title whole (it showed "Tolma... anced"); Escape cancels it, and meanwhile the
// window behind keeps painting but takes no input.
TEST(QtPrompter, AWaitShowsItsProgressAndEscapeCancelsIt)
{
    Window window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EscapeOnProgress user(window);
    QtPrompter prompter(&window);
    const bool waited = prompter.wait({QStringLiteral("Converting Smith Fire.tlm...")}, [] { return false; });
    EXPECT_FALSE(waited);
    EXPECT_EQ(user.title, QStringLiteral("Tolmar Advanced"));
    EXPECT_EQ(user.text, QStringLiteral("Converting Smith Fire.tlm..."));
    EXPECT_EQ(user.cancel, QStringLiteral("Cancel"));
    EXPECT_GE(user.width, user.titleNeeds);
    EXPECT_GT(window.paints, user.paintsBefore);
    EXPECT_EQ(window.clicks, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    QTest::mouseClick(window.button, Qt::LeftButton);
    EXPECT_EQ(window.clicks, 1);
}

// Escape that reaches the box before it is the active window rejects it without its canceled
// signal; the wait ends as cancelled all the same, where it went on with nothing left to end it.
TEST(QtPrompter, ABoxRejectedWithoutItsCancelEndsTheWaitAsCancelled)
{
    Window window;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* poll = new QTimer(window.button);
    QObject::connect(poll, &QTimer::timeout, poll, [poll] {
        if (auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            poll->stop();
            box->reject();
        }
    });
    poll->start(10);
    QtPrompter prompter(&window);
    EXPECT_FALSE(prompter.wait({QStringLiteral("Converting Smith Fire.tlm...")}, [] { return false; }));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// A task that ends on another thread ends the wait, which answers that it was not cancelled.
TEST(QtPrompter, AWaitEndsWhenItsTaskHasFinished)
{
    std::atomic<bool> finished = false;
    std::thread task([&finished] { finished = true; });
    QtPrompter prompter;
    EXPECT_TRUE(prompter.wait({QStringLiteral("Converting Smith Fire.tlm...")}, [&finished] { return finished.load(); }));
    task.join();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}


// Every box takes Return (its default button) and Escape (its way out) as the user presses them,
// to whatever holds the keyboard focus: the box is the active window with its default button
// focused, also when the window it belongs to is not shown yet (a message at start-up).
TEST(QtPrompter, EveryBoxTakesReturnAndEscape)
{
    struct Case {
        Buttons buttons;
        Answer def;
        Qt::Key key;
        Answer expected;
    };
    const Case cases[] = {
        {Buttons::OK, Answer::OK, Qt::Key_Return, Answer::OK},
        {Buttons::OK, Answer::OK, Qt::Key_Escape, Answer::OK},
        {Buttons::OKCancel, Answer::OK, Qt::Key_Return, Answer::OK},
        {Buttons::OKCancel, Answer::OK, Qt::Key_Escape, Answer::Cancel},
        {Buttons::YesNo, Answer::No, Qt::Key_Return, Answer::No},
        {Buttons::YesNo, Answer::Yes, Qt::Key_Return, Answer::Yes},
        {Buttons::YesNo, Answer::Yes, Qt::Key_Escape, Answer::No},
        {Buttons::YesNoCancel, Answer::Yes, Qt::Key_Escape, Answer::Cancel},
        {Buttons::RetryCancel, Answer::Retry, Qt::Key_Return, Answer::Retry},
        {Buttons::RetryCancel, Answer::Retry, Qt::Key_Escape, Answer::Cancel},
    };
    for (const char* owner : {"no window", "a window not yet shown", "a shown window"}) {
        QWidget window;
        if (owner[0] == 'a' && owner[2] == 's') {
            window.show();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        QtPrompter prompter(owner[0] == 'n' ? nullptr : &window);
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << owner << ", buttons " << int(c.buttons) << ", key " << c.key);
            QString pressedOn;
            bool overHidden = false;
            bool cameToFront = false;
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box || !box->isVisible())
                    return;
                poll.stop();
                // The window system's answer to the box's request to come to the front (a box
                // counts as active to Qt's own wait while the window it stands over is).
                cameToFront = QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, 2000);
                QWidget* focused = QApplication::focusWidget();
                // A window the window manager has never seen cannot hand a box the keyboard.
                overHidden = box->parentWidget() && !box->parentWidget()->isVisible();
                pressedOn = focused ? QString::fromLatin1(focused->metaObject()->className()) : QStringLiteral("nothing");
                if (focused && focused->window() == box)
                    QTest::keyClick(focused, c.key);
                else
                    box->done(-1);
            });
            poll.start(10);
            const Answer answer = prompter.ask(Message{QStringLiteral("The file is not a Tolmar Rude file."), c.buttons,
                                                       Icon::Warning, c.def, QStringLiteral("Tolmar Advanced")});
            EXPECT_EQ(pressedOn.toStdString(), "QPushButton")
                << "the keys went elsewhere" << (cameToFront ? "" : ", the box never came to the front");
            EXPECT_FALSE(overHidden) << "the box stands over a window not shown";
            EXPECT_EQ(answer, c.expected);
        }
    }
}
