// The error window over the embedded database: errors raised in a window's click handler reach
// Translate through the application object and show the text the database function gives; the
// keys that close it, the clipboard text of "Copiar informações técnicas", the accounting branch
// with an empty and a non-empty inconsistency list, statements of Translate that fail (a missing
// table), a second error while the window is shown, and the embedded database's own errors,
// provoked for real, as Oracle words them and as the demo's messages word them in Portuguese
// (a write while another program writes among them).

#include "moduletestdb.h"

#include "toolkit_data/dbgridmodel.h"
#include "toolkit_core/dispatch.h"
#include "embedded/demodata.h"
#include "db/errors.h"
#include "toolkit_core/exceptions.h"
#include "toolkit_testing/scripteddialogservice.h"
#include "toolkit/tform.h"
#include "toolkit/tapplication.h"
#include "windows/u_erro.h"
#include "data/u_keldo.h"
#include "windows/u_processarcontabilizacaoinconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QLabel>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <functional>

using keldo::toolkit::testing::ScopedDialogService;
using keldo::windows::TF_Erro;
using keldo::windows::TF_ProcessarContabilizacaoInconsistencia;

namespace {

// A window whose one button runs `action` as its click handler.
class Raiser : public keldo::toolkit::TForm
{
public:
    Raiser() : TForm(QStringLiteral("F_Raiser"))
    {
        auto* layout = new QVBoxLayout(this);
        button = new QPushButton(QStringLiteral("Executar"), this);
        layout->addWidget(button);
        // The handler reads `action` when the click arrives, not when the form is built, so
        // raise() can swap in a new action before each click.
        Events(button).OnClick = [this](QObject*) { action(); };
    }
    QPushButton* button;
    // Set by raise() just before the click; whatever it throws leaves the click handler and
    // reaches the application's OnException.
    std::function<void()> action;
};

// Statements on the database file itself, outside the data layer (triggers, locks, dropping).
class RawFile
{
public:
    // Opens a second SQLite connection to the test database file, separate from the one the data
    // layer's queries use, so its triggers, locks and dropped tables act on that database from
    // outside.
    explicit RawFile(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    // Closing at scope end releases this connection's locks, which is why tests scope it in a
    // block before clicking or keep it open on purpose.
    ~RawFile() { sqlite3_close(m_db); }
    // Runs one or more semicolon-separated statements; on the first failure the engine's message
    // marks the current test failed, and QFAIL returns from exec only, not from its caller.
    void exec(const char* sql)
    {
        char* error = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases the buffer the engine allocated for
            // it.
            const QByteArray message(error);
            sqlite3_free(error);
            QFAIL(message.constData());
        }
    }
    // The raw handle lets demo loading write through this same connection.
    sqlite3* db() const { return m_db; }
    // Returns column 0 of every result row as text, in the order the statement yields them, e.g.
    // one "0" for a count of an empty table.
    QStringList column(const char* sql)
    {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        // Stepping stops at the first result that is not a row, whether that is the end or an
        // error.
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

// What one display of the error window held: `memo` is the text the user saw, `technical` the
// window's sMensagemTecnica at that moment.
struct Showing
{
    QString memo;
    QString technical;
};

} // namespace

// Each test gets a fresh database, scripted dialogs, error window and raiser from init, and
// cleanup takes them down again; only the application object lives across the whole run.
class TstErro : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void translated_data();
    void translated();
    void closingKeys_data();
    void closingKeys();
    void copyTechnicalInformation();
    void silentAbortShowsNothing();
    void accounting_data();
    void accounting();
    void failingTranslation_data();
    void failingTranslation();
    void engineErrorsInPortuguese_data();
    void engineErrorsInPortuguese();
    void writeWhileAnotherProgramWrites();
    void errorWhileShownGoesToTheDefaultBox();

private:
    // Clicks the raiser's button with `action` as its handler. Each time the error window shows,
    // its texts are recorded and `whileShown` runs (Enter on the memo when none is given, or
    // when the window is still open after it).
    std::vector<Showing> raise(const std::function<void()>& action,
                               const std::function<void()>& whileShown = {});
    // Raises a data-layer error with `message` as its text and keeps every showing of the error
    // window in m_showings for the test to check.
    void raiseError(const QString& message)
    {
        m_showings = raise([message] { throw keldo::db::EDatabaseError(message); });
    }
    // Adds one wording to the translation table; the tests show that a raw text containing
    // `pattern` is displayed as `message`, e.g. pattern "ORA-00001" turns "ORA-00001: unique
    // constraint (X.PK) violated" into "Registro já cadastrado.".
    void addMessage(int order, const QString& pattern, const QString& message)
    {
        m_db->exec(QStringLiteral("insert into KELDO.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) "
                                  "values (:P1, :P2, :P3)"),
                   {order, pattern, message});
    }
    static QWidget* topLevel(const QString& name);

