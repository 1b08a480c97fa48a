// The program killed at any moment while a user works the worksheets in the main window leaves
// a data file that opens sound, holding every edit stored before the kill wholly and none of
// the one under way in part. The edits go through the worksheets' own save routes: the
// Probabilities worksheet stores the alternative left when another is chosen, the Values
// Protected worksheet the value left when another value or outcome is chosen, and the shell
// stores each worksheet as it is left. Other saves write many rows at once, so that one cut
// short shows: the cost-by-size table of an FMU, the resource list of an outcome copied from
// another's or renumbered after a deletion, an outcome's portions of every FMU, an FMU
// imported from a Prep file with its cost and NVC tables, and one deleted with its rows.
//
// A long run:
//   TOLMAR_CRASH_TRIALS=300 ws_analysis_tests --gtest_filter='KilledWorksheets.*'

#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "platform/dao/dao.h"
#include "platform/grid/grid.h"
#include "platform/tabs/indextab.h"
#include "platform/ui/scriptedprompter.h"
#include "shell/a3tolmarforms.h"
#include "shell/frm0_tolmar.h"
#include "shell/modelcaches.h"
#include "shell/worksheetforms.h"
#include "support/analysis_builder.h"
#include "support/killharness.h"
#include "support/prepfixture.h"
#include "worksheets/analysis/frm54valuesprotected.h"
#include "worksheets/analysis/frm561costperacre.h"
#include "worksheets/analysis/frm562sruselist.h"
#include "worksheets/analysis/frm56_costsummary.h"
#include "worksheets/common/worksheetform.h"
#include "worksheets/objectives_alternatives/frm44probabilities.h"
#include "worksheets/objectives_alternatives/frm45fmus.h"
#include "worksheets/setup_situation/frm12import.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

std::unique_ptr<shell::frm0_Tolmar>& Window()
{
    static std::unique_ptr<shell::frm0_Tolmar> window;
    return window;
}

// Goes to another worksheet; leaving one stores it.
void Show(int section, int worksheet)
{
    testsupport::SaveMark saving;
    Window()->mnuSection_Click(section);
    Window()->mnuTab_Click(worksheet);
}

void EditProbabilities(int step)
{
    Show(4, 4);
    auto* form = dynamic_cast<worksheets::frm44Probabilities*>(shell::CurrentWorksheetForm());
    if (!form)
        throw std::runtime_error("the Probabilities worksheet is not shown");
    const int count = form->lstAlternatives()->count();
    for (int row = 0; row < count; ++row) {
        {
            // Choosing another alternative stores the one left.
            testsupport::SaveMark saving;
            form->lstAlternatives()->setCurrentRow(row);
        }
        form->txtSuccess(model::OutcomeKind::Target)->setText(QString::number((step * 7 + row * 13) % 101));
        form->txtRationale(model::OutcomeKind::Target)->setPlainText(QStringLiteral("step %1, alternative %2").arg(step).arg(row));
    }
}

void EditValuesProtected(int step)
{
    Show(5, 4);
    auto* form = dynamic_cast<worksheets::frm54ValuesProtected*>(shell::CurrentWorksheetForm());
    if (!form)
        throw std::runtime_error("the Values Protected worksheet is not shown");
    grid::Grid& outcomes = *form->grdOutcomes();
    grid::Grid& items = *form->grdItems();
    for (int o = 1; o < std::min(outcomes.rows(), 4); ++o) {
        {
            testsupport::SaveMark saving;
            outcomes.setCurrentCell(o, 0);
        }
        for (int r = 1; r < items.rows(); ++r) {
            {
                testsupport::SaveMark saving;
                items.setCurrentCell(r, 0);
            }
            form->cboProbability()->lineEdit()->setText(QString::number((step * 11 + o * 5 + r * 3) % 101));
            form->txtNotes()->setPlainText(QStringLiteral("step %1, outcome %2, value %3").arg(step).arg(o).arg(r));
        }
    }
}

template <class Form> Form& Shown(const char* name)
{
    auto* form = dynamic_cast<Form*>(shell::CurrentWorksheetForm());
    if (!form)
        throw std::runtime_error(std::string("the ") + name + " worksheet is not shown");
    return *form;
}

