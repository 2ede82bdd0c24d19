// The module's application object: exception routing through the dispatch point, two-phase
// creation, ownership, the default error box and the message calls, the hourglass guard. The
// program has its own main: the application object must create the QApplication itself and take
// it and its windows down with it.

#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/dispatch.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/hourglass.h"
#include "toolkit/tapplication.h"
#include "toolkit_testing/scripteddialogservice.h"

#include "toolkit_core/tdatamodule.h"

#include <QApplication>
#include <QPrinter>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>

using namespace keldo::toolkit;
using keldo::toolkit::testing::ScopedDialogService;

namespace {

class ButtonForm : public TForm
{
public:
    ButtonForm() : TForm(QStringLiteral("F_Button"))
    {
        button = new QPushButton(QStringLiteral("Go"), this);
        // exceptionRouting's handler checks for this object name as the sender of the failing
        // click.
        button->setObjectName(QStringLiteral("button"));
    }
    QPushButton* button;
};

// A base window whose creation handler wraps the click handler found on its button, and a derived
// window that binds its own handler (calling the inherited one first).
class BaseWindow : public TForm
{
public:
    // The constructor only binds handlers. OnCreate runs after construction is complete, once a
    // derived constructor has finished too.
    BaseWindow() : TForm(QStringLiteral("F_Base"))
    {
        B_Visualiza = new QPushButton(QStringLiteral("&Visualiza"), this);
        Events(B_Visualiza).OnClick = Bind(this, &BaseWindow::B_VisualizaClick);
        OnCreate = Bind(this, &BaseWindow::FormCreate);
    }
    // Because it runs after DerivedWindow's constructor, saved holds the derived binding, and the
    // wrapper logs "guard" before calling it.
    void FormCreate(QObject* sender)
    {
        log << QStringLiteral("create");
        QCOMPARE(sender, this);
        saved = Events(B_Visualiza).OnClick;
        Events(B_Visualiza).OnClick = [this](QObject* s) {
            log << QStringLiteral("guard");
            saved(s);
        };
    }
    void B_VisualizaClick(QObject*) { log << QStringLiteral("base click"); }

    QPushButton* B_Visualiza;
    // The click handler that was bound before FormCreate wrapped it.
    TNotifyEvent saved;
    QStringList log;
};

class DerivedWindow : public BaseWindow
{
public:
    DerivedWindow()
    {
        log << QStringLiteral("derived constructed");
        // Replaces the base binding before the creation handler runs, so the wrapper ends up
        // around this one.
        Events(B_Visualiza).OnClick = Bind(this, &DerivedWindow::B_VisualizaClick);
    }
    // Hides the base method of the same name; the base behaviour runs only through the explicit
    // call.
    void B_VisualizaClick(QObject* sender)
    {
        BaseWindow::B_VisualizaClick(sender);
        log << QStringLiteral("derived click");
    }
};

// Not derived from std::exception, so it reaches the dispatch point as an object it cannot read a
// message from.
struct CustomError
{
};

} // namespace

class TestApplication : public QObject
{
    Q_OBJECT
private slots:
    void exceptionRouting_data();
    void exceptionRouting();
    void errorWhileHandlerRunsGoesToDefaultBox();
    void twoPhaseCreationSeesDerivedHandlers();
    void creationHandlerErrorIsHandled();
    void ownershipAndHandle();
    void guardedSignalWithArguments();
    void dataModuleTwoPhases();
    void messageBoxFlags_data();
    void messageBoxFlags();
    void hourglassRestoresOnEveryPath();
    void scriptedFilePrintAndClipboard();
};

// Columns: what the click raises, whether an OnException handler is installed, the messages the
// handler sees, and the texts of the error boxes shown. The default box adds a full stop unless
// the text already ends with one. Abort is silent with or without a handler.
void TestApplication::exceptionRouting_data()
{
    QTest::addColumn<QString>("raise");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QStringList>("handled");
    QTest::addColumn<QStringList>("boxes");
    const QStringList none;
    QTest::newRow("silent abort, handler") << "abort" << true << none << none;
    QTest::newRow("silent abort, no handler") << "abort" << false << none << none;
    QTest::newRow("error to the handler") << "error" << true << QStringList{"Falhou"} << none;
    QTest::newRow("error, no handler: default box")
        << "error" << false << none << QStringList{"Falhou."};
    QTest::newRow("full stop not doubled") << "stop" << false << none << QStringList{"Fim."};
    QTest::newRow("object outside the family")
        << "custom" << true << none << QStringList{"Unknown error."};
    QTest::newRow("handler raises")
        << "error-in-handler" << true << QStringList{"Falhou"} << QStringList{"Tradução falhou."};
    QTest::newRow("handler aborts") << "abort-in-handler" << true << QStringList{"Falhou"} << none;
}

