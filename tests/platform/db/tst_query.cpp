// TQuery on the SQLite driver: typed fields, navigation, parameters, commands, errors and local
// (cached) edits.
#include "testdatabase.h"

#include "db/errors.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/formatting.h"

#include <QTest>

#include <sqlite3.h>

#include <functional>

using namespace keldo::db;
namespace fmt = keldo::format;

// Registers TFieldType with Qt's meta-type system, which QTest::addColumn<TFieldType> in
// typedFields_data needs.
Q_DECLARE_METATYPE(keldo::db::TFieldType)

class TestQuery : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void typedFields_data();
    void typedFields();
    void navigation();
    void emptyResult();
    void repeatedParameterBindsEverywhere();
    void parameterValuesSurviveTextChange();
    void parameterBinding_data();
    void parameterBinding();
    void execSqlRunsDml();
    void blockBindsEveryStatement();
    void errorsCarryDriverMessage_data();
    void errorsCarryDriverMessage();
    void cachedEditsStayLocal();
    void editsAreRefusedOutsideEditMode();
    void displayTextIntoABuffer();
    void unidirectionalReadsInBlocks_data();
    void unidirectionalReadsInBlocks();
    void unidirectionalGoesForwardOnly();
    void unidirectionalHoldsAndReleases();
    void unidirectionalKeepsTypesAcrossBlocks();

private:
    // Table `seq` with `count` rows: n, a name, n / 4 as a number, a date n days after 2024-01-01,
    // and a text that is null on every seventh row.
    void fillSequence(int count);
    // Builds a query tied by name to the Data_Base connection set up in init, with its text set
    // but not yet run; the caller owns it.
    std::unique_ptr<TQuery> query(const QString& sql);
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
};

void TestQuery::initTestCase()
{
    // Brazilian settings give the decimal comma and day-first dates that the expected texts below
    // rely on, such as 10,5 and 05/03/2024 10:00:00.
    fmt::formatSettings() = fmt::brazilianSettings();
}

void TestQuery::init()
{
    // Each test gets a new database file, so edits and the seq table of fillSequence never reach
    // the next test. Row 2 of t is NULL in every column but id and name.
    m_file = std::make_unique<TestDatabase>(
        "create table t(id integer, name varchar2(20), amount number, created date, notes clob,"
        " picture blob);"
        "insert into t values (1, 'Ana', 10.5, '2024-03-05 10:00:00', 'n1', x'0102');"
        "insert into t values (2, 'Bia', null, null, null, null);"
        "insert into t values (3, 'Caio', 0.1, '2024-01-01 00:00:00', 'n3', null);"
        // A date written in another form in one row, as another program might leave it.
        "create table u(id integer, issued date);"
        "insert into u values (1, '2024-02-01 00:00:00');"
        "insert into u values (2, '12/01/2024');");
    // Every query in this file finds this connection through the name Data_Base.
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
    m_db->SetParams(m_file->params());
}

void TestQuery::cleanup()
{
    // The connection is reset before the file it points at, the reverse of the order init makes
    // them in.
    m_db.reset();
    m_file.reset();
}

std::unique_ptr<TQuery> TestQuery::query(const QString& sql)
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName("Data_Base");
    q->SQL().SetText(sql);
    return q;
}

