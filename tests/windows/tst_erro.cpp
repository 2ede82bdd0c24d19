// The error window over the embedded database: errors raised in a window's click handler reach
// Translate through the application object and show the text the database function gives; the
// keys that close it, the clipboard text of "Copiar informações técnicas", the accounting branch
// with an empty and a non-empty inconsistency list, statements of Translate that fail (a missing
// table, a locked database) and a second error while the window is shown.

#include "moduletestdb.h"

#include "dbgridmodel.h"
#include "dispatch.h"
#include "errors.h"
#include "exceptions.h"
#include "scripteddialogservice.h"
#include "tapplication.h"
#include "u_erro.h"
#include "u_keldo.h"
#include "u_processarcontabilizacaoinconsistencia.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <sqlite3.h>

#include <functional>

using keldo::forms::TF_Erro;
using keldo::forms::TF_ProcessarContabilizacaoInconsistencia;
using keldo::toolkit::testing::ScopedDialogService;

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
        // The lambda reads `action` at click time, not when connected, so raise() can set a new
        // handler just before each click. If `action` is empty, the click throws
        // std::bad_function_call.
        Events(button).OnClick = [this](QObject*) { action(); };
    }
    QPushButton* button;
    std::function<void()> action;
};

// Statements on the database file itself, outside the data layer (triggers, locks, dropping).
class RawFile
{
public:
    // Opens a second connection on the file that ModuleTestDb reports. Triggers, drops and locks
    // made through it therefore change what the code under test finds in the database.
    explicit RawFile(const QString& path) { sqlite3_open(path.toUtf8().constData(), &m_db); }
    ~RawFile() { sqlite3_close(m_db); }
    void exec(const char* sql)
    {
        char* error = nullptr;
        // sqlite3_exec runs every semicolon-separated statement in the text. The breakage scripts
        // and the accounting setup rely on this to run several statements in one call.
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            // The text is copied before sqlite3_free releases SQLite's buffer, because QFAIL still
            // needs it afterwards.
            const QByteArray message(error);
            sqlite3_free(error);
            QFAIL(message.constData());
        }
    }
    // Returns the first column of each result row as UTF-8 text, in step order. For example, a
    // count(*) comes back as the one-element list "0".
    QStringList column(const char* sql)
    {
        QStringList values;
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr);
        while (sqlite3_step(statement) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return values;
    }

private:
    sqlite3* m_db = nullptr;
};

// What the error window held at the moment it appeared. `memo` is the displayed text from
// MemoText(). `technical` is the raw text kept in sMensagemTecnica.
struct Showing
{
    QString memo;
    QString technical;
};

} // namespace

// QtTest runs init before and cleanup after every test function. Each test therefore gets a fresh
// database, dialog service, error window and raiser, while the application object lives for the
// whole run.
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
    void lockedDatabaseThenUsableAgain();
    void errorWhileShownGoesToTheDefaultBox();

private:
    // Clicks the raiser's button with `action` as its handler. Each time the error window shows,
    // its texts are recorded and `whileShown` runs (Enter on the memo when none is given, or
    // when the window is still open after it).
    std::vector<Showing> raise(const std::function<void()>& action,
                               const std::function<void()>& whileShown = {});
    // The result replaces m_showings, so a test reads what the window showed for this error alone.
    void raiseError(const QString& message)
    {
        m_showings = raise([message] { throw keldo::db::EDatabaseError(message); });
    }
    // Adds one translation row. In translated_data, a pattern found in the raw text selects its
    // message as the displayed text.
    void addMessage(int order, const QString& pattern, const QString& message)
    {
        m_db->exec(QStringLiteral("insert into KELDO.MENSAGEM_ERRO (ORDEM, PADRAO, MENSAGEM) "
                                  "values (:P1, :P2, :P3)"),
                   {order, pattern, message});
    }
    static QWidget* topLevel(const QString& name);

    // Created once in initTestCase and outlives every per-test object built on it.
    std::unique_ptr<keldo::toolkit::TApplication> m_app;
    std::unique_ptr<ModuleTestDb> m_db;
    std::unique_ptr<ScopedDialogService> m_dialogs;
    keldo::toolkit::FormPtr<Raiser> m_raiser;
    // Plain pointer owned through the application. It is released by Free() in cleanup and is also
    // published as keldo::forms::F_Erro.
    TF_Erro* m_erro = nullptr;
    std::vector<Showing> m_showings;
};