void TestApplication::exceptionRouting()
{
    QFETCH(QString, raise);
    QFETCH(bool, handler);
    QFETCH(QStringList, handled);
    QFETCH(QStringList, boxes);
    ScopedDialogService dialogs;
    QStringList seen;
    if (handler) {
        // The handler gets the sender and the exception; an error it raises itself goes to the
        // default box, while Abort stays silent.
        Application()->OnException = [&](QObject* sender, const std::exception& e) {
            QCOMPARE(sender->objectName(), QStringLiteral("button"));
            seen << ExceptionMessage(e);
            if (raise == QLatin1String("error-in-handler"))
                throw std::runtime_error("Tradução falhou");
            if (raise == QLatin1String("abort-in-handler"))
                Abort();
        };
    }
    auto form = MakeForm<ButtonForm>();
    form->Events(form->button).OnClick = [&](QObject*) {
        if (raise == QLatin1String("abort"))
            Abort();
        if (raise == QLatin1String("custom"))
            throw CustomError();
        // For "stop" the text already ends with a full stop, which the box must not double.
        throw std::runtime_error(raise == QLatin1String("stop") ? "Fim." : "Falhou");
    };
    form->Show();
    // Waits until the window is active before clicking.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    // The error is raised inside Qt's event delivery and must not leave it.
    QTest::mouseClick(form->button, Qt::LeftButton);
    // Application() is shared by every test, so the handler is removed before the next row or test
    // runs.
    Application()->OnException = nullptr;
    QCOMPARE(seen, handled);
    QCOMPARE(dialogs->texts(), boxes);
    // Every box is an error box titled with the name given to the application in main, with a
    // single OK button.
    for (const auto& m : dialogs->messages()) {
        QCOMPARE(m.request.type, mtError);
        QCOMPARE(m.title, QStringLiteral("Keldo"));
        QCOMPARE(m.buttonCaptions, QStringList{QStringLiteral("OK")});
    }
}

// The nested dispatch runs while the handler is active, so its error is not passed back into the
// handler.
void TestApplication::errorWhileHandlerRunsGoesToDefaultBox()
{
    // The handler's own window cannot be shown twice: an error raised while it runs goes to the
    // default box instead of into the handler again.
    ScopedDialogService dialogs;
    int calls = 0;
    Application()->OnException = [&](QObject*, const std::exception&) {
        ++calls;
        dispatch(nullptr, [] { throw std::runtime_error("Segundo erro"); });
    };
    // dispatch returns false when the action threw. The first error reaches only the handler, so
    // the single box holds the second error.
    const bool ok = dispatch(nullptr, [] { throw std::runtime_error("Primeiro erro"); });
    Application()->OnException = nullptr;
    QVERIFY(!ok);
    QCOMPARE(calls, 1);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Segundo erro.")});
}

void TestApplication::twoPhaseCreationSeesDerivedHandlers()
{
    // CreateForm constructs the window fully and only then runs OnCreate, as the log order shows.
    auto* window = Application()->CreateForm<DerivedWindow>();
    QCOMPARE(window->log, (QStringList{"derived constructed", "create"}));
    window->log.clear();
    window->Show();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::mouseClick(window->B_Visualiza, Qt::LeftButton);
    // The click runs the wrapper, then the derived handler, which calls the base one first.
    QCOMPARE(window->log, (QStringList{"guard", "base click", "derived click"}));
    window->Free();
}

void TestApplication::creationHandlerErrorIsHandled()
{
    // As on the platform, an error of the creation handler is reported and creation goes on.
    ScopedDialogService dialogs;
    struct FailingWindow : TForm
    {
        FailingWindow() : TForm(QStringLiteral("F_Failing"))
        {
            OnCreate = [](QObject*) { throw std::runtime_error("Sem conexão"); };
        }
    };
    // The window stays registered with the application even though its creation handler threw;
    // only Free removes it.
    const int before = Application()->ComponentCount();
    auto* window = Application()->CreateForm<FailingWindow>();
    QVERIFY(window);
    QCOMPARE(Application()->ComponentCount(), before + 1);
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Sem conexão.")});
    window->Free();
    QCOMPARE(Application()->ComponentCount(), before);
}