void TestQuery::typedFields_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<TFieldType>("type");
    // An empty expected text also means the value must be NULL: typedFields checks IsNull against
    // it.
    QTest::addColumn<QString>("text");

    QTest::newRow("declared integer") << "select id from t where id = 1" << ftInteger << "1";
    QTest::newRow("number") << "select amount from t where id = 1" << ftFloat << "10,5";
    QTest::newRow("varchar") << "select name from t where id = 1" << ftString << "Ana";
    QTest::newRow("date column") << "select created from t where id = 1" << ftDateTime
                                 << "05/03/2024 10:00:00";
    QTest::newRow("clob") << "select notes from t where id = 1" << ftMemo << "n1";
    QTest::newRow("blob") << "select picture from t where id = 1" << ftBlob
                          << QString::fromLatin1("\x01\x02");
    // id + 1 has no declared type, so it comes back as a float, shown as 2 without decimals.
    QTest::newRow("computed number is floating point")
        << "select id + 1 x from t where id = 1" << ftFloat << "2";
    QTest::newRow("computed date by its value")
        << "select max(created) x from t" << ftDateTime << "05/03/2024 10:00:00";
    QTest::newRow("computed text")
        << "select name || 'x' x from t where id = 1" << ftString << "Anax";
    // Row 2's NULL amount comes first; the declared number column still gives ftFloat, and that
    // first row shows an empty text.
    QTest::newRow("null first, number later")
        << "select amount from t where id >= 2 order by id" << ftFloat << "";
    // Row 1 gives 'a' while rows 2 and 3 give numbers; a column mixing them is typed as text.
    QTest::newRow("text and numbers mix as text")
        << "select case when id = 1 then 'a' else id end x from t order by id" << ftString << "a";
    // The statement and the schema give the type, not the values a run happens to hold.
    QTest::newRow("a date through NVL with no value is a date")
        << "select nvl(created, null) x from t where id = 2" << ftDateTime << "";
    // The first branch reads a date and the second a NULL number; the union takes its type from
    // the first branch.
    QTest::newRow("a view of a union: its first block's date")
        << "select v.x from (select created x from t where id = 1 union all "
           "select amount from t where id = 2) v"
        << ftDateTime << "05/03/2024 10:00:00";
    QTest::newRow("text that looks like a date is text")
        << "select '2024-01-01 00:00:00' x from dual" << ftString << "2024-01-01 00:00:00";
    // Caio's date, 2024-01-01 at midnight, plus one day; a time of midnight is shown as the date
    // alone, 02/01/2024.
    QTest::newRow("a date plus days is a date")
        << "select v.d + 1 x from (select created d from t where id = 3) v" << ftDateTime
        << "02/01/2024";
    // Row 2's created is NULL, so the date type must come from the view's column and not from a
    // value.
    QTest::newRow("a column through a view's star")
        << "select v.* from (select w.created from t w where w.id = 2) v" << ftDateTime << "";
}

// Only the first row is checked: its type, its text under Brazilian settings, and NULL exactly
// when that text is empty.
void TestQuery::typedFields()
{
    QFETCH(QString, sql);
    QFETCH(TFieldType, type);
    QFETCH(QString, text);
    auto q = query(sql);
    q->Open();
    QCOMPARE(q->FieldCount(), 1);
    QCOMPARE(q->Fields(0).DataType(), type);
    QCOMPARE(q->Fields(0).AsString(), text);
    QCOMPARE(q->Fields(0).IsNull(), text.isEmpty());
}

void TestQuery::navigation()
{
    auto q = query("select id, name, amount, created from t order by id");
    q->Open();
    QVERIFY(q->Active() && q->Bof() && !q->Eof());
    QCOMPARE(q->RecordCount(), 3);
    QStringList seen;
    for (; !q->Eof(); q->Next())
        seen << q->FieldByName("NAME").AsString();
    QCOMPARE(seen, QStringList({"Ana", "Bia", "Caio"}));
    // Next past the last row sets Eof while RecNo stays 3, on Caio.
    QCOMPARE(q->RecNo(), 3);
    // Prior from Eof goes back to row 2, Bia, whose amount and created are NULL and read as 0.0.
    q->Prior();
    QVERIFY(!q->Eof() && !q->Bof());
    QCOMPARE(q->FieldByName("id").AsInteger(), 2);
    QVERIFY(q->FieldByName("amount").IsNull());
    QCOMPARE(q->FieldByName("amount").AsFloat(), 0.0);
    QCOMPARE(q->FieldByName("created").AsDateTime(), 0.0);
    // The first Prior reaches row 1; the second has no row before it, so Bof is set and the query
    // stays on Ana.
    q->Prior();
    q->Prior();
    QVERIFY(q->Bof());
    QCOMPARE(q->FieldByName("id").AsInteger(), 1);
    // Last on this query both moves to Caio and reports Eof.
    q->Last();
    QVERIFY(q->Eof());
    QCOMPARE(q->FieldByName("created").AsDateTime(), fmt::EncodeDate(2024, 1, 1));
    q->First();
    QCOMPARE(q->FieldByName("created").AsDateTime(),
             fmt::EncodeDate(2024, 3, 5) + fmt::EncodeTime(10, 0, 0));
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->FieldByName("nope"));
    // Adding a line, even an empty one, changes the text, and that closes the query.
    q->SQL().Add("");
    QVERIFY2(!q->Active(), "changing the text closes the query");
}