void TstErro::initTestCase()
{
    m_app = std::make_unique<keldo::toolkit::TApplication>(QStringLiteral("Keldo"));
}

void TstErro::init()
{
    // A new database per test, so rows, triggers and dropped tables from one test never reach the
    // next.
    m_db = std::make_unique<ModuleTestDb>(keldo::data::kDataBase);
    // Records the message boxes and clipboard text that the tests inspect through messages(),
    // texts() and clipboardText().
    m_dialogs = std::make_unique<ScopedDialogService>();
    m_erro = m_app->CreateForm<TF_Erro>();
    keldo::forms::F_Erro = m_erro;
    // Every exception that escapes a click handler reaches Translate together with its sender.
    // cleanup clears this hook first, so nothing calls into a window that is being freed.
    m_app->OnException = [this](QObject* sender, const std::exception& e) {
        m_erro->Translate(sender, e);
    };
    m_raiser = keldo::toolkit::MakeForm<Raiser>();
    m_raiser->Show();
    // The raiser must be the active window before mouse and key events are sent to it.
    QVERIFY(QTest::qWaitForWindowActive(m_raiser.get()));
}

void TstErro::cleanup()
{
    // Teardown runs in roughly the reverse order of init. The hook goes first, and F_Erro is
    // cleared before Free so the global never points at a freed window.
    m_app->OnException = nullptr;
    m_raiser.reset();
    keldo::forms::F_Erro = nullptr;
    m_erro->Free();
    m_dialogs.reset();
    m_db.reset();
}

QWidget* TstErro::topLevel(const QString& name)
{
    // Windows closed with deleteLater stay among the top-level widgets until deferred deletes run.
    // Flushing them first means a closed list window is no longer found.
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
    // The error window appears inside mouseClick, which returns only after the window closes. The
    // timer therefore ticks from inside that modal loop, the only place where the test can act on
    // the window.
    std::vector<Showing> showings;
    bool handled = false;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        // Resetting `handled` when the window is not modal lets a later showing during the same
        // click be recorded again.
        if (!m_erro->Modal()) {
            handled = false;
            return;
        }
        // `handled` keeps one showing from being recorded on every 10 ms tick.
        // qWaitForWindowActive makes the tick wait until keys can reach the window.
        if (handled || !QTest::qWaitForWindowActive(m_erro))
            return;
        handled = true;
        // Recorded before whileShown runs, so keys sent by whileShown cannot change what is
        // stored.
        showings.push_back({m_erro->MemoText(), m_erro->sMensagemTecnica});
        if (whileShown)
            whileShown();
        // Enter is sent only if whileShown left the window open. Every showing is then closed and
        // mouseClick can return; closingKeys relies on this for its Esc and letter rows.
        if (m_erro->ModalResult() == keldo::toolkit::mrNone)
            QTest::keyClick(m_erro->Memo1, Qt::Key_Return);
    });
    poll.start();
    m_raiser->action = action;
    QTest::mouseClick(m_raiser->button, Qt::LeftButton);
    // By now the window has closed or never appeared, as with a silent abort or the accounting
    // branch, in which case the list is empty.
    poll.stop();
    return showings;
}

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
    // The pattern does not occur in "Falha de rede", so no row matches and the raw text is shown
    // unchanged.
    QTest::newRow("no wording: the text as it came") << "Falha de rede"
                                                     << "ORA-00001"
                                                     << "Registro já cadastrado."
                                                     << "Falha de rede";
    // The pattern matches but the row's message is empty, so the memo is empty while the technical
    // text stays the raw one.
    QTest::newRow("null wording: empty memo") << "ORA-01400: cannot insert NULL"
                                              << "ORA-01400"
                                              << ""
                                              << "";
    // Only an upper-case marker is expected to lead to the accounting branch. Here "ctb_online" is
    // an ordinary pattern, and its message is shown in the window.
    QTest::newRow("marker in lower case takes the ordinary way") << "ORA-20001: ctb_online lote 7"
                                                                 << "ctb_online"
                                                                 << "Erro na contabilização."
                                                                 << "Erro na contabilização.";
    // Both a lone \n and a lone \r become \r\n: "Linha 1\nLinha 2\rLinha 3" shows as "Linha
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
    // Exactly one showing per error. After raise's Enter the window is hidden with mrOk, and no
    // fallback message box was used.
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(m_showings[0].memo, shown);
    QCOMPARE(m_showings[0].technical, raw);
    QVERIFY(!m_erro->isVisible());
    QCOMPARE(m_erro->ModalResult(), keldo::toolkit::mrOk);
    QCOMPARE((*m_dialogs)->messages().size(), size_t(0));
}

