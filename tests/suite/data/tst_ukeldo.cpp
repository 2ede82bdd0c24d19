// The database utility routines against the embedded database.

#include "moduletestdb.h"

#include "data/substituitexto.h"
#include "data/u_keldo.h"
#include "embedded/demodata.h"
#include "db/errors.h"
#include "format/formatting.h"

#include <QTest>

using keldo::db::Variant;
// Q_DECLARE_METATYPE registers Variant so that QTest::addColumn<Variant> and QFETCH in
// buscaCampo_data and buscaCampo can hold it in the data table.
Q_DECLARE_METATYPE(keldo::db::Variant)
namespace kd = keldo::data;

// QTest runs init before each test function and cleanup after it, so every test starts from a
// fresh database holding the same fixture rows.
class TstUKeldo : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void nomeEmpresa_data();
    void nomeEmpresa();
    void nomeEmpresaSendsNothingForAll();
    void buscaCampo_data();
    void buscaCampo();
    void buscaCampoExtraCondition();
    void empresaAtual();
    void dataServidorAndUsuario();
    void logotipo();
    void errorsReachTheCaller();

private:
    // The fixture database is owned here so that cleanup, and tests that need the connection gone,
    // can destroy it with reset.
    std::unique_ptr<ModuleTestDb> m_db;
};

void TstUKeldo::init()
{
    // Opens the test database under kd::kConnectionName, the name the utility routines use; every
    // insert below needs it to exist.
    m_db = std::make_unique<ModuleTestDb>(kd::kConnectionName);
    // Company 1 has a name with accented lower-case letters, which the "accents keep their case"
    // row relies on.
    m_db->exec(QStringLiteral("insert into KELDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values "
                              "(1, 'Comércio União Ltda')"));
    // Company 2 has a NULL name, so NomeEmpresa(2) is expected to give an empty string, the same
    // as an unknown code.
    m_db->exec(QStringLiteral("insert into KELDO_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) values "
                              "(2, NULL)"));
    // Supplier 10 is the only supplier row, so key 11 finds nothing.
    m_db->exec(QStringLiteral("insert into KELDO_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) "
                              "values (10, 'Frigorífico Boa Vista')"));
    // Sale order 5 belongs to company 1, so the extra condition codigo_empresa=2 in
    // buscaCampoExtraCondition leaves no row.
    m_db->exec(QStringLiteral("insert into KELDO_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, CODIGO_EMPRESA, "
                              "NUMERO_REFERENCIA_FRIGORIFICO) values (5, 1, 'REF-5')"));
}

void TstUKeldo::cleanup()
{
    // Dropping the database after each test means the next init starts again from the fixture rows
    // alone.
    m_db.reset();
}

void TstUKeldo::nomeEmpresa_data()
{
    QTest::addColumn<double>("code");
    QTest::addColumn<QString>("expected");
    // Codes of zero or below give "<Todas>"; nomeEmpresaSendsNothingForAll shows that no statement
    // is needed for this.
    QTest::newRow("all companies") << 0.0 << "<Todas>";
    QTest::newRow("negative") << -5.0 << "<Todas>";
    // Only ASCII letters are upper-cased: "Comércio União" becomes "COMéRCIO UNIãO", with é and ã
    // left as they were.
    QTest::newRow("accents keep their case") << 1.0 << QStringLiteral("COMéRCIO UNIãO LTDA");
    QTest::newRow("null name") << 2.0 << "";
    QTest::newRow("unknown company") << 99.0 << "";
}

void TstUKeldo::nomeEmpresa()
{
    QFETCH(double, code);
    QFETCH(QString, expected);
    QCOMPARE(kd::NomeEmpresa(code), expected);
}

void TstUKeldo::nomeEmpresaSendsNothingForAll()
{
    m_db.reset(); // no database named "Data_Base" any more: any statement would fail
    // With no database, code 0 still returns "<Todas>", so no statement is sent for it; code 1 has
    // to query and therefore throws EDatabaseError.
    QCOMPARE(kd::NomeEmpresa(0), QStringLiteral("<Todas>"));
    QVERIFY_THROWS_EXCEPTION(keldo::db::EDatabaseError, kd::NomeEmpresa(1));
}

void TstUKeldo::buscaCampo_data()
{
    QTest::addColumn<Variant>("key");
    QTest::addColumn<Variant>("expected");
    QTest::newRow("integer key") << Variant(10) << Variant("Frigorífico Boa Vista");
    // Integer, float and text forms of the key all find supplier 10.
    QTest::newRow("float key") << Variant(10.0) << Variant("Frigorífico Boa Vista");
    QTest::newRow("text key") << Variant("10") << Variant("Frigorífico Boa Vista");
    // A null key gives a null result, as does a key that matches no row.
    QTest::newRow("null key") << Variant() << Variant();
    QTest::newRow("no row") << Variant(11) << Variant();
}

void TstUKeldo::buscaCampo()
{
    QFETCH(Variant, key);
    QFETCH(Variant, expected);
    const Variant got =
        kd::BuscaCampo(QStringLiteral("KELDO_MAT.FORNECEDOR"), QStringLiteral("RAZAO_SOCIAL"),
                       QStringLiteral("CODIGO_FORNECEDOR"), QString(), key);
    // Null-ness is checked on its own before the text, so a null result has to stay null and not
    // just print the same text.
    QCOMPARE(got.isNull(), expected.isNull());
    QCOMPARE(got.toString(), expected.toString());
}

