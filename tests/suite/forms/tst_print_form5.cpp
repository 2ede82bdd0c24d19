// Report-window base: window settings, tool bar and translations, the guard around the report
// actions (exit check first, one action at a time, reset however the action ends), Enter in
// fields, memos and grids, accelerators, closing, the printer set-up and Preview through the
// preview window. Driven with real keys and clicks on the offscreen platform.

#include "dialogs/tnumedit.h"
#include "forms/c_print_form5.h"
#include "preview/u_preview.h"
#include "reporting/memorycursor.h"
#include "reportviewer/viewer.h"
#include "reporting/aliases.h"
#include "toolkit/beep.h"
#include "toolkit_core/builtintexts.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/tapplication.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/tsilang.h"
#include "toolkit_core/tsilangdispatcher.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace keldo::forms;
using namespace keldo::preview;
using keldo::toolkit::MakeForm;
using keldo::toolkit::TApplication;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

// A report window as the module derives them: both report buttons bound to its own
// B_VisualizaClick, a code field whose exit check refuses "0", a numeric edit, a memo and a grid.
class TestReportForm : public TF_Print_Form5
{
public:
    // Passes the window name to the base and builds the derived widgets afterwards, so the base
    // tool bar and its buttons already exist when the handlers below are bound to them.
    TestReportForm() : TF_Print_Form5(QStringLiteral("F_TestReport"))
    {
        // The base window is 199 high, and the last field ends at 200 + 21 = 221, so the client
        // area is raised to 260 to keep every widget inside it.
        SetClientSize(481, 260);
        code = new QLineEdit(this);
        code->setObjectName(QStringLiteral("code"));
        code->setGeometry(10, 50, 100, 21);
        number = new keldo::dialogs::TNumEdit(this, QStringLiteral("number"));
        number->setGeometry(10, 80, 100, 21);
        memo = new QPlainTextEdit(this);
        memo->setGeometry(10, 110, 200, 50);
        grid = new QTableView(this);
        grid->setGeometry(220, 50, 250, 120);
        // Three columns give enterWrapsGridColumns a last column to wrap from: the column order
        // goes 1, 2, then back to 0. Two rows let the test start on row 1 and check that the row
        // never changes.
        model.setColumnCount(3);
        model.setRowCount(2);
        grid->setModel(&model);
        last = new QLineEdit(this);
        last->setGeometry(10, 200, 100, 21);
        // This order is the path Enter follows in enterKey: code, then number, then memo. The memo
        // keeps its own Enter, so the grid and last field are reached only by focusing them
        // directly.
        SetTabOrder({code, number, memo, grid, last});
        // Refusing "0" here stops whatever tried to leave the field. failedExitCheckStopsTheAction
        // relies on it to stop a report button, and enterKey relies on it to stop Enter. Abort
        // raises the silent abort, so nothing after it in the caller runs.
        Events(code).OnExit = [this](QObject*) {
            if (code->text() == QLatin1String("0")) {
                keldo::toolkit::MessageDlg(QStringLiteral("Código inválido"),
                                           keldo::toolkit::mtWarning, keldo::toolkit::mbOK);
                // The focus goes back to the field before Abort, so the field with the bad value
                // is the one the user ends up in. The tests check this through ActiveControl and
                // focusWidget.
                FocusControl(code);
                keldo::toolkit::Abort();
            }
        };
        // Both buttons reach the same derived handler, so the sender recorded there is the only
        // way the tests can tell which button ran.
        Events(B_Visualiza).OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
        Events(B_Imprime).OnClick = [this](QObject* sender) { B_VisualizaClick(sender); };
    }
    // Runs the base step first. If the base raises, as it does when the exit check fails or
    // another action is running, nothing is recorded. Otherwise the sender is appended, the guard
    // state is captured and the optional hook runs, in that order.
    void B_VisualizaClick(QObject* Sender)
    {
        TF_Print_Form5::B_VisualizaClick(Sender);
        // The sender is appended before the hook runs, so a hook that throws or aborts still
        // counts. errorOfTheActionFreesTheGuard depends on this to reach three senders over three
        // clicks.
        senders << Sender;
        // Captured while still inside the guarded run. guardRunsTheDerivedHandler expects true
        // here and false once the click has returned.
        runningSeen = ActionRunning();
        // Empty unless a test sets it. It lets a test throw, abort, click again or open the
        // preview while the guard is held.
        if (action)
            action(Sender);
    }