void TestQuery::emptyResult()
{
    // No row matches, yet the two fields exist; they read as NULL and as an empty string, and Next
    // stays at Eof without throwing.
    auto q = query("select id, name from t where id > 10");
    q->Open();
    QVERIFY(q->IsEmpty() && q->Bof() && q->Eof());
    QCOMPARE(q->RecordCount(), 0);
    QCOMPARE(q->FieldCount(), 2);
    QVERIFY(q->FieldByName("name").IsNull());
    QCOMPARE(q->FieldByName("name").AsString(), QString());
    q->Next();
    QVERIFY(q->Eof());
}

void TestQuery::repeatedParameterBindsEverywhere()
{
    // :lo and :LO are one parameter, found under any case as Lo. With 2 the filter is id from 2 to
    // 3: two rows, the first with id 2.
    auto q = query("select id from t where id >= :lo and id <= :LO + 1 order by id");
    QCOMPARE(q->ParamCount(), 1);
    q->ParamByName("Lo").AsInteger(2);
    q->Open();
    QCOMPARE(q->RecordCount(), 2);
    QCOMPARE(q->FieldByName("id").AsInteger(), 2);
}

void TestQuery::parameterValuesSurviveTextChange()
{
    auto q = query("select id from t where id = :lo or id = :hi");
    q->ParamByName("lo").AsInteger(2);
    q->ParamByName("hi").AsInteger(3);
    // The line break splits the text into two lines; SetText keeps lo's value under the new
    // spelling LO and drops hi.
    q->SQL().SetText("select id from t\r\nwhere id = :LO");
    QVERIFY(q->FindParam("hi") == nullptr);
    q->Open();
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->FieldByName("id").AsInteger(), 2);
    q->SQL().SetStrings(1, "where id = :lo or id = :hi");
    QCOMPARE(q->ParamByName("LO").AsInteger(), 2);
    try {
        q->Open();
        QFAIL("a parameter without a value was bound");
    } catch (const EDatabaseError& e) {
        QCOMPARE(e.Message(), QStringLiteral("No value for parameter 'hi'"));
    }
    // An unknown name throws instead of creating a parameter.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->ParamByName("other"));
}

void TestQuery::parameterBinding_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<Variant>("value");
    QTest::addColumn<int>("rows");
    // An empty string binds as NULL, so ":p is null" holds for all 3 rows.
    QTest::newRow("empty text binds as NULL")
        << "select id from t where :p is null" << Variant("") << 3;
    QTest::newRow("text") << "select id from t where name = :p" << Variant("Bia") << 1;
    // A day serial plus ten hours; one matching row means it binds as the same stored text as row
    // 1's '2024-03-05 10:00:00'.
    QTest::newRow("date binds as storage text")
        << "select id from t where created = :p" << Variant::fromDateTime(45356 + 10.0 / 24) << 1;
    QTest::newRow("float") << "select id from t where amount = :p" << Variant(10.5) << 1;
    QTest::newRow("null") << "select id from t where :p is null" << Variant() << 3;
}

void TestQuery::parameterBinding()
{
    QFETCH(QString, sql);
    QFETCH(Variant, value);
    QFETCH(int, rows);
    auto q = query(sql);
    q->ParamByName("p").Value(value);
    q->Open();
    QCOMPARE(q->RecordCount(), rows);
}

void TestQuery::execSqlRunsDml()
{
    auto q = query("update t set amount = :a where id >= :id");
    q->ParamByName("a").AsFloat(1.25);
    q->ParamByName("id").AsInteger(2);
    q->ExecSQL();
    // Rows 2 and 3 have id >= 2. ExecSQL leaves the query closed, since there is no result set to
    // hold.
    QCOMPARE(q->RowsAffected(), 2LL);
    QVERIFY(!q->Active());
    auto check = query("select sum(amount) s from t");
    check->Open();
    // Row 1 keeps 10.5 and rows 2 and 3 get 1.25 each: 10.5 + 2.5 = 13.
    QCOMPARE(check->FieldByName("s").AsFloat(), 13.0);
}

void TestQuery::blockBindsEveryStatement()
{
    // :a and :A are one parameter, bound in both statements of the block.
    auto q = query("BEGIN\r\n  update t set amount = :a where id = :first;\r\n"
                   "  update t set amount = :A + 1 where id = :second;\r\nEND;");
    q->ParamByName("a").AsFloat(7);
    q->ParamByName("first").AsInteger(1);
    q->ParamByName("second").AsInteger(3);
    q->ExecSQL();
    auto check = query("select id, amount from t order by id");
    check->Open();
    QStringList amounts;
    for (; !check->Eof(); check->Next())
        amounts << check->FieldByName("amount").AsString();
    // Row 1 gets 7, row 3 gets 7 + 1 = 8, and row 2 keeps its NULL, shown as an empty text.
    QCOMPARE(amounts, QStringList({"7", "", "8"}));
}