void TstErro::closingKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
    // Sent with KeypadModifier, as a real keypad Enter arrives.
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
                  QTest::keyClick(m_erro->Memo1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
                  // An accelerator clicks its button a moment after the key; a key that closes
                  // nothing is given the same time to show that it does not.
                  (void)QTest::qWaitFor(
                      [&] { return m_erro->ModalResult() != keldo::toolkit::mrNone; }, 300);
                  // Sampled before raise's own Enter. That Enter comes only if the window is still
                  // at mrNone, so the test sees the state left by the key under test.
                  stillOpen = m_erro->ModalResult() == keldo::toolkit::mrNone;
              });
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(stillOpen, !closes);
    // Closing the window does not clear the memo, so it still holds the exception text.
    QCOMPARE(m_erro->Memo1->toPlainText(), QStringLiteral("erro qualquer"));
}

void TstErro::copyTechnicalInformation()
{
    // The line break in the message must appear as \r\n both in the memo and in the copied text.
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
                  QCoreApplication::sendEvent(m_erro->Memo1->viewport(), &menu);
                  QTRY_VERIFY(m_erro->PopupMenu1->isVisible());
                  // One Down from the freshly opened menu must land on the copy command, as the
                  // next line asserts.
                  QTest::keyClick(m_erro->PopupMenu1, Qt::Key_Down);
                  QCOMPARE(m_erro->PopupMenu1->activeAction(), m_erro->Copiarinformaestcnicas1);
                  QTest::keyClick(m_erro->PopupMenu1, Qt::Key_Return);
              });
    QCOMPARE(m_showings.size(), size_t(1));
    // The copied text has a header, the shown text, a blank line, a second header and the raw
    // text, with every line ending in \r\n.
    const QString expected = QStringLiteral("****** Mensagem Exibida ******\r\n"
                                            "Registro possui dependentes.\r\nExclua-os antes.\r\n"
                                            "\r\n"
                                            "****** Mensagem Técnica ******\r\n") +
                             raw + QStringLiteral("\r\n");
    QCOMPARE((*m_dialogs)->clipboardText(), expected);

    // An accounting error afterwards changes neither the technical text nor the copy.
    raiseError(QStringLiteral("ORA-20100: CTB_ONLINE lote recusado"));
    // The accounting branch shows no error window, so raise returns an empty list.
    QCOMPARE(m_showings.size(), size_t(0));
    QCOMPARE(m_erro->sMensagemTecnica, raw);
    (*m_dialogs)->setClipboardText(QString());
    m_erro->Copiarinformaestcnicas1->trigger();
    QCOMPARE((*m_dialogs)->clipboardText(), expected);
}