void TstUKeldo::buscaCampoExtraCondition()
{
    // The lookup passes codigo_empresa as an extra condition alongside the id match, and the
    // lower-case names still find the table created in capitals.
    auto look = [](int company) {
        return kd::BuscaCampo(QStringLiteral("keldo_ven.ordem_venda"),
                              QStringLiteral("numero_referencia_frigorifico"),
                              QStringLiteral("id_ordem_venda"),
                              QStringLiteral("codigo_empresa=%1").arg(company), Variant(5));
    };
    QCOMPARE(look(1).toString(), QStringLiteral("REF-5"));
    // Order 5 belongs to company 1, so the condition for company 2 leaves no row and the result is
    // null.
    QVERIFY(look(2).isNull());
}

void TstUKeldo::empresaAtual()
{
    const Variant none = kd::EmpresaAtual();
    // With no company set, EmpresaAtual returns an integer 0, not a null value.
    QCOMPARE(none.type(), Variant::Type::Integer);
    QCOMPARE(none.toInteger(), qint64(0));
    // Sets company 3.0 through the package procedure; EmpresaAtual then reads it back as the
    // integer 3.
    m_db->exec(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:P1); END;"), {Variant(3.0)});
    QCOMPARE(kd::EmpresaAtual().toInteger(), qint64(3));
}

void TstUKeldo::dataServidorAndUsuario()
{
    // Another connection, with a shifted clock and a user name, bound under the shared name.
    m_db.reset();
    // A second test database under another name supplies the connection parameters, since the
    // fixture's own database was dropped just above.
    ModuleTestDb base(QStringLiteral("Other"));
    // Opens a raw SQLITE connection whose clock runs 86400 seconds (one day) ahead and whose user
    // is "maria".
    const auto handle = keldo::db::Session::defaultSession().openConnection(
        QStringLiteral("SQLITE"),
        base.params() +
            QStringList{QStringLiteral("SYSDATE OFFSET=86400"), QStringLiteral("USER NAME=maria")});
    {
        // The TDatabase binds kConnectionName to the new handle only inside this block, so the
        // routines use it here and it is released before the handle is closed.
        keldo::db::TDatabase db;
        db.SetDatabaseName(kd::kConnectionName);
        db.SetHandle(handle);
        const double server = kd::DataServidor();
        const double expected = keldo::format::Now() + 1.0;
        // One day ahead is +1.0 in these day-based date values; the bound of 5/86400 allows five
        // seconds of drift.
        QVERIFY2(std::abs(server - expected) < 5.0 / 86400, "server clock a day ahead");
        // Multiplying by 86400, rounding to whole seconds and dividing back must leave the value
        // unchanged, so DataServidor carries no fraction of a second.
        QCOMPARE(server, std::round(server * 86400) / 86400); // to the second
        // The user name comes back in capitals.
        QCOMPARE(kd::UsuarioBanco(), QStringLiteral("MARIA"));
    }
    keldo::db::Session::defaultSession().closeConnection(handle);
}

void TstUKeldo::logotipo()
{
    // LogotipoEmpresa gives an empty result in each failing case tested here: no current company,
    // no stored logo, undecodable bytes and no database.
    QVERIFY(!kd::LogotipoEmpresa()); // no current company
    m_db->exec(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(1); END;"));
    QVERIFY(!kd::LogotipoEmpresa()); // no logo stored
    // The demo bitmap bytes are stored as the blob for company 1 and must decode to a non-null
    // picture.
    const std::vector<unsigned char> bmp = keldo::embedded::demoLogoBitmap();
    m_db->exec(
        QStringLiteral("update KELDO_FIS.EMPRESA set LOGOTIPO = :P1 where CODIGO_EMPRESA = 1"),
        {Variant(QByteArray(reinterpret_cast<const char*>(bmp.data()), int(bmp.size())))});
    const auto picture = kd::LogotipoEmpresa();
    QVERIFY(picture && !picture->isNull());
    m_db->exec(
        QStringLiteral("update KELDO_FIS.EMPRESA set LOGOTIPO = :P1 where CODIGO_EMPRESA = 1"),
        {Variant(QByteArray("not a bitmap"))});
    QVERIFY(!kd::LogotipoEmpresa());
    m_db.reset();
    QVERIFY(!kd::LogotipoEmpresa()); // a database error gives no picture either
}

void TstUKeldo::errorsReachTheCaller()
{
    // A missing table makes BuscaCampo throw EDatabaseError instead of returning a null value.
    QVERIFY_THROWS_EXCEPTION(keldo::db::EDatabaseError,
                             kd::BuscaCampo(QStringLiteral("KELDO_MAT.NAO_EXISTE"),
                                            QStringLiteral("X"), QStringLiteral("Y"), QString(),
                                            Variant(1)));
}

QTEST_GUILESS_MAIN(TstUKeldo)
#include "tst_ukeldo.moc"
