// The shared data module: reading the host's session rows and the hand-over of its connection.

#include "moduletestdb.h"

#include "data/u_datamodule_library.h"
#include "data/u_keldo.h"
#include "db/errors.h"
#include "db/tparam.h"
#include "toolkit_core/tsilangdispatcher.h"

#include <QTest>

using keldo::db::Variant;
namespace kd = keldo::data;
using keldo::data::TDataModule_Library;

namespace {

// One session row to insert: the order number, the name and the value passed to addSessionRow. The
// value may be null.
struct Row
{
    int order;
    QString name;
    Variant value;
};

} // namespace
// Declares the row list as a meta-type so it can be used as a QTest column.
Q_DECLARE_METATYPE(QList<Row>)

class TstDataModule : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void leParametrosSessao_data();
    void leParametrosSessao();
    void handOverOnTheHostHandle_data();
    void handOverOnTheHostHandle();
    void handOverTwiceTakesTheSecondRows();
    void handleOfAnotherSessionIsRefused();
    void moduleConnectsByItselfWithoutHandle();
    void configuredParametersHoldNoBuiltInSecret();

private:
    std::unique_ptr<ModuleTestDb> m_db;
    std::unique_ptr<TDataModule_Library> m_dm;
};

// Each test gets a fresh test database and data module. DoCreate is called before any test uses
// the module.
void TstDataModule::init()
{
    m_db = std::make_unique<ModuleTestDb>();
    m_dm = std::make_unique<TDataModule_Library>();
    m_dm->DoCreate();
}

// The module is destroyed before the database it may be bound to.
void TstDataModule::cleanup()
{
    m_dm.reset();
    m_db.reset();
}

// LeParametrosSessao reads only the rows whose NAME starts with *BDE*, in their order. It removes
// every *BDE* from the name and returns NAME=value lines, each ending with CRLF; a null value
// becomes empty. For example, rows with orders 2, 1 and 3 come out as A, B, C.
void TstDataModule::leParametrosSessao_data()
{
    QTest::addColumn<QList<Row>>("rows");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no rows") << QList<Row>{} << "";
    QTest::newRow("ordered by n_value")
        << QList<Row>{{2, "*BDE*B", "2"}, {1, "*BDE*A", "1"}, {3, "*BDE*C", "3"}}
        << "A=1\r\nB=2\r\nC=3\r\n";
    QTest::newRow("marker removed everywhere")
        << QList<Row>{{1, "*BDE*LANGUAGE*BDE*", "3"}} << "LANGUAGE=3\r\n";
    QTest::newRow("null value is empty")
        << QList<Row>{{1, "*BDE*PASSWORD", Variant()}} << "PASSWORD=\r\n";
    // X*BDE*A does not start with the marker and *bde*B differs in case, so only C is read.
    QTest::newRow("other rows are not read")
        << QList<Row>{{1, "X*BDE*A", "1"}, {2, "*bde*B", "2"}, {3, "*BDE*C", "3"}} << "C=3\r\n";
}

void TstDataModule::leParametrosSessao()
{
    QFETCH(QList<Row>, rows);
    QFETCH(QString, expected);
    for (const Row& r : rows)
        m_db->addSessionRow(r.order, r.name, r.value);
    // The module reads through the test database's own handle.
    m_dm->Database1->SetHandle(m_db->handle());
    QCOMPARE(m_dm->LeParametrosSessao(), expected);
    QCOMPARE(m_db->value("select count(*) from KELDO.KELDO_SESSION where NAME like '*BDE*%'")
                 .toInteger(),
             qint64(0));
    // Rows that are read are deleted and the others stay. The rows left are those inserted minus
    // the lines returned, one CRLF per line; in the last data row that is 3 − 1 = 2.
    const qint64 others = rows.size() - expected.count(QStringLiteral("\r\n"));
    QCOMPARE(m_db->value("select count(*) from KELDO.KELDO_SESSION").toInteger(), others);
}

// The value of the LANGUAGE row becomes the dispatcher's active language. Digits are taken as
// given, even 7, while a letter or a missing row gives 1.
void TstDataModule::handOverOnTheHostHandle_data()
{
    QTest::addColumn<Variant>("language");
    QTest::addColumn<int>("expected");
    QTest::newRow("english") << Variant("3") << 3;
    QTest::newRow("spanish") << Variant("2") << 2;
    QTest::newRow("a letter") << Variant("a") << 1;
    QTest::newRow("missing") << Variant() << 1;
    QTest::newRow("outside the list passes on") << Variant("7") << 7;
}