void TstErro::silentAbortShowsNothing()
{
    // The exception raised by Abort is expected to pass through Translate without any window or
    // message box.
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
    // LOG records which steps touch the tables. Two pending inconsistencies, keys 8010 and 8011,
    // are inserted. ZERA_LOG adds one 'zera' for each pending row deleted.
    file.exec(R"(CREATE TABLE LOG (STEP TEXT);
        INSERT INTO "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE" VALUES
            (1, '2024-06-28 00:00:00', 8010, 'NOTA ENTRADA', 'NF 1', 'Conta não informada.'),
            (1, '2024-06-27 00:00:00', 8011, 'TITULO PAGAR', 'TIT 2', 'Lote desbalanceado.');
        CREATE TRIGGER ZERA_LOG AFTER DELETE ON "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"
            BEGIN INSERT INTO LOG VALUES ('zera'); END;)");
    // With AFTER INSERT, the copied rows stay in the list. BEFORE INSERT with RAISE(IGNORE) logs
    // each row and then silently drops it, leaving the list empty, and no window is expected.
    if (listed)
        file.exec(R"(CREATE TRIGGER GRAVA_LOG AFTER INSERT ON
            "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO" BEGIN INSERT INTO LOG VALUES ('grava'); END;)");
    else
        file.exec(R"(CREATE TRIGGER GRAVA_LOG BEFORE INSERT ON
            "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"
            BEGIN INSERT INTO LOG VALUES ('grava'); SELECT RAISE(IGNORE); END;)");
    // Sentinel: the accounting branch must leave the technical text as it was.
    m_erro->sMensagemTecnica = QStringLiteral("anterior");

    // -1 means the list window was never seen.
    int shownRows = -1;
    QString footer;
    QStringList firstKeys;
    QTimer poll;
    poll.setInterval(10);
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* list = qobject_cast<TF_ProcessarContabilizacaoInconsistencia*>(
            topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")));
        // `shownRows >= 0` limits the check to the first time the list window is active.
        if (!list || !list->Modal() || shownRows >= 0 || !QTest::qWaitForWindowActive(list))
            return;
        shownRows = list->DS_Inconsistencia->rowCount();
        footer = list->cxGrid1Footer->text();
        // The first row's third column holds the key. The row dated a day earlier is expected
        // first, so 8011 comes before 8010.
        firstKeys << list->DS_Inconsistencia->index(0, 2).data().toString();
        // Esc on the grid closes the list window, so the click handler can finish and raise
        // returns.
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
    // Ordering by rowid checks that recording happened before clearing. removeDuplicates collapses
    // the per-row entries, turning grava, grava, zera, zera into grava, zera.
    QStringList steps = file.column("SELECT STEP FROM LOG ORDER BY rowid");
    steps.removeDuplicates();
    QCOMPARE(steps, (QStringList{QStringLiteral("grava"), QStringLiteral("zera")}));
    // In both rows, the list and the pending table end empty after the branch runs.
    QCOMPARE(m_db->value(QStringLiteral("select count(*) from "
                                        "KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO"))
                 .toInteger(),
             qint64(0));
    QCOMPARE(m_db->value(QStringLiteral("select count(*) from "
                                        "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE"))
                 .toInteger(),
             qint64(0));
    // The list window must have been deleted, not merely hidden.
    QVERIFY(!topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")));
}

void TstErro::failingTranslation_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QByteArray>("breakage");
    QTest::addColumn<bool>("cleared");
    // Dropping the translation table makes Translate's lookup fail for an ordinary error.
    QTest::newRow("translation table missing")
        << "ORA-00001: unique constraint violated"
        << QByteArray(R"(DROP TABLE "KELDO.MENSAGEM_ERRO")") << false;
    // Without the pending table, copying the inconsistencies into the list fails at the first
    // step.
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
    // The trigger rejects every delete from the list, so clearing fails. The pending row is
    // inserted so that there is something to record and clear.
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
    // The breakage is applied on the separate connection before the click, so Translate meets it
    // on its first statement.
    file.exec(breakage.constData());
    // A listed inconsistency window is closed with Esc when it shows.
    QTimer poll;
    poll.setInterval(10);
    // In the rows that list anything, this closes the list window with Esc. The key goes to the
    // focused widget, or to the window itself when nothing has focus.
    connect(&poll, &QTimer::timeout, this, [] {
        QWidget* list = topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia"));
        if (list && list->isVisible() && QTest::qWaitForWindowActive(list))
            QTest::keyClick(list->focusWidget() ? list->focusWidget() : list, Qt::Key_Escape);
    });
    poll.start();
    m_showings = raise([raw] { throw keldo::db::EDatabaseError(raw); });
    poll.stop();
    // Every failure falls back to one showing. The memo holds the raw text, and the technical text
    // is the raw text, a blank line, the fallback header and a non-empty error text.
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(m_showings[0].memo, raw);
    const QString prefix = raw + QStringLiteral("\r\n\r\nErro ao tratar a mensagem: ");
    QVERIFY2(m_showings[0].technical.startsWith(prefix), qPrintable(m_showings[0].technical));
    QVERIFY(m_showings[0].technical.size() > prefix.size());
    // Whatever failed, no list window may remain.
    QVERIFY(!topLevel(QStringLiteral("F_ProcessarContabilizacaoInconsistencia")));
    // Only the row whose listing fails is expected to have cleared its pending rows; the other
    // rows do not check the table.
    if (cleared) {
        QCOMPARE(
            file.column(R"(SELECT count(*) FROM "KELDO_FIS.INCONSISTENCIA_CONTABIL_PENDENTE")"),
            QStringList{QStringLiteral("0")});
    }
}

void TstErro::lockedDatabaseThenUsableAgain()
{
    addMessage(1, QStringLiteral("ORA-00001"), QStringLiteral("Registro já cadastrado."));
    // Opens a read through the data layer, outside the error window, so the first failure comes
    // from the driver.
    auto countCompanies = [] {
        keldo::db::TQuery query;
        query.SetDatabaseName(keldo::data::kDataBase);
        query.SQL().SetText(QStringLiteral("select count(*) from KELDO_FIS.EMPRESA"));
        query.Open();
    };
    {
        RawFile locker(m_db->path());
        // While this connection holds an exclusive transaction, both the query and Translate's own
        // lookup are expected to fail with a locked error.
        locker.exec("BEGIN EXCLUSIVE");
        m_showings = raise(countCompanies);
        QCOMPARE(m_showings.size(), size_t(1));
        // The driver's own text, since the database could not word it.
        QVERIFY2(m_showings[0].memo.contains(QStringLiteral("locked")),
                 qPrintable(m_showings[0].memo));
        // The fallback header after the memo shows that Translate's statement failed as well, not
        // just the query.
        QVERIFY(m_showings[0].technical.startsWith(m_showings[0].memo +
                                                   QStringLiteral("\r\n\r\nErro ao tratar")));
        // Releases the lock before the block ends, so the next read and translation can succeed.
        locker.exec("COMMIT");
    }
    // Once unlocked, the query succeeds and shows nothing, and translation works again. The
    // failure left nothing behind that breaks later errors.
    m_showings = raise(countCompanies);
    QCOMPARE(m_showings.size(), size_t(0));
    raiseError(QStringLiteral("ORA-00001: unique constraint violated"));
    QCOMPARE(m_showings.size(), size_t(1));
    QCOMPARE(m_showings[0].memo, QStringLiteral("Registro já cadastrado."));
}

void TstErro::errorWhileShownGoesToTheDefaultBox()
{
    bool stillShown = false;
    QString memoAfter;
    m_showings = raise([] { throw std::runtime_error("primeiro"); },
                       [&] {
                           // A handler that fails while the window is up.
                           keldo::toolkit::dispatch(m_erro, [] {
                               throw keldo::db::EDatabaseError(QStringLiteral("segundo"));
                           });
                           // Sampled inside whileShown: the first error's window must still be up
                           // and unchanged after the second error.
                           stillShown = m_erro->Modal();
                           memoAfter = m_erro->MemoText();
                       });
    QCOMPARE(m_showings.size(), size_t(1));
    QVERIFY(stillShown);
    QCOMPARE(memoAfter, QStringLiteral("primeiro"));
    // The second error goes to the default message box as an error, with a period appended:
    // "segundo" becomes "segundo.". The window's technical text stays that of the first error.
    QCOMPARE((*m_dialogs)->texts(), QStringList{QStringLiteral("segundo.")});
    QCOMPARE((*m_dialogs)->messages().at(0).request.type, keldo::toolkit::mtError);
    QCOMPARE(m_erro->sMensagemTecnica, QStringLiteral("primeiro"));
}

QTEST_MAIN(TstErro)
#include "tst_erro.moc"