    // Created once in initTestCase; the forms of every test are made through it.
    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<ModuleTestDb> m_db;
    std::unique_ptr<ScopedDialogService> m_dialogs;
    keldo::toolkit::FormPtr<Raiser> m_raiser;
    // Owned by the application's form machinery and released in cleanup with Free(), not through a
    // smart pointer.
    TF_Erro* m_erro = nullptr;
    // Result of the last raiseError or assigned raise() call, read by the checks after it.
    std::vector<Showing> m_showings;
};

void TstErro::initTestCase()
{
    // A single application object serves all tests; its exception hook is set per test in init.
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
}

void TstErro::init()
{
    // A new database per test under the data layer's connection name, so TQuery objects naming
    // kConnectionName reach it.
    m_db = std::make_unique<ModuleTestDb>(keldo::data::kConnectionName);
    // Dialogs go to the scripted service, which records message boxes and clipboard text instead
    // of showing them, for later checks through (*m_dialogs).
    m_dialogs = std::make_unique<ScopedDialogService>();
    m_erro = m_app->CreateForm<TF_Erro>();
    // The global points at this test's form so code that reaches the error window through F_Erro
    // finds it.
    keldo::windows::F_Erro = m_erro;
    // Every exception that escapes an event handler is handed to the error window's Translate
    // together with the object that raised it.
    m_app->OnException = [this](QObject* sender, const std::exception& e) {
        m_erro->Translate(sender, e);
    };
    m_raiser = keldo::toolkit::MakeForm<Raiser>();
    m_raiser->Show();
    // The raiser must be active before a click is simulated, or the click may not reach its
    // button.
    QVERIFY(QTest::qWaitForWindowActive(m_raiser.get()));
}

void TstErro::cleanup()
{
    // The hook is removed first so no late exception reaches a form that is about to be freed.
    m_app->OnException = nullptr;
    m_raiser.reset();
    // The global is cleared before the form is freed, so it never points at a freed window.
    keldo::windows::F_Erro = nullptr;
    m_erro->Free();
    m_dialogs.reset();
    m_db.reset();
}

QWidget* TstErro::topLevel(const QString& name)
{
    // Windows closed with deleteLater are destroyed here first, so a window that was closed and
    // deleted is no longer found among the top-level widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

std::vector<Showing> TstErro::raise(const std::function<void()>& action,
                                    const std::function<void()>& whileShown)
{
    // The click below does not return while the error window runs its modal loop, so a timer
    // firing inside that loop is what records and closes each showing.
    std::vector<Showing> showings;
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Once the window is no longer modal the flag resets, so a later showing during the same
        // click is recorded again.
        if (!m_erro->Modal()) {
            handled = false;
            return;
        }
        // A showing is recorded once, and only after the window is active so keys sent to it
        // arrive.
        if (handled || !QTest::qWaitForWindowActive(m_erro))
            return;
        handled = true;
        showings.push_back({m_erro->MemoText(), m_erro->sMensagemTecnica});
        if (whileShown)
            whileShown();
        // When `whileShown` left the window open, Enter on the memo closes it so the click can
        // return; a whileShown that closed it is not followed by a second key.
        if (m_erro->ModalResult() == keldo::toolkit::mrNone)
            QTest::keyClick(m_erro->Memo1, Qt::Key_Return);
    });
    poll.start();
    m_raiser->action = action;
    // Returns after the handler, Translate and any modal window it opened have finished; if the
    // window never showed, `showings` stays empty.
    QTest::mouseClick(m_raiser->button, Qt::LeftButton);
    // Stopped before the function returns, because the lambda captures locals of this call by
    // reference.
    poll.stop();
    return showings;
}