void TestQuery::errorsCarryDriverMessage_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown column") << "select nothing from t"
                                    << "no such column";
    QTest::newRow("unknown table") << "select id from missing_table"
                                   << "no such table";
    // A delete gives no rows to read, so Open refuses it with this message.
    QTest::newRow("no cursor") << "delete from t where id = 99"
                               << "Error creating cursor handle";
    // A date column holding a text that is no date: an error naming where it is, whichever way
    // the statement reaches the column.
    const QString notADate = "ORA-01861: literal does not match format string: U.ISSUED holds "
                             "'12/01/2024', which is not a date";
    QTest::newRow("date column with a text that is no date") << "select issued from u" << notADate;
    // The error must name the table, column and value whether the column is read directly, through
    // NVL, a view of a union, or beside another table's rows.
    QTest::newRow("the same through NVL") << "select nvl(issued, sysdate) d from u" << notADate;
    QTest::newRow("the same through a view of a union")
        << "select v.d from (select id, issued d from u where id = 1 union all "
           "select id, issued from u where id = 2) v"
        << notADate;
    QTest::newRow("the same beside rows of another table")
        << "select issued d from u where id = 2 union all select created from t" << notADate;
}

void TestQuery::errorsCarryDriverMessage()
{
    QFETCH(QString, sql);
    QFETCH(QString, message);
    auto q = query(sql);
    try {
        q->Open();
        QFAIL("no error");
    } catch (const EDatabaseError& e) {
        // Messages are matched without regard to case; e.what() becomes the failure text.
        QVERIFY2(e.Message().contains(message, Qt::CaseInsensitive), e.what());
    }
    // A failed Open leaves the query closed.
    QVERIFY(!q->Active());
}

void TestQuery::cachedEditsStayLocal()
{
    // sel is a computed column with no table behind it, yet with cached updates it can be edited
    // locally.
    auto q = query("select 0 sel, id, name from t order by id");
    q->SetCachedUpdates(true);
    q->Open();
    q->Next();
    q->Edit();
    q->FieldByName("SEL").AsInteger(1);
    q->FieldByName("name").AsString("Zé");
    QCOMPARE(q->State(), dsEdit);
    QCOMPARE(q->FieldByName("name").AsString(), QStringLiteral("Zé"));
    q->Next(); // posts
    q->Edit();
    q->FieldByName("sel").AsInteger(1);
    // Cancel drops the edit of sel on row 3, so Caio keeps 0.
    q->Cancel();
    QStringList rows;
    for (q->First(); !q->Eof(); q->Next())
        rows << q->FieldByName("sel").AsString() + " " + q->FieldByName("name").AsString();
    QCOMPARE(rows, QStringList({"0 Ana", "1 Zé", "0 Caio"}));
    auto check = query("select name from t where id = 2");
    check->Open();
    // The database still holds Bia: the cached edit was never written.
    QCOMPARE(check->FieldByName("name").AsString(), QStringLiteral("Bia"));
    q->Close();
    // Reopening reads the rows again from the database, so the local edit is gone.
    q->Open();
    q->Next();
    QCOMPARE(q->FieldByName("name").AsString(), QStringLiteral("Bia"));
}

void TestQuery::editsAreRefusedOutsideEditMode()
{
    auto q = query("select id from t");
    q->Open();
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->Edit()); // no cached updates
    // Writing a field without Edit throws, even with the row on screen.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->FieldByName("id").AsInteger(5));
    q->Close();
    q->SetCachedUpdates(true);
    q->Open();
    q->Edit();
    // In edit mode a text that is no integer in the integer id throws EVariantError, not
    // EDatabaseError; Post then keeps the old value 1.
    QVERIFY_THROWS_EXCEPTION(EVariantError, q->FieldByName("id").AsString("x"));
    q->Post();
    QCOMPARE(q->FieldByName("id").AsInteger(), 1);
}

