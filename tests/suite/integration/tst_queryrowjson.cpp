// The current record of a real query turned into the JSON object of a mapping list.

#include "integration/contractunits.h"
#include "integration/queryrowsource.h"
#include "integration/udedadosparajson.h"

#include "db/tdatabase.h"
#include "db/tquery.h"
#include "format/formatting.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

using namespace keldo;
using namespace keldo::integration;

// One SQLite file is created for the whole test, and a TDatabase registered under the name the
// queries use.
class tst_QueryRowJson : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void recordsToJson();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<db::TDatabase> m_db;
};

// Writes the table through the SQLite C API before any TDatabase exists. The "Ana" row holds
// values and the "Bia" row holds nulls.
void tst_QueryRowJson::initTestCase()
{
    // Set for the whole test, because the expected dates and decimal texts are in Brazilian form.
    format::formatSettings() = format::brazilianSettings();
    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath("boleto.db");
    sqlite3* raw = nullptr;
    QCOMPARE(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    const char* script = "create table titulo(NOME_CLIENTE text, VALOR real, DATA_EMISSAO date,"
                         " TIPO_IMPRESSAO_PLUGBOLETO integer, MULTA real);"
                         "insert into titulo values ('Ana', 10.005, '2024-03-05 00:00:00', 1, 2);"
                         "insert into titulo values ('Bia', null, null, 0, null);";
    char* error = nullptr;
    const int rc = sqlite3_exec(raw, script, nullptr, nullptr, &error);
    // The error buffer is freed and the handle closed before rc is checked, since a failing
    // QCOMPARE returns at once; sqlite3_free accepts a null pointer.
    sqlite3_free(error);
    sqlite3_close(raw);
    QCOMPARE(rc, SQLITE_OK);
    m_db = std::make_unique<db::TDatabase>();
    // The query finds the database by this name, not by path.
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
    m_db->SetParams({"PATH=" + path});
    initializeUnits();
}

void tst_QueryRowJson::cleanupTestCase()
{
    finalizeUnits();
    m_db.reset();
}

// Sorting by name puts Ana first. Of titulo's columns the table has only four, so Omit keeps four
// fields. VALOR 10.005 is money rounded to 10.01. DATA_EMISSAO and MULTA map to text, giving
// "05/03/2024" and "2".
void tst_QueryRowJson::recordsToJson()
{
    db::TQuery query;
    query.SetDatabaseName("Data_Base");
    query.SQL().SetText("select * from titulo order by NOME_CLIENTE");
    query.Open();
    // The source reads the query's current record, so the same object follows query.Next().
    const QueryRowSource row(query);
    QCOMPARE(rowToJson(*ListaCamposTitulo, row, MissingColumn::Omit),
             QJsonObject({{"SacadoNome", "Ana"},
                          {"TituloValor", 10.01},
                          {"TituloDataEmissao", "05/03/2024"},
                          {"TituloValorMultaTaxa", "2"}}));
    QCOMPARE(rowToJson(*ListaCamposImpressao, row), QJsonObject({{"TipoImpressao", 1}}));
    // Without Omit, the many titulo columns the table lacks make the conversion throw.
    QVERIFY_THROWS_EXCEPTION(EJsonMappingError, rowToJson(*ListaCamposTitulo, row));
    query.Next();
    // Bia's null columns are present, so they appear as JSON null rather than being dropped.
    QCOMPARE(rowToJson(*ListaCamposTitulo, row, MissingColumn::Omit),
             QJsonObject({{"SacadoNome", "Bia"},
                          {"TituloValor", QJsonValue::Null},
                          {"TituloDataEmissao", QJsonValue::Null},
                          {"TituloValorMultaTaxa", QJsonValue::Null}}));
}

QTEST_GUILESS_MAIN(tst_QueryRowJson)
#include "tst_queryrowjson.moc"
