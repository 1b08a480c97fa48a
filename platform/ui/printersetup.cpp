#include "platform/ui/printersetup.h"

#include "platform/ui/modulefile.h"

#include <QDir>

namespace ui {

namespace {

// Stands in for the printer when the module cannot be loaded: nothing prints.
class NoPrinter : public Printer {
public:
    QPagedPaintDevice* device() override { return nullptr; }
    bool isValid() const override { return false; }
    int resolution() const override { return 1440; }
    // The layout is stored so that pageLayout returns what was set, even though nothing is
    // printed.
    void setPaper(const QPageLayout& layout) override { mLayout = layout; }
    QPageLayout pageLayout() const override { return mLayout; }
    void abort() override {}
    bool printsToFile() const override { return false; }
    QString fileName() const override { return {}; }
    void setFile(const QString&) override {}
    bool anyPrinterInstalled() const override { return false; }
    PrintChoice choose(const PrintDialog&, QWidget*) override { return {}; }
    QPrinter* qtPrinter() override { return nullptr; }

private:
    QPageLayout mLayout;
};

struct Module {
    bool tried = false;
    std::unique_ptr<Printer> printer;
    QString failure;
};

Module& module()
{
    // A function-local static is made on the first call and shared by every function here.
    static Module m;
    return m;
}

bool Choose(const PrintDialog& dialog)
{
    // The dialog would offer what cannot be done: the user is told why instead.
    if (const QString why = PrinterModuleFailure(); !why.isEmpty()) {
        MsgBox(why, Buttons::OK, Icon::Warning);
        return false;
    }
    const PrintChoice choice = prompter().choosePrinter(dialog);
    if (!choice.accepted)
        return false;
    Printer& printer = SharedPrinter();
    // An empty fileName means a printer was chosen; setFile is then not called.
    if (!choice.fileName.isEmpty())
        printer.setFile(choice.fileName);
    // Printer Setup only keeps the choice: the question is for the print that would replace it.
    return dialog.setupOnly || !printer.printsToFile() || MayReplaceReport(printer.fileName());
}

}  // namespace

QString PrinterModulePath() { return ModuleBesideProgram(TOLMAR_PRINTER_MODULE); }

QString LoadPrinterModule(const QString& path)
{
    Module& m = module();
    // Setting tried first means SharedPrinter loads only once, even after a failure. A later
    // explicit call replaces both the printer and the failure text.
    m.tried = true;
    m.failure.clear();
    QString why;
    std::unique_ptr<Printer> made;
    if (const auto make = reinterpret_cast<MakePrinter>(ModuleEntry(path, kMakePrinter, &why)))
        made.reset(make());
    if (!made) {
        m.failure = QStringLiteral("Nothing can be printed: the printer module \"%1\" cannot be loaded (%2). "
                                   "Installing the program again brings printing back.")
                        .arg(QDir::toNativeSeparators(path), why);
        made = std::make_unique<NoPrinter>();
    }
    m.printer = std::move(made);
    return m.failure;
}

Printer& SharedPrinter()
{
    Module& m = module();
    if (!m.tried)
        LoadPrinterModule(PrinterModulePath());
    return *m.printer;
}

QString PrinterModuleFailure()
{
    // Called for its side effect: the first call loads the module, so the failure text is filled
    // before it is read.
    SharedPrinter();
    return module().failure;
}

bool ChoosePrinter(const QString& pdfFile)
{
    // The fields are title, setupOnly and the proposed PDF file, in that order.
    return Choose({QStringLiteral("Print"), false, pdfFile});
}

void ShowPrinterSetup()
{
    Choose({QStringLiteral("Printer Setup"), true, QString()});
}

} // namespace ui
