// Every handler that the worksheets, the reports and the shell give Qt goes through the guard
// (ui::Guarded), and so does every override Qt calls that reaches the model (ui::RunHandler),
// so that no error of the data layer unwinds through Qt's widget code. The sources are read as
// they stand, so a handler connected later without it is caught here.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// The text with its comments and the insides of its string and character literals blanked,
// lines kept where they were.
QString CodeOnly(const QString& text)
{
    QString code = text;
    const qsizetype n = code.size();
    for (qsizetype i = 0; i < n;) {
        if (code.mid(i, 2) == QLatin1String("//")) {
            for (; i < n && code[i] != u'\n'; ++i)
                code[i] = u' ';
        } else if (code.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = code.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype stop = end < 0 ? n : end + 2;
            for (; i < stop; ++i)
                if (code[i] != u'\n')
                    code[i] = u' ';
        } else if (code[i] == u'"' || code[i] == u'\'') {
            const QChar quote = code[i++];
            for (; i < n && code[i] != quote && code[i] != u'\n'; ++i) {
                if (code[i] == u'\\' && i + 1 < n)
                    code[i++] = u' ';
                code[i] = u' ';
            }
            ++i;
        } else {
            ++i;
        }
    }
    return code;
}

// The arguments of the call whose opening bracket ends at start, each trimmed, at the call's
// own level.
QStringList Arguments(const QString& code, qsizetype start)
{
    QStringList args;
    int depth = 0;
    for (qsizetype i = start; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'(' || c == u'[' || c == u'{') {
            ++depth;
        } else if (c == u')' || c == u']' || c == u'}') {
            if (depth-- == 0) {
                if (const QString last = code.mid(start, i - start).trimmed(); !last.isEmpty() || !args.isEmpty())
                    args << last;
                break;
            }
        } else if (c == u',' && depth == 0) {
            args << code.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    return args;
}

// Where the bracket that opens at open closes (the index past it), or the end of the text.
qsizetype PastClosing(const QString& code, qsizetype open)
{
    int depth = 0;
    for (qsizetype i = open; i < code.size(); ++i) {
        if (code[i] == u'(' || code[i] == u'[' || code[i] == u'{')
            ++depth;
        else if ((code[i] == u')' || code[i] == u']' || code[i] == u'}') && --depth == 0)
            return i + 1;
    }
    return code.size();
}

// A handler that goes through the guard: wrapped in Guarded() where it is given, or a variable
// that holds what Guarded() made.
bool IsGuarded(const QString& handler, const QString& code)
{
    static const QRegularExpression wrapped(QStringLiteral("^(ui::)?Guarded\\s*\\("));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_]\\w*$"));
    if (wrapped.match(handler).hasMatch())
        return true;
    if (!name.match(handler).hasMatch())
        return false;
    const QRegularExpression held(QStringLiteral("(?<![\\w.>])%1\\s*(=|\\(|\\{)\\s*(ui::)?Guarded\\s*\\(").arg(handler));
    return held.match(code).hasMatch();
}

// invokeMethod() given a method's name (a text) runs a slot of the object's own class, not a
// function object of ours.
bool NamesAMethod(const QString& argument, const QString& code)
{
    if (argument.startsWith(u'"'))
        return true;
    static const QRegularExpression root(QStringLiteral("^[A-Za-z_]\\w*"));
    const QString name = root.match(argument).captured();
    return !name.isEmpty() &&
           QRegularExpression(QStringLiteral("\\bchar\\s*\\*\\s*(const\\s+)?%1\\b").arg(name)).match(code).hasMatch();
}

// What addAction() is given to run: a lambda, a function or member named with its class, a
// slot, or a variable that holds one of them or Guarded()'s work. Its other arguments (text,
// icon, receiver, shortcut) are none of these.
bool LooksCallable(const QString& argument, const QString& code)
{
    static const QRegularExpression callable(
        QStringLiteral("^(\\[|&\\s*\\w+(::\\w+)+$|(std::)?bind\\s*\\(|SLOT\\s*\\(|(ui::)?Guarded\\s*\\()"));
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_]\\w*$"));
    if (callable.match(argument).hasMatch())
        return true;
    return name.match(argument).hasMatch() &&
           QRegularExpression(QStringLiteral("(?<![\\w.>])%1\\s*=\\s*(\\[|(ui::)?Guarded\\s*\\()").arg(argument))
               .match(code)
               .hasMatch();
}