// Replaces a grid cell's text as the user types it, the edit ended with Enter.
void Type(grid::Grid& g, int row, int col, const QString& text)
{
    g.setFocus();
    g.setCurrentCell(row, col);
    if (!g.isEditing())
        g.editCell();
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    if (!g.isEditing() || !editor)
        throw std::runtime_error("no cell editor");
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
}

// Opens a cost dialog with its button on the Cost Summary, works it, and closes it with its
// Close button, which stores it.
template <class Dialog> void WorkDialog(QPushButton* opener, const std::function<void(Dialog&)>& work)
{
    QString failed = QStringLiteral("the dialog did not open");
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            if (QWidget* other = QApplication::activeModalWidget())
                other->close();
            return;
        }
        try {
            work(*dialog);
            failed.clear();
        } catch (const std::exception& e) {
            failed = QString::fromUtf8(e.what());
        }
        testsupport::SaveMark saving;
        dialog->cmdClose()->click();
    });
    opener->click();
    if (!failed.isEmpty())
        throw std::runtime_error(failed.toStdString());
}

// Cost Summary: an outcome chosen, a cost per acre of its first FMU's table typed (the whole
// table is stored as the dialog closes), and its resource list either given another outcome's
// lines or, once long, cut by its first lines, each deletion renumbering the lines after it.
void EditCosts(int step)
{
    Show(5, 6);
    auto& form = Shown<worksheets::frm56_CostSummary>("Cost Summary");
    {
        testsupport::SaveMark saving;
        form.grdOutcomes->setCurrentCell(1 + step % (form.grdOutcomes->rows() - 1), 0);
    }
    WorkDialog<worksheets::frm561CostPerAcreFMU>(form.cmdSize, [step](worksheets::frm561CostPerAcreFMU& d) {
        Type(*d.grdCosts, 2 + step % 9, 2, QString::number(300 + step * 10));
    });
    WorkDialog<worksheets::frm562SRUseList>(form.cmdSRUse, [step](worksheets::frm562SRUseList& d) {
        grid::Grid& lines = *d.grdSRList;
        if (lines.rows() - 1 > 12) {
            for (int n = 0; n < 3; ++n) {
                {
                    testsupport::SaveMark saving;
                    lines.setCurrentCell(1, worksheets::frm562SRUseList::Name);
                }
                testsupport::SaveMark saving;
                d.cmdDelete->click();
            }
            return;
        }
        QTabBar* tabs = d.TabStrip1->bar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
        if (d.grdLists->rows() < 2)
            return;
        d.grdLists->setCurrentCell(1 + step % (d.grdLists->rows() - 1), 0);
        testsupport::SaveMark saving;
        d.cmdCopy->click();
    });
}

// FMUs: each outcome's portion of every FMU typed; choosing the next outcome stores the one
// left, one row an FMU.
void EditFMUPortions(int step)
{
    Show(4, 5);
    auto& form = Shown<worksheets::frm45FMUs>("FMUs");
    grid::Grid& outcomes = *form.grdOutcomes();
    grid::Grid& fmus = *form.grdFMUs();
    for (int o = 1; o < std::min(outcomes.rows(), 5); ++o) {
        {
            testsupport::SaveMark saving;
            outcomes.setCurrentCell(o, 0);
        }
        for (int r = 1; r < fmus.rows(); ++r)
            Type(fmus, r, 1, QString::number((step * 7 + o * 3 + r * 11) % 101));
    }
}

// Import Data: one FMU of the Prep file imported, with its cost and NVC tables, and the oldest
// FMU deleted with its rows once there are more than four.
void ImportAnFMU(int step)
{
    Show(1, 2);
    auto& form = Shown<worksheets::setup_situation::frm12Import>("Import Data");
    form.grdFCD->setCurrentCell(1, 0);
    if (!form.prepFile() || form.lstFMU->count() == 0)
        throw std::runtime_error("the Prep file does not open");
    form.lstFMU->item(step % form.lstFMU->count())->setSelected(true);
    {
        testsupport::SaveMark saving;
        form.cmdImport->click();
    }
    if (form.lstFMUList->count() <= 4)
        return;
    QListWidgetItem* oldest = form.lstFMUList->item(0);
    QTest::mouseClick(form.lstFMUList->viewport(), Qt::LeftButton, {},
                      form.lstFMUList->visualItemRect(oldest).center());
    ui::ScriptedPrompter confirm;
    confirm.answer(ui::Answer::Yes);
    testsupport::SaveMark saving;
    form.cmdDeleteFMU->click();
    if (confirm.messages().size() != 1)
        throw std::runtime_error("the deletion was not asked about");
}