    QLineEdit* code;
    keldo::dialogs::TNumEdit* number;
    QPlainTextEdit* memo;
    QTableView* grid;
    QLineEdit* last;
    QStandardItemModel model;
    // Each button run that got past the base step, in order.
    QList<QObject*> senders;
    bool runningSeen = false;
    // A test hook run at the end of each handler call. The tests set it back to nullptr to get a
    // plain run.
    std::function<void(QObject*)> action;
};

// Shows the window and waits until it is active, so that key clicks and accelerators reach it.
// Returns false on timeout, and every caller checks the result with QVERIFY.
bool showActive(keldo::toolkit::TForm* form)
{
    form->Show();
    return QTest::qWaitForWindowActive(form);
}

// Ten numbered lines on one page.
struct TinyReport
{
    // Holds one LINE column, read by the pipeline named "main".
    TinyReport() : data({"LINE"}), pipeline(QStringLiteral("main"))
    {
        // Fills the rows with the integers 1 to 10, both ends included.
        for (int i = 1; i <= 10; ++i)
            data.appendRow({keldo::reporting::CellValue::fromInteger(i)});
        // The pipeline and the report keep the address of the member declared before them. The
        // member order of data, then pipeline, then report makes each one exist before the next
        // one points at it.
        pipeline.setCursor(&data);
        report.setDataPipeline(&pipeline);
        // One detail band per row. Its height of 5 holds a text 4 high placed at 0.5, and the
        // preview test expects all ten rows on a single page.
        auto* detail = report.createBand(keldo::reporting::BandKind::Detail, 5);
        auto* line = detail->add<keldo::reporting::DBText>(QStringLiteral("line"));
        line->setDataPipeline(&pipeline);
        line->setDataField(QStringLiteral("LINE"));
        line->setGeometry(0, 0.5, 20, 4);
    }
    keldo::reporting::MemoryCursor data;
    keldo::reporting::Pipeline pipeline;
    keldo::reporting::Report report;
};

} // namespace

class TstPrintForm5 : public QObject
{
    Q_OBJECT
private slots:
    // The toolkit application lives for the whole run, because every form the tests create needs
    // it.
    void initTestCase() { m_app = std::make_unique<TApplication>(QStringLiteral("Keldo")); }
    void cleanupTestCase() { m_app.reset(); }
    void windowSettings();
    void translations_data();
    void translations();
    void guardRunsTheDerivedHandler_data();
    void guardRunsTheDerivedHandler();
    void failedExitCheckStopsTheAction();
    void secondActionRefused();
    void errorOfTheActionFreesTheGuard();
    void enterKey();
    void enterWrapsGridColumns();
    void closeHandlers();
    void printerSetUp();
    void previewShowsAndReleasesThePreviewWindow();

private:
    std::unique_ptr<TApplication> m_app;
};

