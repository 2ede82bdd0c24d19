// The suite's functions on connections of the data-access layer, called with the module's own
// statement texts (connect hook, current company, error wording, accounting inconsistencies,
// company list and logo) on the demo database.

#include "db/backgroundopen.h"
#include "embedded/databasefile.h"
#include "embedded/embeddeddatabase.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace keldo::db;

// Each test gets a freshly built demo file at m_path and a TDatabase named "Data_Base"; queries
// reach that connection by its name. init rebuilds both, and cleanup drops the connection.
class TestEmbeddedDatabase : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void connectHookStatementsSetTheCompany();
    void companyIsPerConnection();
    void companionAnswersAsItsConnection();
    void errorTextIsWordedByTheDatabase_data();
    void errorTextIsWordedByTheDatabase();
    void accountingInconsistenciesAreRecordedAndCleared();
    void companyListShowsAllowedCompaniesOnly();
    void logoOfTheCurrentCompany();

private:
    // Builds an unopened query bound by name to a connection, with "Data_Base" as the default; the
    // caller owns it, and opening it is left to the caller.
    std::unique_ptr<TQuery> query(const QString& sql, const QString& database = "Data_Base");
    // A negative empresa, the default -1, means no parameter is bound. Any value of 0 or more is
    // bound to :empresa as a float; for example, exec(..., 2) binds 2.0.
    void exec(const QString& sql, double empresa = -1);

    // m_dir and the demo file inside it are removed together with the test object; m_path stays
    // the same for every test.
    QTemporaryDir m_dir;
    QString m_path;
    // Held by pointer so that init can create a new connection and cleanup can destroy it for each
    // test.
    std::unique_ptr<TDatabase> m_db;
};

void TestEmbeddedDatabase::initTestCase()
{
    keldo::embedded::installEmbeddedDatabase();
    keldo::embedded::installEmbeddedDatabase(); // a second install changes nothing
    m_path = m_dir.filePath("demo.db");
}

void TestEmbeddedDatabase::init()
{
    // A fresh demo per test: the accounting statements consume the pending rows.
    keldo::embedded::DatabaseFileOptions options;
    options.output = m_path.toStdString();
    // Every init writes to the same path, so the file left by the previous test is replaced rather
    // than reused.
    options.replace = true;
    keldo::embedded::buildDatabaseFile(options);
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
    m_db->SetParams({"PATH=" + m_path});
}

void TestEmbeddedDatabase::cleanup()
{
    // Closes the connection before the next init rebuilds the file it points at.
    m_db.reset();
}

std::unique_ptr<TQuery> TestEmbeddedDatabase::query(const QString& sql, const QString& database)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(database);
    q->SQL().SetText(sql);
    return q;
}

void TestEmbeddedDatabase::exec(const QString& sql, double empresa)
{
    auto q = query(sql);
    if (empresa >= 0)
        q->ParamByName("empresa").AsFloat(empresa);
    q->ExecSQL();
}

void TestEmbeddedDatabase::connectHookStatementsSetTheCompany()
{
    // The same query is run before and after the company is set: NULL at first, then 2. Close
    // followed by Open executes it again.
    auto current = query("select KELDO.PKG_KELDO.Get_Empresa EMPRESA from dual");
    current->Open();
    QVERIFY(current->FieldByName("EMPRESA").IsNull());
    current->Close();

    // Both statements are sent as anonymous PL/SQL blocks, in the same form the module uses; the
    // company parameter is bound through exec.
    exec("BEGIN KELDO.SET_NLS_PARAMETERS; END;");
    exec("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;", 2);
    current->Open();
    QCOMPARE(current->FieldByName("EMPRESA").AsInteger(), 2);
}

// The company is set on "Data_Base", yet a second connection "Outra" to the same file sees NULL,
// so the company belongs to the connection and not to the file. current is declared after other,
// so it is destroyed before the connection it names.
void TestEmbeddedDatabase::companyIsPerConnection()
{
    exec("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;", 2);
    TDatabase other;
    other.SetDatabaseName("Outra");
    other.SetDriverName("SQLITE");
    other.SetParams({"PATH=" + m_path});
    auto current = query("select KELDO.PKG_KELDO.Get_Empresa EMPRESA from dual", "Outra");
    current->Open();
    QVERIFY(current->FieldByName("EMPRESA").IsNull());
}