// The host first sets EmpresaAtual to 5. The session rows copy the test database's own parameters
// plus LANGUAGE and DEFAULT COMPANY 3. After HandOver, the module must be bound to the handle,
// hold DEFAULT COMPANY as a parameter, leave EmpresaAtual at 5 and have consumed every session
// row.
void TstDataModule::handOverOnTheHostHandle()
{
    QFETCH(Variant, language);
    QFETCH(int, expected);
    m_db->exec(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(5); END;")); // the host's company
    int order = 1;
    // Each "NAME=value" parameter becomes a session row *BDE*NAME. section('=', 1) takes
    // everything after the first '=', so values that contain '=' are kept whole.
    for (const QString& p : m_db->params())
        m_db->addSessionRow(order++, QStringLiteral("*BDE*") + p.section('=', 0, 0),
                            p.section('=', 1));
    if (!language.isNull())
        m_db->addSessionRow(order++, QStringLiteral("*BDE*LANGUAGE"), language);
    m_db->addSessionRow(order++, QStringLiteral("*BDE*DEFAULT COMPANY"), "3");

    m_dm->HandOver(m_db->handle());

    QVERIFY(m_dm->Database1->BoundToHandle());
    QCOMPARE(m_dm->siLangDispatcher_Main->ActiveLanguage(), expected);
    QCOMPARE(m_dm->Database1->ParamValue(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("3"));
    // A bound handle runs no connect hook: the host's company stays.
    QCOMPARE(kd::EmpresaAtual().toInteger(), qint64(5));
    QCOMPARE(m_db->value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
}

// The first HandOver consumes the only row, so the second one finds none. The parameters are then
// empty and the language returns to 1, yet EmpresaAtual still runs on the host's handle and
// returns 0.
void TstDataModule::handOverTwiceTakesTheSecondRows()
{
    m_db->addSessionRow(1, QStringLiteral("*BDE*LANGUAGE"), "3");
    m_dm->HandOver(m_db->handle());
    m_dm->HandOver(m_db->handle()); // no rows the second time
    QCOMPARE(m_dm->Database1->Params(), QStringList());
    QCOMPARE(m_dm->siLangDispatcher_Main->ActiveLanguage(), 1);
    QCOMPARE(kd::EmpresaAtual().toInteger(), qint64(0)); // still works on the host's handle
}

// A handle opened by another Session is refused with an EDatabaseError. The module stays
// unconnected and its language unchanged, and a valid handle still binds afterwards.
void TstDataModule::handleOfAnotherSessionIsRefused()
{
    auto other = keldo::db::Session::create();
    const auto foreign = other->openConnection(QStringLiteral("SQLITE"), m_db->params());
    // The language is set to 2 beforehand, so finding 2 afterwards shows that the refused
    // hand-over did not touch it.
    m_dm->siLangDispatcher_Main->SetActiveLanguage(2);
    try {
        m_dm->HandOver(foreign);
        QFAIL("the handle of another session was accepted");
    } catch (const keldo::db::EDatabaseError& e) {
        QVERIFY(QString::fromUtf8(e.what()).contains(
            QStringLiteral("Database handle owned by a different session")));
    }
    QVERIFY(!m_dm->Database1->Connected());
    QCOMPARE(m_dm->siLangDispatcher_Main->ActiveLanguage(), 2); // unchanged
    m_dm->HandOver(m_db->handle()); // a good handle afterwards binds as usual
    QVERIFY(m_dm->Database1->BoundToHandle());
}

void TstDataModule::moduleConnectsByItselfWithoutHandle()
{
    // The deployment points the module's own connection at the embedded database.
    m_dm->Database1->SetDriverName(QStringLiteral("SQLITE"));
    m_dm->Database1->SetParams(m_db->params() + QStringList{QStringLiteral("DEFAULT COMPANY=4")});
    // Another program's session rows are its connection's own: the module's connection never
    // sees them.
    m_db->addSessionRow(1, QStringLiteral("*BDE*PATH"), QStringLiteral("/elsewhere/other.db"));
    m_db->addSessionRow(2, QStringLiteral("*BDE*LANGUAGE"), "3");

    // Without a handle, no session rows are read: both rows are still there at the end.
    m_dm->HandOver(nullptr);

    // The deployment's parameters stay; the next query connects by itself with them, and the
    // connect hook makes their DEFAULT COMPANY current.
    QCOMPARE(m_dm->Database1->Params(),
             m_db->params() + QStringList{QStringLiteral("DEFAULT COMPANY=4")});
    // The module is not connected yet. The EmpresaAtual call on the next line is what connects it,
    // and the connect hook sets 4 from DEFAULT COMPANY.
    QVERIFY(!m_dm->Database1->Connected());
    QCOMPARE(kd::EmpresaAtual().toInteger(), qint64(4));
    QVERIFY(m_dm->Database1->Connected() && !m_dm->Database1->BoundToHandle());
    QCOMPARE(m_dm->siLangDispatcher_Main->ActiveLanguage(), 1);
    QCOMPARE(m_db->value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(2));
}

// With no settings file and no environment values, configuredParams gives an empty PASSWORD and an
// empty USER NAME, with DEFAULT COMPANY=1 last. Setting KELDO_PASSWORD then fills in the password.
void TstDataModule::configuredParametersHoldNoBuiltInSecret()
{
    // The path points at a file that does not exist, so no value can come from a file.
    qputenv("KELDO_SETTINGS", "/nonexistent/keldo.ini");
    qunsetenv("KELDO_PASSWORD");
    qunsetenv("KELDO_USER_NAME");
    QStringList params = TDataModule_Library::configuredParams();
    QVERIFY(params.contains(QStringLiteral("PASSWORD=")));
    QVERIFY(params.contains(QStringLiteral("USER NAME=")));
    QCOMPARE(params.last(), QStringLiteral("DEFAULT COMPANY=1"));
    qputenv("KELDO_PASSWORD", "s3cret");
    params = TDataModule_Library::configuredParams();
    QVERIFY(params.contains(QStringLiteral("PASSWORD=s3cret")));
    // The environment is restored so that later tests see none of these values.
    qunsetenv("KELDO_PASSWORD");
    qunsetenv("KELDO_SETTINGS");
}

QTEST_MAIN(TstDataModule)
#include "tst_datamodule.moc"