void TstPrintForm5::windowSettings()
{
    // Uses the base class itself, without the derived widgets, to check the defaults a report
    // window starts with.
    auto form = MakeForm<TF_Print_Form5>();
    QCOMPARE(form->Name(), QStringLiteral("F_Print_Form5"));
    QCOMPARE(form->Caption(), QStringLiteral("Relatorio"));
    QCOMPARE(form->ClientWidth(), 481);
    QCOMPARE(form->ClientHeight(), 199);
    QVERIFY(form->KeyPreview());
    QCOMPARE(form->BorderStyle(), keldo::toolkit::TFormBorderStyle::bsSingle);
    QCOMPARE(form->BorderIcons(), int(keldo::toolkit::biSystemMenu));
    QCOMPARE(form->Position(), keldo::toolkit::TPosition::poScreenCenter);
    QCOMPARE(form->Panel_ToolBar->height(), 37);
    // Each button is 65 wide, and they sit left to right at 0, 65, 130, 195 and 260. The two
    // hidden buttons keep their places, so B_Sair stays at 260.
    const struct
    {
        QToolButton* button;
        int left;
        const char* caption;
        const char* hint;
        bool visible;
    } buttons[] = {
        {form->B_Visualiza, 0, "&Visualiza", "Exibir o relatório em vídeo", true},
        {form->B_Imprime, 65, "&Imprime", "Imprimir o relatório", true},
        {form->B_Exportar, 130, "E&xportar", "Exportar", false},
        {form->B_Envia, 195, "&Envia", "Enviar E-mail", false},
        {form->B_Sair, 260, "&Sair", "Fechar a janela", true},
    };
    // A widget that has never been shown reports isVisible false. Showing the window first lets
    // the visible column tell the two hidden buttons apart from the rest.
    form->Show();
    for (const auto& b : buttons) {
        QCOMPARE(b.button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(b.button->toolTip(), QString::fromUtf8(b.hint));
        QCOMPARE(b.button->geometry(), QRect(b.left, 0, 65, 26));
        QCOMPARE(b.button->isVisible(), b.visible);
        QVERIFY(b.button->font().bold());
        // With NoFocus, clicking a button leaves the keyboard focus in the field being edited. The
        // guard can then run that field's exit check.
        QCOMPARE(b.button->focusPolicy(), Qt::NoFocus);
    }
    // These stay empty and zero until a derived report window fills them.
    QCOMPARE(form->MainTable, nullptr);
    QCOMPARE(form->ppRelatorio, nullptr);
    QCOMPARE(form->QuantidadeColunas, 0);
}

void TstPrintForm5::translations_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("texts"); // caption, four buttons, the exit hint
    QTest::addColumn<QStringList>("boxes"); // warning title, its OK, Yes to all
    // The boxes column holds the built-in dialog texts expected after the switch. The Portuguese
    // row expects "Warning" and "Yes to &All", the same as English.
    QTest::newRow("Portuguese") << 1 << QStringList{"Relatorio", "&Visualiza", "&Imprime",
                                                    "&Envia",    "&Sair",      "Fechar a janela"}
                                << QStringList{"Warning", "OK", "Yes to &All"};
    QTest::newRow("Spanish") << 2 << QStringList{"Reporte", "&Ver",   "&Imprime",
                                                 "&Envia",  "&Salir", "Cierre la ventana"}
                             << QStringList{"Advertencia", "OK", "Sí &a todo"};
    QTest::newRow("English") << 3 << QStringList{"Report", "&View", "&Print",
                                                 "&Send",  "E&xit", "Close the window"}
                             << QStringList{"Warning", "OK", "Yes to &All"};
}

void TstPrintForm5::translations()
{
    QFETCH(int, language);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, boxes);
    ScopedDialogService dialogs;
    keldo::toolkit::TsiLangDispatcher dispatcher(QStringLiteral("siLangDispatcher_Main"));
    auto form = MakeForm<TF_Print_Form5>();
    // The form's translator is attached to the dispatcher before the language is set, so the
    // switch reaches the form.
    form->siLang_F_Print_Form5->SetDispatcher(&dispatcher);
    dispatcher.SetActiveLanguage(language);
    QCOMPARE(QStringList({form->Caption(), form->B_Visualiza->text(), form->B_Imprime->text(),
                          form->B_Envia->text(), form->B_Sair->text(), form->B_Sair->toolTip()}),
             texts);
    // Checked apart from the others because the export button keeps the same caption in all three
    // languages.
    QCOMPARE(form->B_Exportar->text(), QStringLiteral("E&xportar")); // never translated
    // OK together with Yes to all gives two buttons, so both translated captions show up in the
    // recorded request.
    keldo::toolkit::MessageDlg(QStringLiteral("x"), keldo::toolkit::mtWarning,
                               keldo::toolkit::mbOK | keldo::toolkit::mbYesToAll);
    // The scripted service records the box instead of showing it, and back() is the one just made.
    const auto& box = dialogs->messages().back();
    QCOMPARE(box.title, boxes.at(0));
    QCOMPARE(box.buttonCaptions, QStringList({boxes.at(1), boxes.at(2)}));
    // The language switch also changed the built-in dialog texts for the whole process. Restoring
    // them keeps later rows and tests on the defaults.
    keldo::toolkit::resetBuiltInTexts();
}

void TstPrintForm5::guardRunsTheDerivedHandler_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("accelerator");
    QTest::newRow("Visualiza clicked") << "B_Visualiza" << false;
    QTest::newRow("Imprime clicked") << "B_Imprime" << false;
    QTest::newRow("Alt+V") << "B_Visualiza" << true;
    QTest::newRow("Alt+I") << "B_Imprime" << true;
}