void TestQuery::displayTextIntoABuffer()
{
    // Every kind of cell, written over one buffer, reads as DisplayText does.
    // Texts past ASCII too: accents, a leading byte-order mark, a character beyond 16 bits.
    auto q =
        query(QString::fromUtf8("select id, -id * 7 neg, name, amount, created, notes, picture,"
                                " 'Ação ' || name accented, amount money, created day,"
                                " '\xEF\xBB\xBFx\xF0\x9F\x98\x80' marked from t order by id"));
    q->SetCachedUpdates(true);
    q->Open();
    q->FieldByName("MONEY").SetDisplayFormat("#,0.00;(#,0.00)");
    q->FieldByName("DAY").SetDisplayFormat("dd/mm/yyyy");
    // The buffer starts with old text, so a write that appended instead of replacing would fail
    // the comparison.
    QString buffer = QStringLiteral("left over from before");
    int cells = 0;
    for (q->First(); !q->Eof(); q->Next())
        for (int i = 0; i < q->FieldCount(); ++i) {
            q->Fields(i).DisplayTextTo(buffer);
            QCOMPARE(buffer, q->Fields(i).DisplayText());
            ++cells;
        }
    // 11 fields times 3 rows.
    QCOMPARE(cells, 33);
    // A local edit is what the field shows.
    q->First();
    q->Edit();
    q->FieldByName("NAME").AsString(QStringLiteral("Zé"));
    q->FieldByName("NAME").DisplayTextTo(buffer);
    QCOMPARE(buffer, QStringLiteral("Zé"));
}

void TestQuery::fillSequence(int count)
{
    // The where %1 > 0 on the seed row makes a count of 0 give an empty table; without it the
    // recursion would still start with row 1.
    const QString script =
        QStringLiteral(
            "create table seq(n integer, name varchar2(20), quarter number, "
            "day date, note varchar2(10));"
            "with recursive k(n) as (select 1 where %1 > 0 union all select n + 1 from k "
            "where n < %1) insert into seq select n, 'nome ' || n, n / 4.0, "
            "datetime('2024-01-01', '+' || n || ' days'), "
            "case when n % 7 = 0 then null else 'x' || n end from k;")
            .arg(count);
    // The table is written through sqlite3 on the file itself, apart from the driver's connection.
    sqlite3* db = nullptr;
    QCOMPARE(sqlite3_open(m_file->path().toUtf8().constData(), &db), SQLITE_OK);
    const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, nullptr);
    // The message is copied before sqlite3_close, since it belongs to the handle being closed.
    const QByteArray message = sqlite3_errmsg(db);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, message.constData());
}

void TestQuery::unidirectionalReadsInBlocks_data()
{
    QTest::addColumn<int>("count");
    // Around the block of 512 rows.
    for (int count : {0, 1, 511, 512, 513, 1537})
        QTest::addRow("%d rows", count) << count;
}

// A unidirectional query is compared, row by row, with the same statement held whole.
void TestQuery::unidirectionalReadsInBlocks()
{
    QFETCH(int, count);
    fillSequence(count);
    const QString sql = "select n, name, quarter, day, note from seq order by n";
    auto whole = query(sql);
    whole->Open();
    auto stream = query(sql);
    stream->SetUniDirectional(true);
    stream->Open();
    QCOMPARE(stream->IsEmpty(), count == 0);
    QCOMPARE(stream->Eof(), count == 0);
    int rows = 0;
    for (; !stream->Eof(); stream->Next(), whole->Next(), ++rows) {
        QVERIFY(!whole->Eof());
        // However far it reads, the stream never holds more than one block of 512 rows.
        QVERIFY2(stream->HeldRows() <= 512, "one block held");
        for (int f = 0; f < whole->FieldCount(); ++f) {
            QCOMPARE(stream->Fields(f).DataType(), whole->Fields(f).DataType());
            QCOMPARE(stream->Fields(f).DisplayText(), whole->Fields(f).DisplayText());
            QCOMPARE(stream->Fields(f).IsNull(), whole->Fields(f).IsNull());
        }
    }
    QCOMPARE(rows, count);
    QVERIFY(whole->Eof());
    if (count > 0) // at the end it stays on the last row, as a query held whole does
        QCOMPARE(stream->FieldByName("N").AsInteger(), count);
    // First runs the statement again once the first block was let go.
    stream->First();
    QCOMPARE(stream->Eof(), count == 0);
    if (count > 0)
        QCOMPARE(stream->FieldByName("N").AsInteger(), 1);
}