void TestApplication::ownershipAndHandle()
{
    TApplication* app = Application();
    // The handle is created only on request, CreateHandle called again keeps the same widget, and
    // that widget stays hidden.
    QVERIFY(!app->HandleAllocated());
    app->CreateHandle();
    QWidget* handle = app->Handle();
    app->CreateHandle();
    QCOMPARE(app->Handle(), handle);
    QVERIFY(!handle->isVisible());

    auto* a = app->CreateForm<ButtonForm>();
    auto* b = app->CreateForm<ButtonForm>();
    const int n = app->ComponentCount();
    // Components are kept in creation order; freeing a moves b down to a's index.
    QCOMPARE(app->Components(n - 2), a);
    QCOMPARE(app->Components(n - 1), b);
    a->Free();
    QCOMPARE(app->ComponentCount(), n - 1);
    QCOMPARE(app->Components(n - 2), b);
    // Only one application object may exist at a time, so a second one throws std::logic_error.
    QVERIFY_THROWS_EXCEPTION(std::logic_error, TApplication second);
    b->Free();
}

void TestApplication::guardedSignalWithArguments()
{
    ScopedDialogService dialogs;
    QLineEdit edit;
    QStringList seen;
    // guarded wraps a callable with signal arguments: an error becomes a box, Abort stays silent,
    // and later emissions are still delivered.
    QObject::connect(&edit, &QLineEdit::textChanged, &edit,
                     guarded(&edit, [&](const QString& text) {
                         seen << text;
                         if (text == QLatin1String("x"))
                             throw std::runtime_error("Texto inválido");
                         if (text == QLatin1String("y"))
                             Abort();
                     }));
    edit.setText(QStringLiteral("x"));
    edit.setText(QStringLiteral("y"));
    edit.setText(QStringLiteral("z"));
    QCOMPARE(seen, (QStringList{"x", "y", "z"}));
    QCOMPARE(dialogs->texts(), QStringList{QStringLiteral("Texto inválido.")});
}

void TestApplication::dataModuleTwoPhases()
{
    struct DataModule : TDataModule
    {
        DataModule() : TDataModule(QStringLiteral("DataModule_Library"))
        {
            // Set in the constructor and seen as 1 by OnCreate, which shows that the creation
            // handler runs after the constructor body.
            value = 1;
            OnCreate = [this](QObject* sender) {
                QCOMPARE(sender, this);
                log << QStringLiteral("create %1").arg(value);
            };
            OnDestroy = [this](QObject*) { log << QStringLiteral("destroy %1").arg(value); };
        }
        int value = 0;
        QStringList log;
    };
    // Kept outside the module, since the module's own log is destroyed with it.
    QStringList log;
    auto* dm = Application()->CreateForm<DataModule>();
    QCOMPARE(dm->log, QStringList{"create 1"});
    QCOMPARE(Application()->Components(Application()->ComponentCount() - 1), dm);
    // Replaces the destroy handler just before Free; the replacement runs and can still read
    // value.
    dm->OnDestroy = [&log, dm](QObject*) { log << QStringLiteral("destroy %1").arg(dm->value); };
    dm->Free();
    QCOMPARE(log, QStringList{"destroy 1"});
}

// An answer of -1 queues nothing: a single OK box needs no scripted answer and yields IDOK. The
// icon flag picks the message type (none gives mtCustom), the button flag picks the captions, and
// the modal answer maps to the matching ID.
void TestApplication::messageBoxFlags_data()
{
    QTest::addColumn<uint>("flags");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("type");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("result");
    QTest::newRow("warning OK") << uint(MB_OK | MB_ICONWARNING) << -1 << int(mtWarning)
                                << QStringList{"OK"} << int(IDOK);
    QTest::newRow("question yes/no, no")
        << uint(MB_YESNO | MB_ICONQUESTION) << int(mrNo) << int(mtConfirmation)
        << QStringList{"&Yes", "&No"} << int(IDNO);
    QTest::newRow("error abort/retry/ignore")
        << uint(MB_ABORTRETRYIGNORE | MB_ICONERROR) << int(mrRetry) << int(mtError)
        << QStringList{"&Abort", "&Retry", "&Ignore"} << int(IDRETRY);
    QTest::newRow("no icon OK/Cancel") << uint(MB_OKCANCEL) << int(mrCancel) << int(mtCustom)
                                       << QStringList{"OK", "Cancel"} << int(IDCANCEL);
}