void TstPrintForm5::guardRunsTheDerivedHandler()
{
    QFETCH(QString, button);
    QFETCH(bool, accelerator);
    ScopedDialogService dialogs;
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    auto* target = form->findChild<QToolButton*>(button);
    // "12" passes the exit check, which refuses only "0", so the run gets through the guard.
    QTest::keyClicks(form->code, QStringLiteral("12"));
    // The focus has to be in the code field, or there is no field for the guard to leave and the
    // exit check never runs.
    QCOMPARE(QApplication::focusWidget(), form->code);
    if (accelerator)
        QTest::keyClick(form->code, button == QLatin1String("B_Visualiza") ? Qt::Key_V : Qt::Key_I,
                        Qt::AltModifier);
    else
        QTest::mouseClick(target, Qt::LeftButton);
    // An accelerator clicks its button the way the button animates a click: a moment later.
    QTRY_COMPARE(form->senders, QList<QObject*>{target});
    QVERIFY(form->runningSeen);
    // The guard is set during the handler and cleared once it returns.
    QVERIFY(!form->ActionRunning());
    // The guard took the focus off the field being edited.
    QCOMPARE(form->ActiveControl(), nullptr);
    // The run produced no exit warning and no error box.
    QVERIFY(dialogs->messages().empty());
}

void TstPrintForm5::failedExitCheckStopsTheAction()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    QTest::keyClicks(form->code, QStringLiteral("0"));
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The failed exit check stopped the click before the derived handler could record anything.
    QVERIFY(form->senders.isEmpty());
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Código inválido")});
    QVERIFY(!form->ActionRunning());
    QCOMPARE(form->ActiveControl(), form->code);
    // Corrected, the same button runs.
    QTest::keyClick(form->code, Qt::Key_Backspace);
    QTest::keyClicks(form->code, QStringLiteral("5"));
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(form->senders.size(), 1);
}

void TstPrintForm5::secondActionRefused()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    int nested = 0;
    // Only the first call does anything, because nested goes from 0 to 1 there. Any later call
    // returns at once, so if the guard let a click through, the senders count would grow instead
    // of looping forever.
    form->action = [&](QObject*) {
        if (nested++ > 0)
            return;
        // Clicks handled while this action runs (as a preview's event loop would) do nothing.
        QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
        QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The two clicks inside the action were refused before the derived handler, so only the outer
    // click is recorded.
    QCOMPARE(form->senders.size(), 1);
    QCOMPARE(nested, 1);
    // The refusal is silent, with no message box.
    QVERIFY(dialogs->messages().empty());
    // With the guard free again, the other button runs normally.
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QCOMPARE(form->senders.size(), 2);
}

void TstPrintForm5::errorOfTheActionFreesTheGuard()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    // A plain std::exception from the action has to reach the error box and still clear the guard.
    form->action = [](QObject*) { throw std::runtime_error("consulta falhou"); };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QVERIFY(!form->ActionRunning());
    // The exception text is shown with a full stop appended: "consulta falhou" becomes "consulta
    // falhou.".
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("consulta falhou.")});
    form->action = [](QObject*) { keldo::toolkit::Abort(); };
    QTest::mouseClick(form->B_Imprime, Qt::LeftButton);
    QVERIFY(!form->ActionRunning());
    QCOMPARE(dialogs->messages().size(), size_t(1)); // the silent abort shows nothing
    form->action = nullptr;
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // All three clicks reached the derived handler, since the sender is recorded before the hook
    // runs, and the third one ran plainly.
    QCOMPARE(form->senders.size(), 3);
}