// Each row stores one wording and raises `raw`; the memo must show `shown` and the technical text
// must stay `raw`.
void TstErro::translated_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("the database's wording") << "ORA-00001: unique constraint (X.PK) violated"
                                            << "ORA-00001"
                                            << "Registro já cadastrado."
                                            << "Registro já cadastrado.";
    QTest::newRow("no wording: the text as it came") << "Falha de rede"
                                                     << "ORA-00001"
                                                     << "Registro já cadastrado."
                                                     << "Falha de rede";
    // An empty wording gives an empty memo rather than falling back to the raw text.
    QTest::newRow("null wording: empty memo") << "ORA-01400: cannot insert NULL"
                                              << "ORA-01400"
                                              << ""
                                              << "";
    // The accounting branch answers only to the upper-case marker seen in the accounting tests, so
    // a lower-case one is translated through the table like any other text.
    QTest::newRow("marker in lower case takes the ordinary way") << "ORA-20001: ctb_online lote 7"
                                                                 << "ctb_online"
                                                                 << "Erro na contabilização."
                                                                 << "Erro na contabilização.";
    // Both a lone LF and a lone CR become CR LF, e.g. "Linha 1\nLinha 2\rLinha 3" shows as "Linha
    // 1\r\nLinha 2\r\nLinha 3".
    QTest::newRow("line breaks become CR LF") << "ORA-02292: child record found"
                                              << "ORA-02292"
                                              << "Linha 1\nLinha 2\rLinha 3"
                                              << "Linha 1\r\nLinha 2\r\nLinha 3";
}

void TstErro::translated()
{
    QFETCH(QString, raw);
    QFETCH(QString, pattern);
    QFETCH(QString, message);
    QFETCH(QString, shown);
    addMessage(1, pattern, message);
    raiseError(raw);
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(m_showings[0].memo, shown);
    QCOMPARE(m_showings[0].technical, raw);
    // Closed with Enter by raise(), the window is hidden with mrOk; the default message box was
    // never used.
    QVERIFY(!m_erro->isVisible());
    QCOMPARE(m_erro->ModalResult(), keldo::toolkit::mrOk);
    QCOMPARE((*m_dialogs)->messages().size(), size_t(0));
}

// Enter, keypad Enter and Alt+O close the window; Esc and an ordinary letter leave it open.
void TstErro::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("Alt+O") << int(Qt::Key_O) << int(Qt::AltModifier) << true;
    QTest::newRow("Esc does not close") << int(Qt::Key_Escape) << int(Qt::NoModifier) << false;
    QTest::newRow("a letter does not close") << int(Qt::Key_A) << int(Qt::NoModifier) << false;
}

void TstErro::closingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, closes);
    bool stillOpen = true;
    m_showings =
        raise([] { throw std::runtime_error("erro qualquer"); },
              [&] {
                  // The key goes to the memo, where focus lies while the window is up.
                  QTest::keyClick(m_erro->Memo1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                  // An accelerator clicks its button a moment after the key; a key that closes
                  // nothing is given the same time to show that it does not.
                  (void)QTest::qWaitFor(
                      [&] { return m_erro->ModalResult() != keldo::toolkit::mrNone; }, 300);
                  // Read before raise() sends its own Enter, which closes a window this key left
                  // open.
                  stillOpen = m_erro->ModalResult() == keldo::toolkit::mrNone;
              });
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(stillOpen, !closes);
    // With no wording in the table, a std::runtime_error shows its what() text unchanged.
    QCOMPARE(m_erro->Memo1->toPlainText(), QStringLiteral("erro qualquer"));
}