void TestEmbeddedDatabase::companionAnswersAsItsConnection()
{
    // A query opened beside its connection sees that connection's company, and the company
    // list that follows from it.
    exec("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;", 2);
    auto current = query("select KELDO.PKG_KELDO.Get_Empresa EMPRESA from dual");
    // runsElsewhere must be true; finish then completes the open, and the field still reads the
    // company set on "Data_Base", which is 2.
    BackgroundOpen pending(*current);
    QVERIFY(pending.runsElsewhere());
    pending.finish();
    QCOMPARE(current->FieldByName("EMPRESA").AsInteger(), 2);
}

// There are three kinds of text: an ORA code with its own message, any other ORA code, which gets
// the generic support message, and text that is not a database error, which is returned unchanged.
void TestEmbeddedDatabase::errorTextIsWordedByTheDatabase_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("shown");
    QTest::newRow("known code") << "ORA-00001: unique constraint (KELDO_FIN.PK_TITULO) violated"
                                << QString::fromUtf8("Registro já cadastrado.");
    QTest::newRow("other database error")
        << "ORA-12541: TNS:no listener"
        << "Erro no banco de dados. Entre em contato com o suporte.";
    QTest::newRow("not a database error") << "Access violation"
                                          << "Access violation";
}

void TestEmbeddedDatabase::errorTextIsWordedByTheDatabase()
{
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    auto q = query("select keldo.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // The statement's positional marker :1 is bound by the name "1".
    q->ParamByName("1").AsString(raw);
    q->Open();
    QCOMPARE(q->FieldByName("mensagem").AsString(), shown);
}

// grava_inconsistencia turns the demo's pending rows into 2 recorded ones. zera_inconsistencia
// plus the DELETE must then leave both the recorded table and the pending table empty. The
// recorded query is opened twice, with Close in between.
void TestEmbeddedDatabase::accountingInconsistenciesAreRecordedAndCleared()
{
    auto recorded = query("select count(*) N from keldo_fis.inconsistencia_contabilizacao");
    // The block is built from pieces; the leading spaces keep BEGIN, the call and END apart.
    exec(QStringLiteral("BEGIN") + "  KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" +
         "END;");
    recorded->Open();
    QCOMPARE(recorded->FieldByName("N").AsInteger(), 2);
    recorded->Close();

    exec(QStringLiteral("BEGIN") + "  KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
         "  DELETE KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
    recorded->Open();
    QCOMPARE(recorded->FieldByName("N").AsInteger(), 0);
    auto pending = query("select count(*) N from keldo_fis.inconsistencia_contabil_pendente");
    pending->Open();
    QCOMPARE(pending->FieldByName("N").AsInteger(), 0);
}

void TestEmbeddedDatabase::companyListShowsAllowedCompaniesOnly()
{
    // The module's exact text, with its CR LF line ends and leading comment, is passed as it is.
    // The '<Todas>' row has code 0, so ordering by code puts it first, ahead of the allowed
    // companies 1 and 2.
    auto q =
        query("SELECT /*PRG7879*/ * FROM(\r\nselect e.codigo_empresa codigo,\r\n"
              "'( ' || e.codigo_empresa || ' ) - ' || e.razao_social razao_social\r\n"
              "from keldo_fis.empresa e\r\n"
              "where e.codigo_empresa IN (select codigo_empresa from keldo.empresas_permitidas)"
              "\r\nUNION ALL\r\nSELECT 0 codigo,\r\n'<Todas>' razao_social\r\nFROM dual\r\n"
              "order by codigo\r\n)");
    q->Open();
    QStringList names;
    for (; !q->Eof(); q->Next())
        names << q->FieldByName("razao_social").AsString();
    QCOMPARE(names, QStringList({"<Todas>", "( 1 ) - KELDO ALIMENTOS S.A.",
                                 QString::fromUtf8("( 2 ) - Comércio União Ltda")}));
}

// GET_EMPRESA is resolved inside the WHERE clause, so the row found belongs to company 1, the
// company just set; Eof being false shows that company 1 has a row.
void TestEmbeddedDatabase::logoOfTheCurrentCompany()
{
    exec("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;", 1);
    auto q = query("SELECT LOGOTIPO FROM KELDO_FIS.EMPRESA\r\n"
                   " WHERE CODIGO_EMPRESA = KELDO.PKG_KELDO.GET_EMPRESA");
    q->Open();
    QVERIFY(!q->Eof());
    QVERIFY(q->FieldByName("LOGOTIPO").AsBytes().startsWith("BM"));
}

QTEST_GUILESS_MAIN(TestEmbeddedDatabase)
#include "tst_embeddeddatabase.moc"