void TstPrintForm5::enterKey()
{
    ScopedDialogService dialogs;
    int beeps = 0;
    // Counts beeps instead of sounding them. The previous handler is kept so it can be put back at
    // the end.
    auto previous = keldo::toolkit::setBeepHandler([&beeps] { ++beeps; });
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    QCOMPARE(QApplication::focusWidget(), form->code);
    // The code field is still empty, so its exit check passes and Enter moves on along the tab
    // order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->number);
    QTest::keyClicks(form->number, QStringLiteral("12"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->memo);
    QCOMPARE(beeps, 0); // the numeric edit never saw the Enter
    QTest::keyClicks(form->memo, QStringLiteral("a"));
    // Inside the memo, Enter inserts a line break ("a\nb") and keeps the focus.
    QTest::keyClick(form->memo, Qt::Key_Return);
    QTest::keyClicks(form->memo, QStringLiteral("b"));
    QCOMPARE(form->memo->toPlainText(), QStringLiteral("a\nb"));
    QCOMPARE(QApplication::focusWidget(), form->memo);
    // A failing exit check keeps Enter from leaving the field.
    form->FocusControl(form->code);
    // "0" fails the exit check, so Enter has to stay in the code field and show the warning once.
    QTest::keyClicks(form->code, QStringLiteral("0"));
    QTest::keyClick(form->code, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), form->code);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Código inválido")});
    keldo::toolkit::setBeepHandler(previous);
}

void TstPrintForm5::enterWrapsGridColumns()
{
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    form->FocusControl(form->grid);
    // Starts on row 1, column 0 of the 3 columns.
    form->grid->setCurrentIndex(form->model.index(1, 0));
    QList<int> columns;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        columns << form->grid->currentIndex().column();
    }
    // Enter goes 0→1, then 1→2, then wraps from the last column back to 0, then 0→1.
    QCOMPARE(columns, QList<int>({1, 2, 0, 1}));
    // The wrap stays on the same row instead of moving down.
    QCOMPARE(form->grid->currentIndex().row(), 1);
    QCOMPARE(form->ActiveControl(), form->grid);
}

void TstPrintForm5::closeHandlers()
{
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    // Closing only hides the window. showActive can bring the same object back, so three ways of
    // closing are checked on one form.
    QTest::mouseClick(form->B_Sair, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(showActive(form.get()));
    // Alt+S comes from "&Sair". The accelerator clicks a moment later, hence the QTRY.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(showActive(form.get()));
    // ToolButton6Click is called directly and has to close the window the same way.
    form->ToolButton6Click(form.get());
    QVERIFY(!form->isVisible());
}

void TstPrintForm5::printerSetUp()
{
    ScopedDialogService dialogs;
    auto form = MakeForm<TF_Print_Form5>();
    // Needs no shown window. The set-up goes through the dialog service as one print request.
    form->B_ConfiguraClick(form.get());
    QCOMPARE(dialogs->printRequests().size(), size_t(1));
    // The print request has to offer a page range.
    QVERIFY(dialogs->printRequests().front().pageRange);
}

void TstPrintForm5::previewShowsAndReleasesThePreviewWindow()
{
    ScopedDialogService dialogs;
    TinyReport tiny;
    auto form = MakeForm<TestReportForm>();
    QVERIFY(showActive(form.get()));
    QPointer<TF_Preview> seen;
    int pages = -1;
    form->action = [&](QObject* sender) {
        // Preview does not return until the preview window closes, so this zero timer fires inside
        // its event loop. It reads the page count and then clicks the preview's own exit button.
        QTimer::singleShot(0, form.get(), [&] {
            seen = F_Preview;
            // The preview pointer is taken when the timer fires, after Preview has set it. The
            // page count is read only once the preview window is active and has run.
            if (seen && QTest::qWaitForWindowActive(seen) &&
                QTest::qWaitFor([&] { return seen->IsExecuted(); }))
                pages = seen->ppViewer1->pageCount();
            if (seen)
                QTest::mouseClick(seen->B_Sair, Qt::LeftButton);
        });
        form->Preview(sender, &tiny.report);
        // Back from the preview: the window is released, not yet destroyed.
        QCOMPARE(F_Preview, nullptr);
    };
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    // The QPointer is still set here, so the window was released but not yet destroyed. The QTRY
    // below waits until it is deleted.
    QVERIFY(seen);
    QCOMPARE(pages, 1);
    QTRY_VERIFY(!seen);
    QVERIFY(dialogs->messages().empty());
    // Previewed again at once.
    QTest::mouseClick(form->B_Visualiza, Qt::LeftButton);
    QCOMPARE(pages, 1);
    QCOMPARE(form->senders.size(), 2);
}

QTEST_MAIN(TstPrintForm5)
#include "tst_print_form5.moc"