// The lines of the calls in the text that give Qt a handler to run later (connect(),
// QTimer::singleShot(), QMetaObject::invokeMethod(), a timer's callOnTimeout(), a QShortcut
// made with its handler, addAction() with its handler) where the handler is not wrapped in
// Guarded().
QList<int> UnguardedHandlers(const QString& text)
{
    static const QRegularExpression call(QStringLiteral(
        "(?<![A-Za-z0-9_])(connect|singleShot|invokeMethod|callOnTimeout|addAction|QShortcut(?:\\s+\\w+)?)\\s*[({]"));
    // What may follow the handler: how the call is queued, where a shortcut holds.
    static const QRegularExpression trailing(QStringLiteral("^Qt::\\w+(Connection|Shortcut)(\\s*\\|\\s*Qt::\\w+Connection)*$"));
    const QString code = CodeOnly(text);
    QList<int> lines;
    for (auto it = call.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QStringList args = Arguments(code, m.capturedEnd());
        const QString kind = m.captured(1);
        bool unguarded = false;
        if (kind == QLatin1String("addAction")) {
            for (const QString& a : args)
                unguarded = unguarded || (LooksCallable(a, code) && !IsGuarded(a, code));
        } else if (kind == QLatin1String("invokeMethod")) {
            unguarded = args.size() >= 2 && !NamesAMethod(args[1], code) && !IsGuarded(args[1], code);
        } else {
            while (!args.isEmpty() && trailing.match(args.last()).hasMatch())
                args.removeLast();
            const qsizetype least = kind == QLatin1String("callOnTimeout") ? 1
                                    : kind == QLatin1String("singleShot")  ? 2
                                                                           : 3;
            unguarded = args.size() >= least && !IsGuarded(args.last(), code);
        }
        if (unguarded)
            lines << int(code.left(m.capturedStart()).count(u'\n')) + 1;
    }
    return lines;
}

// The overrides through which Qt hands a dialog's or a window's closing, keys and showing,
// and the events it lets a filter see.
const QRegularExpression& OverrideDefinition()
{
    static const QRegularExpression definition(QStringLiteral(
        "(?<![\\w:])(?:void|bool)\\s+(?:\\w+::)?(done|reject|keyPressEvent|closeEvent|showEvent|eventFilter)\\s*"
        "\\([^()]*\\)\\s*(?:const\\s*)?(?:override\\s*)?\\{"));
    return definition;
}

// The code with the parts that run inside the guard blanked: the arguments of RunHandler(),
// RunGuarded() and Guarded(), and a try block that a catch (...) follows.
QString OutsideTheGuard(QString code)
{
    static const QRegularExpression guard(QStringLiteral("(?<![\\w])(?:ui::)?(RunHandler|RunGuarded|Guarded)\\s*\\("));
    static const QRegularExpression tryBlock(QStringLiteral("(?<![\\w])try\\s*\\{"));
    static const QRegularExpression catchAll(QStringLiteral("^\\s*catch\\s*\\(\\s*\\.\\.\\.\\s*\\)"));
    auto blank = [&code](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i)
            if (code[i] != u'\n')
                code[i] = u' ';
    };
    for (auto it = guard.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        blank(m.capturedStart(), PastClosing(code, m.capturedEnd() - 1));
    }
    for (auto it = tryBlock.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = PastClosing(code, m.capturedEnd() - 1);
        if (catchAll.match(code.mid(end, 40)).hasMatch())
            blank(m.capturedStart(), end);
    }
    return code;
}

// The body of the function defined in the code under that name (the first definition), or
// nothing when the code does not define it.
QString BodyOf(const QString& code, const QString& function)
{
    const QRegularExpression definition(
        QStringLiteral("(?<![\\w.>])(?:\\w+::)*%1\\s*\\([^()]*\\)\\s*(?:const\\s*)?(?:noexcept\\s*)?(?:override\\s*)?\\{")
            .arg(QRegularExpression::escape(function)));
    const QRegularExpressionMatch m = definition.match(code);
    if (!m.hasMatch())
        return {};
    return code.mid(m.capturedEnd() - 1, PastClosing(code, m.capturedEnd() - 1) - m.capturedEnd() + 1);
}

// Whether the body, or a function of the same text that it calls, reaches the data file (the
// model, the data layer, a worksheet's save or Setup) outside the guard. What core offers
// besides the file (the trace log, the busy counter, whether a file is open, the words of a
// failed save) reads nothing.
bool ReachesTheModel(const QString& body, const QString& code, QSet<QString>& seen)
{
    static const QRegularExpression reach(QStringLiteral(
        "(?<![\\w])((model|dao)::|core::(?!Trace\\w*\\b|BusyScope\\b|IsIdle\\b|gFileOpen\\b|OpenedFileAwaitsWholeCheck\\b|"
        "UnsavedChangesLines\\b|CloseWithUnsavedChangesQuestion\\b|KeptIn\\b|IsFailedSaveTheUserCanMend\\b)\\w|"
        "Model\\s*\\(\\s*\\)|(SaveChanges|UpdateCurrentWorksheet|Update|Setup)\\s*\\()"));
    static const QRegularExpression called(QStringLiteral("(?<![\\w:])([A-Za-z_]\\w*)\\s*\\("));
    static const QSet<QString> keywords{QStringLiteral("if"),     QStringLiteral("for"),   QStringLiteral("while"),
                                        QStringLiteral("switch"), QStringLiteral("return"), QStringLiteral("catch"),
                                        QStringLiteral("sizeof")};
    const QString outside = OutsideTheGuard(body);
    if (reach.match(outside).hasMatch())
        return true;
    for (auto it = called.globalMatch(outside); it.hasNext();) {
        const QString name = it.next().captured(1);
        if (seen.contains(name) || keywords.contains(name))
            continue;
        seen.insert(name);
        const QString calledBody = BodyOf(code, name);
        if (!calledBody.isEmpty() && ReachesTheModel(calledBody, code, seen))
            return true;
    }
    return false;
}