void TestApplication::messageBoxFlags()
{
    QFETCH(uint, flags);
    QFETCH(int, answer);
    QFETCH(int, type);
    QFETCH(QStringList, buttons);
    QFETCH(int, result);
    ScopedDialogService dialogs;
    if (answer >= 0)
        dialogs->queueAnswer(answer);
    QCOMPARE(MessageBox(QStringLiteral("Texto"), QStringLiteral("Título"), flags), result);
    QCOMPARE(int(dialogs->messages().size()), 1);
    const auto& m = dialogs->messages()[0];
    QCOMPARE(int(m.request.type), type);
    QCOMPARE(m.title, QStringLiteral("Título"));
    QCOMPARE(m.buttonCaptions, buttons);
    // Every box shown was answered from the script.
    QCOMPARE(dialogs->unscripted(), 0);
}

void TestApplication::hourglassRestoresOnEveryPath()
{
    // HourglassCursor sets a wait override cursor; a nested guard leaves the wait cursor in place,
    // and unwinding through an exception still removes it.
    QVERIFY(!QGuiApplication::overrideCursor());
    try {
        HourglassCursor outer;
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            HourglassCursor inner;
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error&) {
    }
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestApplication::scriptedFilePrintAndClipboard()
{
    ScopedDialogService dialogs;
    // Answers are used in queue order; nullopt, like an empty queue, means the dialog was
    // cancelled. Every request is recorded, cancelled ones included, hence three.
    dialogs->queueFileName(QStringLiteral("/tmp/relatorio.pdf"));
    dialogs->queueFileName(std::nullopt);
    FileDialogRequest request;
    request.title = QStringLiteral("Salvar");
    request.filter = QStringLiteral("PDF (*.pdf)");
    QCOMPARE(dialogService().saveFileName(request), std::optional<QString>("/tmp/relatorio.pdf"));
    QCOMPARE(dialogService().saveFileName(request), std::nullopt);
    QCOMPARE(dialogService().openFileName(request), std::nullopt); // nothing queued: cancelled
    QCOMPARE(int(dialogs->fileRequests().size()), 3);
    QCOMPARE(dialogs->fileRequests()[0].filter, QStringLiteral("PDF (*.pdf)"));

    QPrinter printer;
    PrintDialogRequest print;
    print.pageRange = true;
    print.maxPage = 12;
    // The scripted answer selects pages 3 to 5, and that range is written into the printer.
    dialogs->queuePrint({true, 3, 5});
    QVERIFY(dialogService().printDialog(printer, print));
    QCOMPARE(printer.printRange(), QPrinter::PageRange);
    QCOMPARE(printer.fromPage(), 3);
    QCOMPARE(printer.toPage(), 5);
    QVERIFY(!dialogService().printDialog(printer, print)); // nothing queued: cancelled
    QCOMPARE(dialogs->printRequests().back().maxPage, 12);

    // The text is stored as given, CRLF line ends included.
    dialogService().setClipboardText(QStringLiteral("linha 1\r\nlinha 2\r\n"));
    QCOMPARE(dialogs->clipboardText(), QStringLiteral("linha 1\r\nlinha 2\r\n"));
}

int main(int argc, char** argv)
{
    // The application object must create the QApplication itself, so one must not exist yet.
    if (QCoreApplication::instance())
        return 1;
    int status = 0;
    // Becomes null once the form is deleted, which shows that the application object took it down.
    QPointer<QObject> owned;
    bool destroyHandlerRan = false;
    {
        // "Keldo" is the title that exceptionRouting expects on every error box.
        TApplication app(QStringLiteral("Keldo"));
        if (!app.OwnsQApplication() || !qobject_cast<QApplication*>(QCoreApplication::instance())) {
            std::fprintf(stderr, "FAIL: the application object did not create a QApplication\n");
            return 1;
        }
        TestApplication tests;
        status = QTest::qExec(&tests, argc, argv);
        // Created after the tests and left open, so the application object's destruction must free
        // it and run its destroy handler.
        auto* form = app.CreateForm<ButtonForm>();
        form->OnDestroy = [&](QObject*) { destroyHandlerRan = true; };
        owned = form;
    }
    if (QCoreApplication::instance()) {
        std::fprintf(stderr, "FAIL: the QApplication outlived the application object\n");
        return 1;
    }
    if (!owned.isNull() || !destroyHandlerRan) {
        std::fprintf(stderr, "FAIL: an owned window outlived the application object\n");
        return 1;
    }
    return status;
}

#include "tst_application.moc"