void TstErro::copyTechnicalInformation()
{
    // The LF inside the wording shows up as CR LF in the copied text below.
    addMessage(1, QStringLiteral("ORA-02292"),
               QStringLiteral("Registro possui dependentes.\n"
                              "Exclua-os antes."));
    const QString raw = QStringLiteral("ORA-02292: integrity constraint violated");
    m_showings =
        raise([raw] { throw keldo::db::EDatabaseError(raw); },
              [&] {
                  // The memo's context menu as the window system asks for it on a
                  // right click, its command chosen with the keyboard.
                  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5),
                                         m_erro->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
                  // Sent synchronously, so the menu is asked to open before this call returns.
                  QCoreApplication::sendEvent(m_erro->Memo1->viewport(), &menu);
                  QTRY_VERIFY(m_erro->PopupMenu1->isVisible());
                  // Down selects the menu's first command, which must be the copy command.
                  QTest::keyClick(m_erro->PopupMenu1, Qt::Key_Down);
                  QCOMPARE(m_erro->PopupMenu1->activeAction(), m_erro->Copiarinformaestcnicas1);
                  QTest::keyClick(m_erro->PopupMenu1, Qt::Key_Return);
              });
    QCOMPARE(m_showings.size(), size_t(1));
    // The copy holds a header, the shown text, a blank line, a second header, the raw text, each
    // line ending in CR LF.
    const QString expected = QStringLiteral("****** Mensagem Exibida ******\r\n"
                                            "Registro possui dependentes.\r\nExclua-os antes.\r\n"
                                            "\r\n"
                                            "****** Mensagem Técnica ******\r\n") +
                             raw + QStringLiteral("\r\n");
    QCOMPARE((*m_dialogs)->clipboardText(), expected);

    // An accounting error afterwards changes neither the technical text nor the copy.
    raiseError(QStringLiteral("ORA-20100: CTB_ONLINE lote recusado"));
    // An accounting error with no pending inconsistencies opens no window at all.
    QCOMPARE(m_showings.size(), size_t(0));
    QCOMPARE(m_erro->sMensagemTecnica, raw);
    (*m_dialogs)->setClipboardText(QString());
    m_erro->Copiarinformaestcnicas1->trigger();
    QCOMPARE((*m_dialogs)->clipboardText(), expected);
}

void TstErro::silentAbortShowsNothing()
{
    // Abort is the silent kind: neither the error window nor a message box appears.
    m_showings = raise([] { keldo::toolkit::Abort(); });
    QCOMPARE(m_showings.size(), size_t(0));
    QCOMPARE((*m_dialogs)->messages().size(), size_t(0));
}

void TstErro::accounting_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<int>("rows");
    // Recording is seen through a trigger; without a listing, the trigger drops the copied row.
    QTest::newRow("empty list: no window") << false << 0;
    QTest::newRow("two inconsistencies: listed") << true << 2;
}

