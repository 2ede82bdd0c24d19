// Oracle text in, rows out: each construct the bridge translates, run on an in-memory SQLite
// connection with the Oracle functions registered.
#include "bridge/bridge.h"
#include "bridge/decimal.h"

#include <QtTest>

#include <sqlite3.h>

#include <ctime>

using namespace keldo::bridge;

namespace {

// Three small joined tables: A has three rows, B points rows 10 and 11 at A 1 and row 12 at A 2
// with V NULL, and C points row 100 at B 10 and row 101 at B 12 with W NULL. CENTS holds a hundred
// rows of 0.01. The table whose name contains a dot is the one the schema-qualified row expects to
// reach.
const char* const kSchema = R"(
CREATE TABLE A (ID INTEGER, NOME TEXT);
INSERT INTO A VALUES (1, 'um'), (2, 'dois'), (3, 'três');
CREATE TABLE B (ID INTEGER, A_ID INTEGER, V REAL);
INSERT INTO B VALUES (10, 1, 0.7), (11, 1, 0.1), (12, 2, NULL);
CREATE TABLE C (ID INTEGER, B_ID INTEGER, W TEXT);
INSERT INTO C VALUES (100, 10, 'x'), (101, 12, NULL);
CREATE TABLE CENTS (V REAL);
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100)
INSERT INTO CENTS SELECT 0.01 FROM n;
CREATE TABLE "KELDO_FIN.TITULO_PAGAR" (SEQUENCIAL_TITULO_PAGAR INTEGER, VALOR REAL, DATA_BAIXA TEXT);
INSERT INTO "KELDO_FIN.TITULO_PAGAR" VALUES (1, 10.5, '2024-03-05 00:00:00'), (2, 4.5, NULL);
)";

// The suite's package function, as the embedded database side registers it.
void getEmpresa(sqlite3_context* ctx, int, sqlite3_value**)
{
    // The constant 7 is what the "package function without parentheses" row expects.
    sqlite3_result_int(ctx, 7);
}

// Renders a column by its storage class, so the expected strings read SQL NULL as the word NULL.
// Text and blobs both fall to the default and are read as UTF-8 text.
QString valueText(sqlite3_stmt* st, int col)
{
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QStringLiteral("NULL");
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(st, col));
    case SQLITE_FLOAT:
        // Shortest round-trip form: an expected "0.8" holds only if the stored double is the one
        // nearest 0.8, not 0.7999999999999999.
        return QString::number(sqlite3_column_double(st, col), 'g', QLocale::FloatingPointShortest);
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)));
    }
}

} // namespace

// Qt calls init before, and cleanup after, each test function and each data row. Every row
// therefore starts from a fresh in-memory database, so the DML rows cannot leak into each other.
class TestBridge : public QObject
{
    Q_OBJECT

private:
    sqlite3* m_db = nullptr;
    // Passed by address to registerOracleFunctions. sysdateIsLocalTimeWithOffset changes it after
    // registration and expects SYSDATE to follow, so it must outlive the connection.
    ConnectionInfo m_info;

    // Runs every statement of the translation; rows as "a|b" joined by ";". Errors as "ERROR: ...".
    QString run(const QString& oracle, const QVariantList& params = {})
    {
        // A TranslationError is not caught here and fails the calling test, so run only suits text
        // that is expected to translate.
        const auto t = translate(oracle.toStdString());
        QStringList rows;
        for (const auto& text : t->statements) {
            sqlite3_stmt* st = nullptr;
            // A statement that fails to prepare returns at once, with the generated text, and any
            // later statements of the block are not run.
            if (sqlite3_prepare_v2(m_db, text.c_str(), -1, &st, nullptr) != SQLITE_OK)
                return "ERROR: " + QString::fromUtf8(sqlite3_errmsg(m_db)) + " in " +
                       QString::fromStdString(text);
            // Parameter i is bound to the marker named ?i+1. An index of 0 means this statement
            // lacks that number; with a block's global numbering, a later statement gets only its
            // own values.
            for (int i = 0; i < params.size(); ++i) {
                const QByteArray name = "?" + QByteArray::number(i + 1);
                const int index = sqlite3_bind_parameter_index(st, name.constData());
                if (index == 0)
                    continue;
                // Null, Int and Double keep their types, and anything else, such as the date
                // strings, is bound as UTF-8 text. SQLITE_TRANSIENT makes SQLite copy the
                // temporary QByteArray before it is destroyed.
                const QVariant& v = params[i];
                if (v.isNull())
                    sqlite3_bind_null(st, index);
                else if (v.typeId() == QMetaType::Int)
                    sqlite3_bind_int(st, index, v.toInt());
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(st, index, v.toDouble());
                else
                    sqlite3_bind_text(st, index, v.toString().toUtf8().constData(), -1,
                                      SQLITE_TRANSIENT);
            }
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                QStringList cols;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    cols << valueText(st, c);
                rows << cols.join('|');
            }
            // Read while the statement still exists; it is used only if the loop stopped on
            // something other than SQLITE_DONE.
            const QString error = QString::fromUtf8(sqlite3_errmsg(m_db));
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                return "ERROR: " + error;
        }
        // Rows of all statements go into one list. A DML statement adds none, so a clean run of
        // one yields the empty string that statements() expects.
        return rows.join(';');
    }