const struct {
    const char* name;
    void (*edit)(int step);
} kEdits[] = {
    {"Probabilities", EditProbabilities},   {"Values Protected", EditValuesProtected},
    {"Cost Summary", EditCosts},           {"FMU portions", EditFMUPortions},
    {"Import Data", ImportAnFMU},
};
constexpr int kEditCount = int(std::size(kEdits));

// Each step ends on the section's introduction, so that what it edited is in the file.
void Edit(int step)
{
    kEdits[step % kEditCount].edit(step);
    Show(1, 1);
}

QString StepName(int step)
{
    return QString::fromLatin1(kEdits[step % kEditCount].name);
}

bool Open(const QString& path)
{
    Window() = std::make_unique<shell::frm0_Tolmar>();
    Window()->resize(1100, 800);
    Window()->show();
    Window()->Startup(path);
    return core::gFileOpen() && !worksheets::gCurrentWorksheetID.isEmpty();
}

void Close()
{
    if (Window()) {
        Window()->close();
        Window().reset();
    }
    if (core::gFileOpen())
        core::CloseDatafile();
    shell::ClearCollections();
    worksheets::gCurrentWorksheetID.clear();
    worksheets::gCurrentSection = 1;
}

class KilledWorksheets : public ::testing::Test {
protected:
    static constexpr int kSteps = 40;

    static void SetUpTestSuite()
    {
        shell::RegisterWorksheetForms();
        sDir = new QTemporaryDir;
        sPath = sDir->filePath(QStringLiteral("Ridge Fire.tlm"));
        const QString start = sDir->filePath(QStringLiteral("start.tlm"));
        ASSERT_TRUE(testsupport::BuildStartFile(start));
        // The program folder is the run's own, its costs folder holding the Prep file imported.
        sAppPath = core::AppPath();
        core::SetAppPath(sDir->path());
        ASSERT_TRUE(QDir(sDir->path()).mkpath(QStringLiteral("Costs")));
        prepfixture::WritePrepFile(core::GetCostsPath(), QStringLiteral("Kestrel.fcd"));
        // Every run works on a file of one name, which the file already holds, so that opening
        // it writes nothing and each run's rows are alike.
        {
            auto db = dao::Database::Open(start);
            db->Execute(QStringLiteral("INSERT OR REPLACE INTO Properties (Property, Value) VALUES ('FullFileName', ?)"),
                        {QFileInfo(sPath).absoluteFilePath()});
        }
        sHarness = new testsupport::KillHarness(
            {start, kSteps, Open, Edit, Close, [] { return core::gDatabase()->handle(); }, StepName});
        ui::ScriptedPrompter prompter;
        sHarness->Reference(sPath);
    }

    static void TearDownTestSuite()
    {
        delete sHarness;
        delete sDir;
        core::SetAppPath(sAppPath);
    }

    ui::ScriptedPrompter prompter;
    static QTemporaryDir* sDir;
    static QString sPath;
    static QString sAppPath;
    static testsupport::KillHarness* sHarness;
};

QTemporaryDir* KilledWorksheets::sDir = nullptr;
QString KilledWorksheets::sPath;
QString KilledWorksheets::sAppPath;
testsupport::KillHarness* KilledWorksheets::sHarness = nullptr;

TEST_F(KilledWorksheets, TheReferenceRunIsRepeatable)
{
    sHarness->ExpectRepeatable(sPath);
    EXPECT_TRUE(prompter.messages().isEmpty());
}

TEST_F(KilledWorksheets, EveryKilledFileOpensSoundWithEveryLeftWorksheetWhole)
{
    const char* asked = std::getenv("TOLMAR_CRASH_TRIALS");
    const int trials = asked ? std::max(1, std::atoi(asked)) : 12;
    sHarness->Trials(trials, sPath, [](const QString& path, QString* why) {
        ui::ScriptedPrompter prompter;
        shell::ClearCollections();
        if (core::OpenDatafile(path))
            return true;
        *why = prompter.messages().value(0).text;
        return false;
    });
}

} // namespace
