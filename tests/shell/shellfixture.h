/*
 * Gives each test a shown main window whose program folder is a temporary folder holding a copy of
 * the template, with the model operations swapped for lambdas that append their names to a shared
 * log. Every worksheet id but tab11 is served by a RecordingForm, which adds Setup, Save and
 * Unload entries to the same log, so a test can check the order of calls. TearDown undoes SetUp in
 * turn: it destroys the window, closes any open data file, unregisters the forms, restores the
 * real model operations and resets the worksheet globals. UpgradingShellTest adds the format
 * conversions on top and removes the upgrader after the base TearDown.
 */
#pragma once

// A main window on a data file copied from the template, with the model operations replaced
// by recorders and every worksheet id served by a recording form.

#include "core/u11datafile.h"
#include "core/u13folders.h"
#include "core/u14properties.h"
#include "platform/tabs/indextab.h"
#include "platform/ui/scriptedprompter.h"
#include "shell/a3tolmarforms.h"
#include "shell/frm02tabs.h"
#include "shell/frm0_tolmar.h"
#include "shell/modelcaches.h"
#include "upgrade/upgrader.h"
#include "worksheets/common/worksheetform.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace shelltest {

// A function-local static, so one log is shared by every test in the process; SetUp clears it, so
// each test sees only its own entries.
inline QStringList& Log()
{
    static QStringList log;
    return log;
}

// A worksheet that records its protocol calls.
class RecordingForm : public worksheets::WorksheetForm {
public:
    RecordingForm(const shell::WorksheetInfo& info, QWidget* parent)
        : WorksheetForm(info.form, parent), mInfo(info)
    {
        edit = new QLineEdit(this);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(edit);
        layout->addStretch();
    }
    // Logging here records each unload, including the ones TearDown causes when it destroys the
    // window.
    ~RecordingForm() override { Log() << "Unload " + mInfo.id; }
    void Setup() override
    {
        BeginSetup(mInfo.form + ".Setup");
        Log() << "Setup " + mInfo.id;
    }
    void SaveChanges() override
    {
        Log() << "Save " + mInfo.id;
        // Optional; it runs after the Save entry is logged, so a test's hook acts with the save
        // already recorded.
        if (onSave)
            onSave();
    }
    QLineEdit* edit;
    std::function<void()> onSave;

private:
    shell::WorksheetInfo mInfo;
};

inline QString CopyTemplate(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // QFile::copy does not replace an existing file, so an earlier copy at this name is removed
    // first.
    QFile::remove(path);
    if (!QFile::copy(core::JoinPath(core::AppPath(), QStringLiteral("TLM.new")), path))
        return {};
    // Owner read and write, so the copied file can be opened for writing whatever the source's
    // permissions.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // A program folder of its own: the template beside it, and logs no other test writes.
        ASSERT_TRUE(QFile::copy(core::JoinPath(core::AppPath(), QStringLiteral("TLM.new")), dir.filePath("TLM.new")));
        core::SetAppPath(dir.path());
        Log().clear();
        shell::ModelOps& m = shell::Model();
        // Each call makes a recorder that captures its string literal's pointer, which stays valid
        // for the whole run.
        auto rec = [](const char* name) { return [name] { Log() << QString::fromLatin1(name); }; };
        m.ClearItems = rec("ClearItems");
        m.ClearFMUs = rec("ClearFMUs");
        m.ClearNVCResources = rec("ClearNVCResources");
        m.ClearThreatenedItems = rec("ClearThreatenedItems");
        m.ClearSRTypes = rec("ClearSRTypes");
        m.ClearSafetyIssues = rec("ClearSafetyIssues");
        m.ClearObjectives = rec("ClearObjectives");
        m.ClearAlternatives = rec("ClearAlternatives");
        m.ResetSRUseKey = rec("ResetSRUseKey");
        m.SaveRMAs = rec("SaveRMAs");
        m.SaveSituation = rec("SaveSituation");
        m.SaveSummary = rec("SaveSummary");
        m.SaveAlternatives = rec("SaveAlternatives");
        // These read the fixture fields through this, so a test that changes fmus or fireName
        // after SetUp is seen by the window.
        m.FMUCount = [this] { return fmus; };
        m.FireName = [this] { return fireName; };
        for (const shell::WorksheetInfo& info : shell::WorksheetTable()) {
            // tab11 is not replaced by a recording form.
            if (info.id == "tab11")
                continue;
            worksheets::RegisterWorksheetForm(info.id, [info](QWidget* parent) { return new RecordingForm(info, parent); });
        }
        window = std::make_unique<shell::frm0_Tolmar>();
        window->resize(1000, 740);
        window->show();
    }

    void TearDown() override
    {
        // The window goes first, so its forms unload and log while the recorders are still
        // installed.
        window.reset();
        if (core::gFileOpen())
            core::CloseDatafile();
        for (const shell::WorksheetInfo& info : shell::WorksheetTable())
            worksheets::UnregisterWorksheetForm(info.id);
        shell::Model() = shell::RealModelOps();
        worksheets::gCurrentWorksheetID.clear();
        worksheets::gCurrentSection = 1;
        core::SetAppPath(QString());
    }

    // Starts the program on a fresh copy of the template.
    QString startWithFile(const QString& name = QStringLiteral("Fire1.tlm"))
    {
        const QString path = CopyTemplate(dir, name);
        EXPECT_FALSE(path.isEmpty());
        window->Startup(path);
        return path;
    }

    shell::frm02Tabs* tabs() const { return window->tabsForm(); }
    RecordingForm* form() const { return dynamic_cast<RecordingForm*>(shell::CurrentWorksheetForm()); }
    QString id() const { return worksheets::gCurrentWorksheetID; }
    bool editMenu() const { return window->topMenu(4)->isEnabled(); }
    int checkedSection() const
    {
        // The first checked section of 1 to 8; 0 when none is checked.
        for (int i = 1; i <= 8; ++i)
            if (window->sectionItem(i)->isChecked())
                return i;
        return 0;
    }
    int checkedWorksheet() const
    {
        // The first checked worksheet item of 1 to 6; 0 when none is checked.
        for (int i = 1; i <= 6; ++i)
            if (window->tabItem(i)->isChecked())
                return i;
        return 0;
    }

    QTemporaryDir dir;
    ui::ScriptedPrompter prompter;
    std::unique_ptr<shell::frm0_Tolmar> window;
    int fmus = 0;
    QString fireName = QStringLiteral("Cedar Ridge");
};

// The same, with the conversions of earlier formats installed, as the program has them.
class UpgradingShellTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        upgrade::Install();
    }
    void TearDown() override
    {
        // The base TearDown closes the data file before the upgrader is cleared.
        ShellTest::TearDown();
        core::SetUpgrader(nullptr);
    }
    // The conversion's question and the edition's, both agreed to.
    void agreeToUpgrade()
    {
        // Answers are queued in the order the questions come: OK to the conversion, then Yes to
        // the edition.
        prompter.answer(ui::Answer::OK);
        prompter.answer(ui::Answer::Yes);
    }
};

} // namespace shelltest