// The lines of the overrides above in the text that reach the model outside the guard.
QList<int> UnguardedOverrides(const QString& text)
{
    const QString code = CodeOnly(text);
    QList<int> lines;
    for (auto it = OverrideDefinition().globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype open = m.capturedEnd() - 1;
        QSet<QString> seen{m.captured(1)};
        if (ReachesTheModel(code.mid(open, PastClosing(code, open) - open), code, seen))
            lines << int(code.left(m.capturedStart()).count(u'\n')) + 1;
    }
    return lines;
}

} // namespace

TEST(GuardedHandlers, TheScanFindsEachHandlerThatBypassesTheGuard)
{
    const struct {
        const char* source;
        QList<int> lines;
    } cases[] = {
        {"connect(mAdd, &QPushButton::clicked, this, &frm13RMAs::cmdAdd_Click);", {1}},
        {"connect(mAdd, &QPushButton::clicked, this, ui::Guarded(this, &frm13RMAs::cmdAdd_Click));", {}},
        {"    connect(mSize, &QLineEdit::textChanged, this, Guarded(this, &frm43Outcomes::txtSize_Change));", {}},
        // A lambda over several lines, commas and brackets of its own inside.
        {"int a;\n"
         "QObject::connect(grid, &grid::Grid::keyDown, this,\n"
         "    [this](int& key, int) {\n"
         "        if (f(key, g(1, 2))) { h[0] = 1; }\n"
         "    });",
         {2}},
        {"QObject::connect(editor, &TopicEditor::nameChanged, editor, ui::Guarded([list, name](const QString& t) {\n"
         "    list->set(t, name);\n"
         "}));",
         {}},
        {"connect(mClose, &QPushButton::clicked, [this] { cmdClose_Click(); });", {1}},
        {"QTimer::singleShot(0, this, [this] { mKeyboardMove = false; });", {1}},
        {"QTimer::singleShot(0, txtTeam, ui::Guarded(txtTeam, &QLineEdit::selectAll));", {}},
        // Neither a disconnect, a comment, nor a text counts.
        {"disconnect(child, nullptr, &form, nullptr);\n"
         "// connect(mTopic, &TopicEditor::bodyChanged, this, &F::txtBody_Change);\n"
         "/* connect(a, &A::b, this, &F::c); */\n"
         "Trace(\"connect(a, b, c, d)\");",
         {}},
        {"Trace(\"(\"); connect(a, &A::b, this, &F::c);", {1}},
        // How the call is queued, after a guarded handler, and a guarded handler held in a variable.
        {"connect(a, &A::b, this, ui::Guarded(this, &F::c), Qt::QueuedConnection);", {}},
        {"connect(a, &A::b, this, &F::c, Qt::QueuedConnection | Qt::UniqueConnection);", {1}},
        {"const auto onClose = ui::Guarded([this] { Close(); });\n"
         "connect(a, &A::b, this, onClose);",
         {}},
        {"auto onClose = [this] { Close(); };\n"
         "connect(a, &A::b, this, onClose);",
         {2}},
        // Handlers that Qt runs later by other ways than a signal.
        {"QMetaObject::invokeMethod(qApp, [] { FinishFileCheck(); }, Qt::QueuedConnection);", {1}},
        {"QMetaObject::invokeMethod(qApp, ui::Guarded([] { FinishFileCheck(); }), Qt::QueuedConnection);", {}},
        {"static const char* kSlots[] = {\"cut\"};\n"
         "QMetaObject::invokeMethod(w, kSlots[index]);\n"
         "QMetaObject::invokeMethod(w, \"copy\");",
         {}},
        {"menu->addAction(tr(\"&Copy\"), this, [this] { Copy(); });\n"
         "menu->addAction(QIcon(), tr(\"&Cut\"), this, &F::Cut, QKeySequence::Cut);\n"
         "menu->addAction(tr(\"&Paste\"), this, ui::Guarded(this, &F::Paste), QKeySequence::Paste);\n"
         "menu->addAction(caption);",
         {1, 2}},
        {"auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this, [this] { Help(); });\n"
         "QShortcut f2(QKeySequence(Qt::Key_F2), this, ui::Guarded([this] { Help(); }), Qt::WidgetShortcut);\n"
         "auto* f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);",
         {1}},
        {"mTimer.callOnTimeout(this, [this] { Refresh(); });\n"
         "mTimer.callOnTimeout(ui::Guarded(this, &F::Refresh), Qt::QueuedConnection);",
         {1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnguardedHandlers(QString::fromLatin1(c.source)), c.lines) << c.source;
}

// Qt calls a few overrides itself: a dialog's done() and reject() from its keys and close box,
// key, close and show events, event filters. One that reaches the model, itself or through a
// function of its own file, does so inside the guard.
TEST(GuardedHandlers, TheScanFindsEachOverrideThatReachesTheModelOutsideTheGuard)
{
    const struct {
        const char* source;
        QList<int> lines;
    } cases[] = {
        // Through a function of the same file; the base class's own done() is not followed.
        {"void F::done(int result)\n"
         "{\n"
         "    if (OverwritesOtherAmounts(1))\n"
         "        mSpread = true;\n"
         "    ModalDialog::done(result);\n"
         "}\n"
         "bool F::OverwritesOtherAmounts(int option)\n"
         "{\n"
         "    return model::FMUCount() > option;\n"
         "}",
         {1}},
        {"void F::done(int result)\n"
         "{\n"
         "    ui::RunHandler([this] { mSpread = OverwritesOtherAmounts(1); });\n"
         "    ModalDialog::done(result);\n"
         "}\n"
         "bool F::OverwritesOtherAmounts(int option) { return model::FMUCount() > option; }",
         {}},
        {"class Box : public QLabel {\n"
         "    void keyPressEvent(QKeyEvent* event) override\n"
         "    {\n"
         "        if (event->key() == Qt::Key_Space) { mOutcome->SaveChanges(); return; }\n"
         "        QLabel::keyPressEvent(event);\n"
         "    }\n"
         "};",
         {2}},
        {"void F::reject() { core::SaveAllOrNothing([this] { Store(); }); QDialog::reject(); }", {1}},
        {"void F::showEvent(QShowEvent* e) { QWidget::showEvent(e); Fill(); }\n"
         "void F::Fill() { mList->addItems(Names()); }\n"
         "QStringList F::Names() const { return core::Property_Get(\"Names\").split(','); }",
         {1}},
        // Widgets only, the trace log, whether a file is open: nothing of the file is read.
        {"bool F::eventFilter(QObject* watched, QEvent* event)\n"
         "{\n"
         "    if (event->type() == QEvent::FocusIn) {\n"
         "        core::Trace(QStringLiteral(\"txtCost_GotFocus\"));\n"
         "        FitColumns();\n"
         "    }\n"
         "    return core::gFileOpen() && WorksheetForm::eventFilter(watched, event);\n"
         "}\n"
         "void F::FitColumns() { mGrid->setColWidth(1, 1440); }",
         {}},
        // A close whose save failing is caught whole asks what to do about it itself.
        {"void W::closeEvent(QCloseEvent* event)\n"
         "{\n"
         "    try {\n"
         "        UpdateCurrentWorksheet();\n"
         "    } catch (...) {\n"
         "        event->ignore();\n"
         "    }\n"
         "}",
         {}},
        // Declarations and calls are not overrides.
        {"void done(int result) override;\nModalDialog::done(model::Result());", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnguardedOverrides(QString::fromLatin1(c.source)), c.lines) << c.source;
}

TEST(GuardedHandlers, EveryHandlerOfTheWorksheetsReportsAndShellGoesThroughTheGuard)
{
    const QString root = qEnvironmentVariable("TOLMAR_SOURCE_DIR");
    ASSERT_FALSE(root.isEmpty());
    QStringList unguarded;
    QStringList overrides;
    int files = 0;
    for (const char* folder : {"worksheets", "reports", "shell"}) {
        QDirIterator it(QDir(root).filePath(QString::fromLatin1(folder)), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            const QString name = QDir(root).relativeFilePath(file.fileName());
            for (int line : UnguardedHandlers(text))
                unguarded << name + u':' + QString::number(line);
            for (int line : UnguardedOverrides(text))
                overrides << name + u':' + QString::number(line);
        }
    }
    EXPECT_GT(files, 100) << "the sources were found";
    EXPECT_TRUE(unguarded.isEmpty()) << "connect them through ui::Guarded: " << unguarded.join(u' ').toStdString();
    EXPECT_TRUE(overrides.isEmpty()) << "reach the model from these through ui::RunHandler: "
                                     << overrides.join(u' ').toStdString();
}