void TestQuery::unidirectionalGoesForwardOnly()
{
    auto q = query("select id, name from t order by id");
    q->SetUniDirectional(true);
    q->Open();
    // The mode cannot change while the query is open.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, q->SetUniDirectional(false));
    q->Next();
    // True only for an EDatabaseError whose text mentions unidirectional; a move that throws
    // nothing returns false, and any other exception type leaves the test.
    const auto refused = [&](const std::function<void()>& move) {
        try {
            move();
        } catch (const EDatabaseError& e) {
            return QString::fromUtf8(e.what()).contains("unidirectional");
        }
        return false;
    };
    QVERIFY(refused([&] { q->Prior(); }));
    QVERIFY(refused([&] { q->Last(); }));
    QVERIFY(refused([&] { q->SetRecNo(1); }));
    QVERIFY(refused([&] { q->Locate("NAME", Variant("Ana")); }));
    QVERIFY(refused([&] { (void)q->GetBookmark(); }));
    // The refused moves leave the query on row 2, Bia.
    QCOMPARE(q->FieldByName("NAME").AsString(), "Bia");
    q->Close();
    // Once closed, the query can be opened again in both directions, and Last works.
    q->SetUniDirectional(false);
    q->Open();
    q->Last();
    QCOMPARE(q->FieldByName("NAME").AsString(), "Caio");
}

void TestQuery::unidirectionalHoldsAndReleases()
{
    fillSequence(1200);
    auto q = query("select n, name from seq order by n");
    q->SetUniDirectional(true);
    q->Open();
    // Open holds the first block of 512 rows; HoldMore adds one more, 1024.
    QCOMPARE(q->HeldRows(), 512);
    QVERIFY(q->HoldMore());
    QCOMPARE(q->HeldRows(), 1024);
    QCOMPARE(q->FieldByName("N").AsInteger(), 1); // holding more does not move
    // Index 1023 is the 1024th held row, whose n is 1024.
    QCOMPARE(q->heldValue(1023, 0).toInteger(), 1024);
    // A filter sees the rows held.
    q->SetFilter("n = 700");
    q->SetFiltered(true);
    // The filter searches only the held rows 1 to 1024, which include n = 700.
    QCOMPARE(q->RecordCount(), 1);
    QCOMPARE(q->FieldByName("NAME").AsString(), "nome 700");
    q->SetFiltered(false);
    // Releasing 600 of 1024 rows leaves 424, and the current row moves to the first one kept, n =
    // 601.
    q->ReleaseRows(600);
    QCOMPARE(q->HeldRows(), 424);
    QCOMPARE(q->FieldByName("N").AsInteger(), 601); // the current row was let go
    QCOMPARE(q->heldValue(0, 1).toString(), "nome 601");
    // HoldMore reads the last 176 of 1200 rows: 424 + 176 = 600; the next call finds nothing more
    // and returns false.
    QVERIFY(q->HoldMore());
    QCOMPARE(q->HeldRows(), 600);
    QVERIFY(!q->HoldMore());
    int last = 0;
    for (; !q->Eof(); q->Next())
        last = int(q->FieldByName("N").AsInteger());
    QCOMPARE(last, 1200);
    // The first block was let go: First reads from the start again.
    q->First();
    QCOMPARE(q->FieldByName("N").AsInteger(), 1);
}

void TestQuery::unidirectionalKeepsTypesAcrossBlocks()
{
    fillSequence(1000);
    // An untyped expression: whole numbers in the first block, fractions after it.
    auto q = query("select case when n <= 600 then n else n / 4.0 end x, "
                   "case when n <= 600 then null else 'texto' end y from seq order by n");
    q->SetUniDirectional(true);
    q->Open();
    // The first block holds only whole numbers, yet the field is a float, so the later fractions
    // fit.
    QCOMPARE(q->Fields(0).DataType(), ftFloat);
    QStringList late;
    for (; !q->Eof(); q->Next())
        if (q->FieldByName("X").AsFloat() == 249.75)
            late << q->Fields(0).AsString() << q->Fields(1).AsString();
    QCOMPARE(late, (QStringList{"249,75", "texto"}));
    // A column whose values change kind between blocks is an error, not a silent conversion.
    auto mixed = query("select case when n <= 600 then n else 'texto' end x from seq order by n");
    mixed->SetUniDirectional(true);
    mixed->Open();
    // The lambda is run at once, so the whole loop over the blocks is what must throw.
    QVERIFY_THROWS_EXCEPTION(EDatabaseError, [&] {
        for (; !mixed->Eof(); mixed->Next()) {
        }
    }());
}

QTEST_GUILESS_MAIN(TestQuery)
#include "tst_query.moc"