void TstErro::accounting()
{
    QFETCH(bool, listed);
    QFETCH(int, rows);
    RawFile file(m_db->path());
    // Two pending inconsistencies for company 1 with different dates; ZERA_LOG records, in LOG,
    // when pending rows are deleted.
    file.exec(R"(CREATE TABLE LOG (STEP TEXT);
        INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" VALUES
            (1, '2024-06-28 00:00:00', 8010, 'NOTA ENTRADA', 'NF 1', 'Conta não informada.'),
            (1, '2024-06-27 00:00:00', 8011, 'TITULO PAGAR', 'TIT 2', 'Lote desbalanceado.');
        CREATE TRIGGER ZERA_LOG AFTER DELETE ON "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"
            BEGIN INSERT INTO LOG VALUES ('zera'); END;)");
    // AFTER INSERT lets each copied row reach the list table and logs 'grava'.
    if (listed)
        file.exec(R"(CREATE TRIGGER GRAVA_LOG AFTER INSERT ON
            "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO" BEGIN INSERT INTO LOG VALUES ('grava'); END;)");
    else
        file.exec(R"(CREATE TRIGGER GRAVA_LOG BEFORE INSERT ON
            "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"
            BEGIN INSERT INTO LOG VALUES ('grava'); SELECT RAISE(IGNORE); END;)");
    // A sentinel showing that the accounting branch leaves the technical text of the previous
    // error alone.
    m_erro->sMensagemTecnica = QStringLiteral("anterior");

    int shownRows = -1;
    QString footer;
    QStringList firstKeys;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(
            topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")));
        // The window is read once, after it is modal and active; the shownRows guard stops later
        // ticks from reading it again.
        if (!list || !list->Modal() || shownRows >= 0 || !QTest::qWaitForWindowActive(list))
            return;
        shownRows = list->DS_Inconsistencia->rowCount();
        footer = list->cxGrid1Footer->text();
        // Column 2 holds the key; 8011 (dated the 27th) comes before 8010 (the 28th), so the list
        // is ordered by ascending date.
        firstKeys << list->DS_Inconsistencia->index(0, 2).data().toString();
        // Esc closes the list window and ends its modal loop, letting the click return.
        QTest::keyClick(list->cxGrid1DBTableView1, Qt::Key_Escape);
    });
    poll.start();
    raiseError(QStringLiteral("ORA-20100: CTB_ONLINE lote recusado"));
    poll.stop();

    QCOMPARE(m_showings.size(), size_t(0));
    QCOMPARE(shownRows, listed ? rows : -1);
    if (listed) {
        QCOMPARE(footer, QStringLiteral("Total:2"));
        QCOMPARE(firstKeys, QStringList{QStringLiteral("8011")}); // ordered by date
    }
    QCOMPARE(m_erro->sMensagemTecnica, QStringLiteral("anterior"));
    // Duplicates removed, 'grava','grava','zera','zera' becomes 'grava','zera', which proves every
    // copy into the list happened before the pending rows were deleted.
    QStringList steps = file.column("SELECT STEP FROM LOG ORDER BY rowid");
    steps.removeDuplicates();
    QCOMPARE(steps, (QStringList{QStringLiteral("grava"), QStringLiteral("zera")}));
    // The list table is emptied again after being shown, in both rows.
    QCOMPARE(m_db->value(QStringLiteral("select count(*) from "
                                        "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                 .toInteger(),
             qint64(0));
    // The pending rows are deleted whether or not any were listed.
    QCOMPARE(m_db->value(QStringLiteral("select count(*) from "
                                        "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"))
                 .toInteger(),
             qint64(0));
    // The list window has been destroyed, not just hidden.
    QVERIFY(!topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")));
}

// Each row breaks the database before the click with `breakage`; `cleared` says whether the
// pending rows must be gone afterwards.
void TstErro::failingTranslation_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QByteArray>("breakage");
    QTest::addColumn<bool>("cleared");
    // Without the translation table, looking up the wording fails.
    QTest::newRow("translation table missing")
        << "ORA-00001: unique constraint violated"
        << QByteArray(R"(DROP TABLE "KELDO.MENSAGEM_ERRO")") << false;
    // Without the pending table, copying pending inconsistencies into the list fails.
    QTest::newRow("accounting: recording fails")
        << "ORA-20100: CTB_ONLINE lote recusado"
        << QByteArray(R"(DROP TABLE "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")") << false;
    // The list is a view whose reading overflows while inconsistencies are pending: recording
    // works, listing fails, and the clearing block still runs and clears them (its DELETE of
    // the list comes after the pending ones are gone, so the block, atomic as on the server,
    // succeeds).
    QTest::newRow("accounting: the list cannot be read")
        << "ORA-20100: CTB_ONLINE lote recusado"
        << QByteArray(R"(DROP TABLE "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO";
               CREATE TABLE LISTA (CODIGO_EMPRESA INTEGER, DATA DATE, CHAVE INTEGER,
                   ESPECIE TEXT, DOCUMENTO TEXT, DESCRICAO_ERRO TEXT);
               CREATE VIEW "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO" AS
                   SELECT * FROM LISTA UNION ALL
                   SELECT abs(-9223372036854775807 - 1), NULL, NULL, NULL, NULL, NULL
                   WHERE EXISTS (SELECT 1 FROM "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE");
               CREATE TRIGGER LISTA_INSERT INSTEAD OF INSERT ON
                   "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"
                   BEGIN INSERT INTO LISTA (CHAVE) VALUES (NEW.CHAVE); END;
               CREATE TRIGGER LISTA_DELETE INSTEAD OF DELETE ON
                   "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"
                   BEGIN DELETE FROM LISTA; END;
               INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" (CODIGO_EMPRESA, CHAVE)
               VALUES (1, 5))")
        << true;
    // RAISE(FAIL) refuses any delete from the list, so clearing fails and the pending row stays;
    // hence no count check in this row.
    QTest::newRow("accounting: clearing fails")
        << "ORA-20100: CTB_ONLINE lote recusado"
        << QByteArray(R"(CREATE TRIGGER NO_DELETE BEFORE DELETE ON
               "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO" BEGIN SELECT RAISE(FAIL, 'bloqueado'); END;
               INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" (CODIGO_EMPRESA, CHAVE)
               VALUES (1, 5))")
        << false;
}

void TstErro::failingTranslation()
{
    QFETCH(QString, raw);
    QFETCH(QByteArray, breakage);
    QFETCH(bool, cleared);
    RawFile file(m_db->path());
    // The damage is done through the outside connection before the click.
    file.exec(breakage.constData());
    // A listed inconsistency window is closed with Esc when it shows.
    QTimer poll;
    poll.setInterval(10);
    // Any list window that shows is closed with Esc, so a failure after listing cannot leave the
    // click waiting.
    connect(&poll, &QTimer::timeout, this, [] {
        QWidget* list = topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
        if (list && list->isVisible() && QTest::qWaitForWindowActive(list))
            QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    });
    poll.start();
    m_showings = raise([raw] { throw keldo::db::EDatabaseError(raw); });
    poll.stop();
    QCOMPARE(m_showings.size(), size_t(1));
    // When translation fails, the memo falls back to the raw text.
    QCOMPARE(m_showings[0].memo, raw);
    // The technical text is the raw text, a blank line, this label and then the failure's own
    // message; the size check makes sure that message is not empty.
    const QString prefix = raw + QStringLiteral("\r\n\r\nErro ao tratar a mensagem: ");
    QVERIFY2(m_showings[0].technical.startsWith(prefix), qPrintable(m_showings[0].technical));
    QVERIFY(m_showings[0].technical.size() > prefix.size());
    // No list window is left behind by any of the failures.
    QVERIFY(!topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")));
    if (cleared) {
        QCOMPARE(
            file.column(R"(SELECT count(*) FROM "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")"),
            QStringList{QStringLiteral("0")});
    }
}

// Each row runs a statement that the engine refuses for real and checks the native code, both
// message lines and the demo wording shown.
void TstErro::engineErrorsInPortuguese_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("oracle"); // the first line of the message
    QTest::addColumn<QString>("engine"); // the second line: SQLite's own (none: the bridge's)
    QTest::addColumn<QString>("shown");
    const QString registered = QStringLiteral("Registro já cadastrado.");
    const QString parentMissing =
        QStringLiteral("Registro relacionado não encontrado. Verifique o código informado.");
    const QString children = QStringLiteral("Registro possui dependentes e não pode ser excluído.");
    // The statements name the tables the way the server would, in lower case and without quotes,
    // while the tables created below are the quoted upper-case "KELDO_TST.PAI" and
    // "KELDO_TST.FILHO".
    QTest::newRow("unique key") << "insert into keldo_tst.pai (id, nome) values (1, 'outro')" << 1
                                << "ORA-00001: unique constraint (KELDO_TST.PAI.ID) violated"
                                << "UNIQUE constraint failed: KELDO_TST.PAI.ID" << registered;
    QTest::newRow("NOT NULL on insert")
        << "insert into keldo_tst.filho (id, pai, qtd) values (2, 1, 1)" << 1400
        << R"(ORA-01400: cannot insert NULL into ("KELDO_TST"."FILHO"."SIGLA"))"
        << "NOT NULL constraint failed: KELDO_TST.FILHO.SIGLA"
        << QStringLiteral("Campo obrigatório não informado.");
    // An empty text counts as null, so the NOT NULL rule on SIGLA refuses it.
    QTest::newRow("NOT NULL on update: the empty text is null")
        << "update keldo_tst.filho set sigla = '' where id = 1" << 1407
        << R"(ORA-01407: cannot update ("KELDO_TST"."FILHO"."SIGLA") to NULL)"
        << "NOT NULL constraint failed: KELDO_TST.FILHO.SIGLA"
        << QStringLiteral("Campo obrigatório não pode ficar em branco.");
    QTest::newRow("check constraint") << "update keldo_tst.filho set qtd = 0" << 2290
                                      << "ORA-02290: check constraint (CK_FILHO_QTD) violated"
                                      << "CHECK constraint failed: CK_FILHO_QTD"
                                      << QStringLiteral("Valor não permitido para o campo.");
    // The CHECK on length(SIGLA) stands for the column size, and a four-letter SIGLA is reported
    // as value too large.
    QTest::newRow("value too large for its column")
        << "insert into keldo_tst.filho (id, pai, sigla, qtd) values (2, 1, 'ABCD', 1)" << 12899
        << R"(ORA-12899: value too large for column "KELDO_TST"."FILHO"."SIGLA" (maximum: 3))"
        << "CHECK constraint failed: length(SIGLA) <= 3"
        << QStringLiteral("Valor maior que o tamanho permitido para o campo.");
    QTest::newRow("foreign key: insert without parent")
        << "insert into keldo_tst.filho (id, pai, sigla, qtd) values (2, 9, 'XY', 1)" << 2291
        << "ORA-02291: integrity constraint (KELDO_TST.FILHO) violated - parent key not found"
        << "FOREIGN KEY constraint failed" << parentMissing;
    QTest::newRow("foreign key: child moved to no parent")
        << "update keldo_tst.filho set pai = 9" << 2291
        << "ORA-02291: integrity constraint (KELDO_TST.FILHO) violated - parent key not found"
        << "FOREIGN KEY constraint failed" << parentMissing;
    QTest::newRow("foreign key: parent with children deleted")
        << "delete keldo_tst.pai where id = 1" << 2292
        << "ORA-02292: integrity constraint (KELDO_TST.PAI) violated - child record found"
        << "FOREIGN KEY constraint failed" << children;
    QTest::newRow("foreign key: parent with children renumbered")
        << "update keldo_tst.pai set id = 7" << 2292
        << "ORA-02292: integrity constraint (KELDO_TST.PAI) violated - child record found"
        << "FOREIGN KEY constraint failed" << children;
    // The row expects a message of one line, with no engine line under the first.
    QTest::newRow("division by zero")
        << "select 1 / 0 x from dual" << 1476 << "ORA-01476: divisor is equal to zero"
        << "" << QStringLiteral("Divisão por zero no cálculo.");
    QTest::newRow("missing table")
        << "select * from keldo_tst.nada" << 942 << "ORA-00942: table or view does not exist"
        << "no such table: KELDO_TST.NADA"
        << QStringLiteral("Tabela ou visão inexistente. Entre em contato com o suporte.");
    QTest::newRow("missing column")
        << "select nada from keldo_tst.pai" << 904 << R"(ORA-00904: "NADA": invalid identifier)"
        << "no such column: NADA"
        << QStringLiteral("Campo ou função inexistente. Entre em contato com o suporte.");
    QTest::newRow("missing function")
        << "select keldo_tst.pkg_nada.f(1) x from dual" << 904
        << R"(ORA-00904: "KELDO_TST"."PKG_NADA"."F": invalid identifier)"
        << "no such function: KELDO_TST.PKG_NADA.F"
        << QStringLiteral("Campo ou função inexistente. Entre em contato com o suporte.");
}

void TstErro::engineErrorsInPortuguese()
{
    QFETCH(QString, statement);
    QFETCH(int, code);
    QFETCH(QString, oracle);
    QFETCH(QString, engine);
    QFETCH(QString, shown);
    {
        RawFile file(m_db->path());
        // Loads the demo's wordings into the translation table; the expected `shown` texts come
        // from them.
        keldo::embedded::loadReferenceData(file.db()); // the demo's messages
        // One parent and one child (ID 1, PAI 1, SIGLA 'ABC', QTD 5), with a foreign key, NOT
        // NULL, a length check and a named check for the rows to break.
        file.exec(R"(CREATE TABLE "KELDO_TST.PAI" (ID INTEGER PRIMARY KEY, NOME TEXT);
            CREATE TABLE "KELDO_TST.FILHO" (ID INTEGER PRIMARY KEY,
                PAI INTEGER REFERENCES "KELDO_TST.PAI" (ID),
                SIGLA TEXT NOT NULL CHECK (length(SIGLA) <= 3),
                QTD INTEGER CONSTRAINT CK_FILHO_QTD CHECK (QTD > 0));
            INSERT INTO "KELDO_TST.PAI" VALUES (1, 'um');
            INSERT INTO "KELDO_TST.FILHO" VALUES (1, 1, 'ABC', 5);)");
    }
    int raised = -1;
    QString message;
    m_showings = raise([&] {
        keldo::db::TQuery query;
        query.SetDatabaseName(keldo::data::kConnectionName);
        query.SQL().SetText(statement);
        try {
            query.execute();
        } catch (const keldo::db::EDatabaseError& e) {
            raised = e.NativeError();
            message = e.Message();
            throw;
        }
    });
    QCOMPARE(raised, code);
    // The first line is the server-style wording and the second, when present, is the engine's own
    // message.
    const QStringList lines = message.split('\n');
    QCOMPARE(lines.value(0), oracle);
    QCOMPARE(lines.size(), engine.isEmpty() ? 1 : 2);
    QCOMPARE(lines.value(1), engine);
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(m_showings[0].memo, shown);
    QCOMPARE(m_showings[0].technical, message);
    // Nothing of the refused statement stayed.
    QCOMPARE(m_db->value(QStringLiteral("select count(*) || '/' || min(sigla) || min(qtd) || "
                                        "min(pai) from keldo_tst.filho"))
                 .toString(),
             QStringLiteral("1/ABC51"));
}

void TstErro::writeWhileAnotherProgramWrites()
{
    addMessage(1, QStringLiteral("ORA-00054"),
               QStringLiteral("Registro em uso por outro usuário. Aguarde e tente novamente."));
    // A read followed by an insert, both run inside the click through the data layer's connection.
    auto countAndWrite = [] {
        keldo::db::TQuery query;
        query.SetDatabaseName(keldo::data::kConnectionName);
        // The reading does not wait for the other program's write.
        query.SQL().SetText(QStringLiteral("select count(*) from KELDO_FIS.EMPRESA"));
        query.Open();
        query.SQL().SetText(QStringLiteral("insert into KELDO_FIS.EMPRESA (CODIGO_EMPRESA) "
                                           "values (1)"));
        query.ExecSQL();
    };
    QElapsedTimer clock;
    {
        RawFile writer(m_db->path());
        // BEGIN IMMEDIATE takes the write lock and keeps it, with company 2 not yet committed,
        // until COMMIT below.
        writer.exec("BEGIN IMMEDIATE; INSERT INTO \"KELDO_FIS.EMPRESA\" (CODIGO_EMPRESA) "
                    "VALUES (2);");
        clock.start();
        // Only the insert fails, so exactly one showing is expected.
        m_showings = raise(countAndWrite);
        QCOMPARE(m_showings.size(), size_t(1));
        // The write waited the connection's busy timeout (5 seconds unless given), then the
        // translation, a reading, worded it while the other program still held its write.
        QVERIFY2(clock.elapsed() >= 5000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(m_showings[0].memo,
                 QStringLiteral("Registro em uso por outro usuário. Aguarde e tente novamente."));
        QVERIFY(m_showings[0].technical.startsWith(
            QStringLiteral("ORA-00054: resource busy and acquire with NOWAIT specified or "
                           "timeout expired\n")));
        // Releases the lock, so the next attempt's insert of company 1 can go through.
        writer.exec("COMMIT");
    }
    m_showings = raise(countAndWrite);
    // With no lock held, no window shows and the table ends with companies 1 and 2.
    QCOMPARE(m_showings.size(), size_t(0));
    QCOMPARE(m_db->value(QStringLiteral("select count(*) from KELDO_FIS.EMPRESA")).toInteger(),
             qint64(2));
}

void TstErro::errorWhileShownGoesToTheDefaultBox()
{
    bool stillShown = false;
    QString memoAfter;
    // The first error opens the window; the second is raised from a handler while that window is
    // still modal.
    m_showings = raise([] { throw std::runtime_error("primeiro"); },
                       [&] {
                           // A handler that fails while the window is up.
                           keldo::toolkit::dispatch(m_erro, [] {
                               throw keldo::db::EDatabaseError(QStringLiteral("segundo"));
                           });
                           stillShown = m_erro->Modal();
                           memoAfter = m_erro->MemoText();
                       });
    QCOMPARE(m_showings.size(), size_t(1));
    QVERIFY(stillShown);
    QCOMPARE(memoAfter, QStringLiteral("primeiro"));
    // The default box shows the text with a period added, as an error-type message.
    QCOMPARE((*m_dialogs)->texts(), QStringList{QStringLiteral("segundo.")});
    QCOMPARE((*m_dialogs)->messages().at(0).request.type, keldo::toolkit::mtError);
    // The technical text still belongs to the first error.
    QCOMPARE(m_erro->sMensagemTecnica, QStringLiteral("primeiro"));
}

// Runs each private slot as a test, with init and cleanup around every one and the rows from its
// _data slot.
QTEST_MAIN(TstErro)
#include "tst_erro.moc"