private slots:
    void init()
    {
        // The Oracle functions are registered before the schema is run, and the package function
        // is registered under its dotted name as one plain string.
        QCOMPARE(sqlite3_open(":memory:", &m_db), SQLITE_OK);
        // The user is given in lower case; the USER row expects it back in upper case.
        m_info = ConnectionInfo{"keldo_user", 0};
        registerOracleFunctions(m_db, &m_info);
        char* err = nullptr;
        // On failure SQLite's message is shown.
        QVERIFY2(sqlite3_exec(m_db, kSchema, nullptr, nullptr, &err) == SQLITE_OK, err);
        sqlite3_create_function_v2(m_db, "KELDO.PKG_KELDO.GET_EMPRESA", 0, SQLITE_UTF8, nullptr,
                                   getEmpresa, nullptr, nullptr, nullptr);
    }

    void cleanup()
    {
        sqlite3_close(m_db);
        m_db = nullptr;
    }

    // Expected results are rows joined by ';', with columns joined by '|', as run builds them.
    void queries_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QVariantList>("params");
        QTest::addColumn<QString>("expected");

        // Outer joins.
        QTest::newRow("(+) plain block")
            << "SELECT A.ID, B.ID FROM A, B WHERE B.A_ID(+) = A.ID ORDER BY A.ID, B.ID"
            << QVariantList{} << "1|10;1|11;2|12;3|NULL";
        // A 1 matches through B 11, which has no C, so NVL gives 'none'. A 2 matches through B 12,
        // whose C 101 has W NULL. A 3 has no B.
        QTest::newRow("(+) in EXISTS with outer reference")
            << "SELECT A.ID FROM A WHERE EXISTS (SELECT 1 FROM B, C WHERE B.A_ID = A.ID "
               "AND C.B_ID(+) = B.ID AND NVL(C.W, 'none') = 'none') ORDER BY A.ID"
            << QVariantList{} << "1;2";
        // The chain is A, then B, then C, though listed in reverse: B 11 has no C, and A 3 has
        // neither.
        QTest::newRow("(+) two outer-joined tables, listed before their outer table")
            << "SELECT A.ID, B.ID, C.ID FROM C, B, A WHERE C.B_ID (+) = B.ID "
               "AND B.A_ID(+) = A.ID ORDER BY 1, 2"
            << QVariantList{} << "1|10|100;1|11|NULL;2|12|101;3|NULL|NULL";
        // The NVL test filters after the join. B 10 joins C 100 'x' and is dropped, while B 11 (no
        // C) and B 12 (C 101, W NULL) both give '-' and stay, showing C.W as NULL.
        QTest::newRow("(+) mixed with inner join, outer-table condition kept in WHERE")
            << "SELECT A.ID, B.ID, C.W FROM A, B, C WHERE A.ID = B.A_ID AND C.B_ID(+) = B.ID "
               "AND NVL(C.W, '-') <> 'x' ORDER BY 1, 2"
            << QVariantList{} << "1|11|NULL;2|12|NULL";
        // The (+) constant belongs to the join. B 12's C 101 fails W = 'x', so B 12 keeps its row
        // with C.ID NULL instead of being dropped.
        QTest::newRow("(+) with a constant on the inner table")
            << "SELECT A.ID, C.ID FROM A, B, C WHERE A.ID = B.A_ID AND C.B_ID(+) = B.ID "
               "AND C.W(+) = 'x' ORDER BY 1, 2"
            << QVariantList{} << "1|100;1|NULL;2|NULL";
        // Only A 2 and A 3 pass A.ID > 1. B 12 gives V NULL and A 3 has no B, and 'dois' sorts
        // before 'três'.
        QTest::newRow("(+) in an inline view")
            << "SELECT T.N, T.V FROM (SELECT A.NOME N, B.V FROM A, B WHERE A.ID = B.A_ID(+) "
               "AND A.ID > 1) T ORDER BY 1"
            << QVariantList{} << "dois|NULL;três|NULL";

        // Oracle null semantics.
        QTest::newRow("'' is NULL")
            << "SELECT NVL('', 'nulo'), CASE WHEN '' IS NULL THEN 1 ELSE 0 END FROM DUAL"
            << QVariantList{} << "nulo|1";
        // Numbers are concatenated in Oracle's text form: 0.5 becomes ".5", 10.0 becomes "10" and
        // B.V 0.7 becomes ".7". NULL || NULL stays NULL.
        QTest::newRow("|| with NULL and numbers")
            << "SELECT 'a' || NULL || 1 || '/' || 2.5 || '/' || 0.5 || '/' || 10.0, NULL || NULL, "
               "B.ID || '-' || B.V FROM B WHERE B.ID = 10"
            << QVariantList{} << "a1/2.5/.5/10|NULL|10-.7";
        // A NULL replacement deletes the search text. 'aaa' with every 'a' removed is '', which
        // reads as NULL.
        QTest::newRow("REPLACE with NULL")
            << "SELECT REPLACE('05.03.2024', '.', NULL), REPLACE(NULL, 'a', 'b'), "
               "REPLACE('aaa', 'a', NULL) FROM DUAL"
            << QVariantList{} << "05032024|NULL|NULL";
        // Start 0 acts as 1, a start past the end gives NULL, and 'ação' is counted in characters,
        // not bytes. -2 counts from the end, and length 0 gives '', that is NULL.
        QTest::newRow("SUBSTR at 0, past the end, by characters")
            << "SELECT SUBSTR('abcdef', 0, 3), SUBSTR('abc', 5), SUBSTR('ação', 2, 2), "
               "SUBSTR('abc', -2), SUBSTR('abc', 1, 0) FROM DUAL"
            << QVariantList{} << "abc|NULL|çã|bc|NULL";
        QTest::newRow("DECODE with NULL")
            << "SELECT DECODE(NULL, NULL, 'nulo', 'outro'), DECODE(1, 2, 'x'), "
               "DECODE(?, 0, 'todos', ?) FROM DUAL"
            << QVariantList{0, 5} << "nulo|NULL|todos";
        // The first two values are bound as text against a numeric search value 0: '0' compares
        // equal as a number, while '2024' does not.
        QTest::newRow("DECODE compares in the type of its first search value")
            << "SELECT DECODE(NVL(?, 0), 0, 'todos', 'um'), DECODE(?, 0, 'todos', 'um'), "
               "DECODE(?, '0', 'texto', 'outro') FROM DUAL"
            << QVariantList{QStringLiteral("0"), QStringLiteral("2024"), 0} << "todos|um|outro";
        // Only B 12 has V NULL.
        QTest::newRow("NVL") << "SELECT NVL(B.V, 0) FROM B ORDER BY B.ID" << QVariantList{}
                             << "0.7;0.1;0";

        // Functions.
        QTest::newRow("TO_DATE and TO_CHAR")
            << "SELECT TO_DATE(REPLACE('05.03.2024', '.', NULL), 'DD/MM/YYYY'), "
               "TO_CHAR(TO_DATE('5/3/2024', 'DD/MM/YYYY'), 'DD/MM/YYYY'), "
               "TO_CHAR(TO_DATE('05/03/2024 13:45', 'DD/MM/YYYY HH24:MI'), 'YYYY-MM-DD "
               "HH24:MI:SS'), "
               "TO_CHAR(123), TO_CHAR(NULL) FROM DUAL"
            << QVariantList{} << "2024-03-05 00:00:00|05/03/2024|2024-03-05 13:45:00|123|NULL";
        // Without a format a date is cut to the day and 'MM' cuts it to the first of the month.
        // Numbers are cut toward zero, never rounded: 2.789 becomes 2.78 and -2.5 becomes -2.
        QTest::newRow("TRUNC of dates and numbers")
            << "SELECT TRUNC(TO_DATE('05/03/2024 13:45', 'DD/MM/YYYY HH24:MI')), "
               "TRUNC(TO_DATE('05/03/2024', 'DD/MM/YYYY'), 'MM'), TRUNC(2.789, 2), TRUNC(-2.5) "
               "FROM DUAL"
            << QVariantList{} << "2024-03-05 00:00:00|2024-03-01 00:00:00|2.78|-2";
        QTest::newRow("UPPER and LOWER of accented text")
            << "SELECT UPPER('ação é'), LOWER('ÁGUA') FROM DUAL" << QVariantList{} << "AÇÃO É|água";
        // SQLite's default LIKE folds ASCII case, while Oracle's does not. 'D%' matches none of
        // the lower-case names, and 'd%' matches only 'dois'.
        QTest::newRow("LIKE is case-sensitive")
            << "SELECT (SELECT COUNT(*) FROM A WHERE NOME LIKE 'D%'), "
               "(SELECT COUNT(*) FROM A WHERE NOME LIKE 'd%') FROM DUAL"
            << QVariantList{} << "0|1";

        // The double nearest 2.675 lies just below it, so a plain binary round would give 2.67.
        // MOD takes the dividend's sign, giving -1, any NULL makes GREATEST NULL, and the second
        // '.' is at position 4.
        QTest::newRow("ROUND half away from zero, MOD, GREATEST with NULL, NVL2, INSTR, LPAD")
            << "SELECT ROUND(2.675, 2), ROUND(-2.5), MOD(-7, 3), GREATEST(1, NULL), "
               "NVL2(NULL, 'a', 'b'), INSTR('a.b.c', '.', 1, 2), LPAD('7', 3, '0') FROM DUAL"
            << QVariantList{} << "2.68|-3|-1|NULL|b|4|007";
        // MINUS leaves A 1 and A 2, and no C.ID equals an A.ID. The counts are 2 and 1, and the
        // union adds 9|9, which sorts first descending.
        QTest::newRow("sub-queries and set operators")
            << "SELECT A.ID, (SELECT COUNT(*) FROM B WHERE B.A_ID = A.ID) FROM A "
               "WHERE A.ID IN (SELECT ID FROM A MINUS SELECT 3 FROM DUAL) "
               "AND NOT EXISTS (SELECT 1 FROM C WHERE C.ID = A.ID) "
               "UNION (SELECT 9, 9 FROM DUAL) ORDER BY 1 DESC"
            << QVariantList{} << "9|9;2|1;1|2";

        // Ordering.
        QTest::newRow("NULLs last ascending")
            << "SELECT B.ID FROM B ORDER BY B.V" << QVariantList{} << "11;10;12";
        // SQLite orders NULL as the smallest value, the opposite of Oracle in both directions. B
        // 12 must lead here and, in the row above, come last.
        QTest::newRow("NULLs first descending")
            << "SELECT B.ID FROM B ORDER BY B.V DESC" << QVariantList{} << "12;10;11";
        // In V order, B 11 (0.1) is first, B 10 (0.7) second and B 12 (NULL) last.
        QTest::newRow("NULLs in a window ORDER BY")
            << "SELECT B.ID, ROW_NUMBER() OVER (ORDER BY B.V) FROM B ORDER BY B.ID"
            << QVariantList{} << "10|2;11|1;12|3";

        // Numbers.
        QTest::newRow("0.7 + 0.1 = 0.8")
            << "SELECT CASE WHEN 0.7 + 0.1 = 0.8 THEN 'igual' ELSE 'diferente' END, "
               "CASE WHEN SUM(B.V) = 0.8 THEN 'igual' ELSE 'diferente' END FROM B"
            << QVariantList{} << "igual|igual";
        // Adding 0.01 a hundred times in binary floating point does not land exactly on 1.
        QTest::newRow("SUM of cents") << "SELECT SUM(V), CASE WHEN SUM(V) = 1 THEN 1 END FROM CENTS"
                                      << QVariantList{} << "1|1";
        // 7 / 2 must not be SQLite's integer division, which gives 3. Then 0.7 * 3 - 0.1 is 2, and
        // (0.7 + 0.2) * 10 is 9.
        QTest::newRow("arithmetic on columns and binds")
            << "SELECT 7 / 2, B.V * 3 - 0.1, (B.V + ?) * 10 FROM B WHERE B.ID = 10"
            << QVariantList{0.2} << "3.5|2|9";
        // The partition of A 1 runs 0.7, then 0.8, while the partition of A 2 holds only a NULL.
        QTest::newRow("SUM OVER running total")
            << "SELECT B.ID, SUM(B.V) OVER (PARTITION BY B.A_ID ORDER BY B.ID ROWS UNBOUNDED "
               "PRECEDING) FROM B ORDER BY B.ID"
            << QVariantList{} << "10|0.7;11|0.8;12|NULL";
        QTest::newRow("UNION ALL")
            << "SELECT ID FROM A WHERE ID = 1 UNION ALL SELECT ID FROM A WHERE ID = 1"
            << QVariantList{} << "1;1";
        // 2024 is a leap year: 28 February plus 1.5 days is noon on the 29th, and 1 March minus 28
        // February is 2 days.
        QTest::newRow("date arithmetic")
            << "SELECT TO_DATE('28/02/2024', 'DD/MM/YYYY') + 1.5, "
               "TO_DATE('01/03/2024', 'DD/MM/YYYY') - TO_DATE('28/02/2024', 'DD/MM/YYYY') FROM DUAL"
            << QVariantList{} << "2024-02-29 12:00:00|2";
        // The only value of A_ID 2 is NULL, so its SUM is NULL, not 0.
        QTest::newRow("GROUP BY")
            << "SELECT B.A_ID, COUNT(*), SUM(B.V) FROM B GROUP BY B.A_ID ORDER BY 1"
            << QVariantList{} << "1|2|0.8;2|1|NULL";

        // Names.
        QTest::newRow("schema-qualified table, any case")
            << "SELECT tp.valor FROM keldo_fin.titulo_pagar TP WHERE TP.DATA_BAIXA BETWEEN ? AND ?"
            << QVariantList{"2024-03-01 00:00:00", "2024-03-31 00:00:00"} << "10.5";
        // Mixed case and no parentheses still reach the function registered in init.
        QTest::newRow("package function without parentheses")
            << "select KELDO.PKG_KELDO.Get_Empresa EMPRESA from dual" << QVariantList{} << "7";
        QTest::newRow("USER from DUAL")
            << "select user \"USER\" from dual" << QVariantList{} << "KELDO_USER";
    }

    void queries()
    {
        QFETCH(QString, oracle);
        QFETCH(QVariantList, params);
        QFETCH(QString, expected);
        QCOMPARE(run(oracle, params), expected);
    }

    void statements_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("check");
        QTest::addColumn<QString>("expected");

        // C starts with two rows, and one is removed.
        QTest::newRow("DELETE without FROM")
            << "DELETE C WHERE ID = 100" << int(StatementKind::Dml) << "SELECT COUNT(*) FROM C"
            << "1";
        // The first DELETE leaves C with 101 only, and the second removes the 4.5 row of the
        // dotted table, so the count is "1/1".
        QTest::newRow("two-statement block")
            << "BEGIN DELETE C WHERE ID = 100;  DELETE keldo_fin.titulo_pagar WHERE VALOR < 5;END;"
            << int(StatementKind::Block)
            << "SELECT (SELECT COUNT(*) FROM C) || '/' || COUNT(*) FROM KELDO_FIN.TITULO_PAGAR"
            << "1/1";
        // B 12's V is NULL, so NVL gives 0, plus 0.2.
        QTest::newRow("UPDATE with alias and arithmetic")
            << "UPDATE B X SET X.V = NVL(X.V, 0) + 0.2 WHERE X.ID = 12" << int(StatementKind::Dml)
            << "SELECT V FROM B WHERE ID = 12"
            << "0.2";
        // C 101 already has W NULL, so the new row makes two.
        QTest::newRow("INSERT with '' as NULL")
            << "INSERT INTO C (ID, B_ID, W) VALUES (102, 11, '')" << int(StatementKind::Dml)
            << "SELECT COUNT(*) FROM C WHERE W IS NULL"
            << "2";
    }

    // The kind is checked first. The statement must then run with no rows and no error, and only
    // after that does the check query, on the same connection, see its effect.
    void statements()
    {
        QFETCH(QString, oracle);
        QFETCH(int, kind);
        QFETCH(QString, check);
        QFETCH(QString, expected);
        QCOMPARE(int(translate(oracle.toStdString())->kind), kind);
        QCOMPARE(run(oracle), QString());
        QCOMPARE(run(check), expected);
    }

    // The statement is only prepared, never stepped. The expected names keep an expression's text
    // as written, drop the qualifier of a bare column (A_ID) and upper-case the alias n.
    void columnNamesAreOracles()
    {
        const auto t = translate("SELECT SUM(B.V), B.A_ID, NVL(B.V, 0) n, SYSDATE, 'a' || B.ID "
                                 "FROM B GROUP BY B.A_ID ORDER BY SUM(B.V)");
        sqlite3_stmt* st = nullptr;
        QCOMPARE(sqlite3_prepare_v2(m_db, t->statements.at(0).c_str(), -1, &st, nullptr),
                 SQLITE_OK);
        QStringList names;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            names << QString::fromUtf8(sqlite3_column_name(st, c));
        sqlite3_finalize(st);
        QCOMPARE(names.join('|'), QStringLiteral("SUM(B.V)|A_ID|N|SYSDATE|'a'||B.ID"));
    }

    // The module's own statements (also the fuzz seeds) all translate, each into the kind it is.
    void moduleStatementsTranslate_data()
    {
        QTest::addColumn<QString>("file");
        int count = 0;
        for (const char* folder : {KELDO_TEST_SOURCE_DIR "/corpus", KELDO_REPORT_CORPUS}) {
            const QDir corpus(QString::fromUtf8(folder));
            // Sorted by name, so the row names stay stable between runs.
            for (const QString& f : corpus.entryList({"*.sql"}, QDir::Files, QDir::Name)) {
                QTest::newRow(qPrintable(f)) << corpus.filePath(f);
                ++count;
            }
        }
        // The hand-written seeds and the three report statements derived at build time.
        QVERIFY(count > 20);
        // The report file must exist, so a missing build-time generation fails here instead of
        // quietly shrinking the set.
        QVERIFY(QFile::exists(QStringLiteral(KELDO_REPORT_CORPUS "/q_relatorio.sql")));
    }

    void moduleStatementsTranslate()
    {
        QFETCH(QString, file);
        QFile in(file);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray text = in.readAll();
        const auto t = translate(std::string_view(text.constData(), std::size_t(text.size())));
        const QString name = QFileInfo(file).fileName();
        // The file name gives the expected kind: a set_role prefix means Ignored, _block.sql means
        // Block, _delete.sql means Dml, and anything else is a Query.
        if (name.startsWith("set_role"))
            QCOMPARE(t->kind, StatementKind::Ignored);
        else if (name.endsWith("_block.sql"))
            QCOMPARE(t->kind, StatementKind::Block);
        else if (name.endsWith("_delete.sql"))
            QCOMPARE(t->kind, StatementKind::Dml);
        else
            QCOMPARE(t->kind, StatementKind::Query);
        // No generated statement may keep an Oracle outer-join marker.
        for (const auto& s : t->statements)
            QVERIFY2(s.find("(+)") == std::string::npos, s.c_str());
    }

    void setRoleIsIgnoredAndPasswordNeverShown()
    {
        const std::string secret = "s3cr3t-p4ss";
        // Extra spaces, lower case and an unterminated quoted password are all still ignored, and
        // produce no statement to run.
        for (const std::string& text : {"SET ROLE KELDO_USER IDENTIFIED BY " + secret,
                                        "  set  role x identified by '" + secret}) {
            const auto t = translate(text);
            QCOMPARE(t->kind, StatementKind::Ignored);
            QVERIFY(t->statements.empty());
        }
        // A malformed statement that carries the password elsewhere names only the construct.
        try {
            // "SET ROLES" is not SET ROLE, so this text is translated as an error instead of being
            // ignored.
            translate("SET ROLES identified by " + secret);
            QFAIL("expected a translation error");
        } catch (const TranslationError& e) {
            QVERIFY(!QString::fromUtf8(e.what()).contains(QString::fromStdString(secret)));
        }
    }

    void blockKeepsGlobalBindNumbers()
    {
        // Markers are numbered across the whole block, so the second call gets ?3, and run then
        // binds each statement only the numbers it uses.
        const auto t = translate("BEGIN KELDO.PKG_A.F(?, ?); keldo.pkg_b.g(?); END;");
        QCOMPARE(t->kind, StatementKind::Block);
        QCOMPARE(t->statements.size(), std::size_t(2));
        QCOMPARE(QString::fromStdString(t->statements[0]),
                 QStringLiteral("SELECT \"KELDO.PKG_A.F\"(?1, ?2)"));
        QCOMPARE(QString::fromStdString(t->statements[1]),
                 QStringLiteral("SELECT \"KELDO.PKG_B.G\"(?3)"));
    }

    void sysdateIsLocalTimeWithOffset()
    {
        // Set after init registered the functions. SYSDATE must then read one day back, within 2
        // seconds of the local clock.
        m_info.sysdateOffsetSeconds = -86400;
        const QString got = run("SELECT SYSDATE \"Data\" FROM DUAL");
        const QDateTime expected = QDateTime::currentDateTime().addDays(-1);
        const QDateTime value = QDateTime::fromString(got, "yyyy-MM-dd HH:mm:ss");
        QVERIFY2(value.isValid(), qPrintable(got));
        QVERIFY2(qAbs(value.secsTo(expected)) <= 2, qPrintable(got));
    }

    void cacheReturnsTheSameTranslation()
    {
        const std::string text = "SELECT ID FROM A WHERE ID = ?";
        // The same text must yield the very same shared translation object, not an equal copy.
        QCOMPARE(translate(text).get(), translate(text).get());
    }

    void runtimeErrors_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("error");
        // B.ID - 10 is 0 for row 10.
        QTest::newRow("division by zero") << "SELECT 1 / (B.ID - 10) FROM B WHERE B.ID = 10"
                                          << "ORA-01476: divisor is equal to zero";
        // Only the ORA code is matched, as run prefixes "ERROR: " and the message may carry more.
        QTest::newRow("not a date") << "SELECT TO_DATE('31/02/2024', 'DD/MM/YYYY') FROM DUAL"
                                    << "ORA-01847";
        QTest::newRow("text after the date")
            << "SELECT TO_DATE('05/03/2024x', 'DD/MM/YYYY') FROM DUAL"
            << "ORA-01830";
        QTest::newRow("letters in a date") << "SELECT TO_DATE('ab/03/2024', 'DD/MM/YYYY') FROM DUAL"
                                           << "ORA-01858";
        QTest::newRow("text in arithmetic") << "SELECT 'abc' + 1 FROM DUAL"
                                            << "ORA-01722";
        // Text already in the storage form is still checked as a date: 30 February fails.
        QTest::newRow("stored text of an impossible date")
            << "SELECT TO_CHAR('2024-02-30 00:00:00', 'DD/MM/YYYY') FROM DUAL"
            << "ORA-01847";
        QTest::newRow("impossible date in the storage form")
            << "SELECT TO_DATE('2024-13-01', 'YYYY-MM-DD') + 1 FROM DUAL"
            << "ORA-01843";
    }

    void runtimeErrors()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, error);
        const QString got = run(oracle);
        QVERIFY2(got.startsWith("ERROR: ") && got.contains(error), qPrintable(got));
    }

    // Positions are 0-based character offsets of the offending token. In "SELECT ID FROM A WHERE
    // ROWNUM", ROWNUM starts at 7+3+5+2+6 = 23; the cycle and MERGE report 0.
    void translationErrors_data()
    {
        QTest::addColumn<QString>("oracle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("position");
        QTest::newRow("ROWNUM") << "SELECT ID FROM A WHERE ROWNUM < 2"
                                << "ROWNUM" << 23;
        QTest::newRow("CONNECT BY") << "SELECT ID FROM A CONNECT BY PRIOR ID = ID"
                                    << "CONNECT BY" << 17;
        QTest::newRow("unknown function") << "SELECT FOO(ID) FROM A"
                                          << "unknown function FOO" << 7;
        QTest::newRow("(+) with OR") << "SELECT 1 FROM A, B WHERE B.A_ID(+) = A.ID OR B.ID = 1"
                                     << "OR" << 42;
        QTest::newRow("(+) with IN") << "SELECT 1 FROM A, B WHERE B.A_ID(+) IN (1, 2)"
                                     << "IN" << 35;
        QTest::newRow("(+) on two tables") << "SELECT 1 FROM A, B WHERE B.A_ID(+) = A.ID(+)"
                                           << "two tables" << 37;
        QTest::newRow("(+) cycle")
            << "SELECT 1 FROM A, B WHERE B.A_ID(+) = A.ID AND A.ID(+) = B.A_ID"
            << "cycle" << 0;
        QTest::newRow("(+) in the select list") << "SELECT B.ID(+) FROM B"
                                                << "select list" << 7;
        QTest::newRow("unterminated string") << "SELECT 'abc FROM DUAL"
                                             << "unterminated" << 7;
        QTest::newRow("named bind variable") << "SELECT :X FROM DUAL"
                                             << "bind" << 7;
        QTest::newRow("wrong argument count") << "SELECT NVL(1) FROM DUAL"
                                              << "wrong number of arguments for NVL" << 7;
        QTest::newRow("statement not supported") << "MERGE INTO A USING B ON (1=1)"
                                                 << "MERGE" << 0;
    }

    void translationErrors()
    {
        QFETCH(QString, oracle);
        QFETCH(QString, message);
        QFETCH(int, position);
        try {
            translate(oracle.toStdString());
            QFAIL("expected a translation error");
        } catch (const TranslationError& e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(message), e.what());
            // The position is compared exactly, so moving where the error is raised shows here.
            QCOMPARE(int(e.position()), position);
        }
    }

    // Amounts worked out outside SQL as the statements work them out: decimal results, floating
    // point only where the digits do not fit.
    void amountArithmetic_data()
    {
        QTest::addColumn<char>("op");
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<QString>("expected");
        // In plain double arithmetic 500 - 499.99 is 0.009999999999990905, and 0.1 + 0.2 is
        // 0.30000000000000004.
        QTest::newRow("500 - 499.99") << '-' << 500.0 << 499.99 << "0.01";
        QTest::newRow("0.1 + 0.2") << '+' << 0.1 << 0.2 << "0.3";
        QTest::newRow("0.7 + 0.1") << '+' << 0.7 << 0.1 << "0.8";
        QTest::newRow("1200.1 + 1000.1") << '+' << 1200.1 << 1000.1 << "2200.2";
        QTest::newRow("large amounts") << '-' << 123456789012.35 << 0.01 << "123456789012.34";
        QTest::newRow("negative result") << '-' << 0.1 << 0.3 << "-0.2";
        QTest::newRow("share of 33.33%") << '/' << 33.33 << 100.0 << "0.3333";
        QTest::newRow("share of 1.1%") << '/' << 1.1 << 100.0 << "0.011";
        // A result that is not a terminating decimal keeps the 16 digits a double can show.
        QTest::newRow("a third") << '/' << 1.0 << 3.0 << "0.3333333333333333";
        // 1e300 + 1 does not fit the decimal digits, so it falls back to floating point and the 1
        // is lost.
        QTest::newRow("beyond the digits") << '+' << 1e300 << 1.0 << "1e+300";
        // Division by zero gives infinity, not an exception.
        QTest::newRow("by zero") << '/' << 1.0 << 0.0 << "inf";
    }

    void amountArithmetic()
    {
        QFETCH(char, op);
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(QString, expected);
        // Any op other than '+' or '-' divides.
        const double result = op == '+'   ? decimalAdd(a, b)
                              : op == '-' ? decimalSubtract(a, b)
                                          : decimalDivide(a, b);
        // Compared through the shortest round-trip text, so "0.3" fails if the double is not
        // exactly the one nearest 0.3.
        QCOMPARE(QString::number(result, 'g', QLocale::FloatingPointShortest), expected);
    }
};

QTEST_GUILESS_MAIN(TestBridge)
#include "tst_bridge.moc"
