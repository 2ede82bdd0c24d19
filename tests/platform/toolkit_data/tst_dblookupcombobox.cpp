// The lookup combo box over a query: the list follows the query's openings, the key value and
// a choice move the query to their row, and unknown keys leave everything as it was.

#include "db/session.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "toolkit/tapplication.h"
#include "toolkit_data/tdblookupcombobox.h"

#include "testdatabase.h"

#include <QTest>

using keldo::db::TDatabase;
using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::toolkit::TDBLookupComboBox;
// Registers Variant with the meta-type system so the data-driven tests can carry it in QTest
// columns; QFETCH of a Variant column needs this declaration.
Q_DECLARE_METATYPE(keldo::db::Variant)

class TstDBLookupComboBox : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listFollowsOpenings();
    void keyValueMovesTheQuery_data();
    void keyValueMovesTheQuery();
    void userChoiceMovesTheQuery();
    void reopeningKeepsTheChoice();
    void afterOpenHandlerUntouched();
    void queryOutlivesTheBox();
    void boxOutlivesTheQuery();
    void sameKey_data();
    void sameKey();

private:
    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
    std::unique_ptr<TQuery> m_query;
};

// Each test gets a fresh database file with three rows keyed 0, 1 and 7, and a closed query over
// them ordered by codigo, so records 1, 2 and 3 hold keys 0, 1 and 7.
void TstDBLookupComboBox::init()
{
    m_file = std::make_unique<TestDatabase>(
        "create table empresa (codigo integer, nome text);"
        "insert into empresa values (0, '<Todas>'), (1, '( 1 ) - Alfa'), (7, '( 7 ) - Beta');");
    m_db = std::make_unique<TDatabase>();
    // The query is tied to this connection only through the shared name Data_Base, which is set
    // again on the query below.
    m_db->SetDatabaseName(QStringLiteral("Data_Base"));
    m_db->SetDriverName(QStringLiteral("SQLITE"));
    m_db->SetParams(m_file->params());
    m_query = std::make_unique<TQuery>();
    m_query->SetDatabaseName(QStringLiteral("Data_Base"));
    // The query is left closed: listFollowsOpenings relies on that, and the other tests open it
    // themselves.
    m_query->SQL().SetText(QStringLiteral("select codigo, nome from empresa order by codigo"));
}

// Objects are destroyed in reverse order of creation: the query before its database, and the
// database before the file it reads.
void TstDBLookupComboBox::cleanup()
{
    m_query.reset();
    m_db.reset();
    m_file.reset();
}

// A box attached to a closed query lists nothing. Opening the query fills it with one item per
// row, in the query's order, without choosing a key.
void TstDBLookupComboBox::listFollowsOpenings()
{
    TDBLookupComboBox box(nullptr, QStringLiteral("DBLookupComboBox1"));
    // The field names are given in upper case while the table's columns are lower case, so this
    // test expects both fields to be found regardless of case.
    box.SetKeyField(QStringLiteral("CODIGO"));
    box.SetListField(QStringLiteral("NOME"));
    box.SetListSource(m_query.get());
    QCOMPARE(box.count(), 0); // closed query: nothing to list
    m_query->Open();
    QCOMPARE(box.count(), 3);
    // Item 2 is the third row, code 7, because the items follow the query's order by codigo.
    QCOMPARE(box.itemText(2), QStringLiteral("( 7 ) - Beta"));
    QVERIFY(box.KeyValue().isNull()); // opening chooses nothing
    QCOMPARE(box.Text(), QString());
}

// Each row gives a key, the text the box should then show, and the record the query should then be
// on. The query is first put on record 2, so rows with empty text and record 2 check that an
// unmatched key leaves the position alone.
void TstDBLookupComboBox::keyValueMovesTheQuery_data()
{
    QTest::addColumn<Variant>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("recNo");
    QTest::newRow("integer key") << Variant(qint64(7)) << "( 7 ) - Beta" << 3;
    // The double 1.0 must match the integer column value 1 and move the query to record 2.
    QTest::newRow("same key as a double") << Variant(1.0) << "( 1 ) - Alfa" << 2;
    // Code 0 is a real row, record 1, so a zero key must not be taken as no key.
    QTest::newRow("code 0") << Variant(0) << "<Todas>" << 1;
    QTest::newRow("unknown key") << Variant(5) << "" << 2;
    QTest::newRow("null") << Variant() << "" << 2;
    QTest::newRow("the key as text") << Variant(QStringLiteral("7")) << "( 7 ) - Beta" << 3;
}

void TstDBLookupComboBox::keyValueMovesTheQuery()
{
    QFETCH(Variant, key);
    QFETCH(QString, text);
    QFETCH(int, recNo);
    m_query->Open();
    TDBLookupComboBox box;
    box.SetKeyField(QStringLiteral("codigo"));
    box.SetListField(QStringLiteral("nome"));
    box.SetListSource(m_query.get());
    m_query->SetRecNo(2); // where an unknown key must leave it
    box.SetKeyValue(key);
    QCOMPARE(box.Text(), text);
    QCOMPARE(m_query->RecNo(), recNo);
    // When a row matched, the current codigo is compared as a double with the key converted to
    // double, so the text key "7" is checked as 7.0. When none matched, the key must read back as
    // null rather than keep the unknown key.
    if (!text.isEmpty())
        QCOMPARE(m_query->FieldByName(QStringLiteral("codigo")).AsFloat(), key.toDouble());
    else
        QVERIFY(box.KeyValue().isNull());
}

// Down moves from code 0 to the next item, code 1, and End moves to the last item, code 7. Each
// choice must move the query to that row and update KeyValue.
void TstDBLookupComboBox::userChoiceMovesTheQuery()
{
    m_query->Open();
    TDBLookupComboBox box;
    box.SetKeyField(QStringLiteral("codigo"));
    box.SetListField(QStringLiteral("nome"));
    box.SetListSource(m_query.get());
    box.SetKeyValue(0);
    // The box must be shown and active for the key clicks to reach it.
    box.show();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    QTest::keyClick(&box, Qt::Key_Down);
    QCOMPARE(box.Text(), QStringLiteral("( 1 ) - Alfa"));
    QCOMPARE(m_query->FieldByName(QStringLiteral("codigo")).AsFloat(), 1.0);
    QTest::keyClick(&box, Qt::Key_End);
    QCOMPARE(m_query->FieldByName(QStringLiteral("codigo")).AsFloat(), 7.0);
    QCOMPARE(box.KeyValue().toDouble(), 7.0);
}

// After the query is reopened over other rows, the box keeps its key if a new row holds it. Here
// the chosen key is 7; the rows with codigo > 0 are 1 and 7, so the text stays. The rows with
// codigo < 7 are 0 and 1, so the key is lost.
void TstDBLookupComboBox::reopeningKeepsTheChoice()
{
    m_query->Open();
    TDBLookupComboBox box;
    box.SetKeyField(QStringLiteral("codigo"));
    box.SetListField(QStringLiteral("nome"));
    box.SetListSource(m_query.get());
    box.SetKeyValue(7);
    // The SQL text is only changed while the query is closed.
    m_query->Close();
    m_query->SQL().SetText(QStringLiteral("select codigo, nome from empresa where codigo > 0"));
    m_query->Open();
    QCOMPARE(box.count(), 2);
    QCOMPARE(box.Text(), QStringLiteral("( 7 ) - Beta"));
    // A key the new rows lack empties the box.
    m_query->Close();
    m_query->SQL().SetText(QStringLiteral("select codigo, nome from empresa where codigo < 7"));
    m_query->Open();
    QVERIFY(box.KeyValue().isNull());
}

// Attaching the box must not replace the query's own AfterOpen handler. The handler still runs
// exactly once per Open, while the box still refreshes its list.
void TstDBLookupComboBox::afterOpenHandlerUntouched()
{
    int opened = 0;
    m_query->AfterOpen = [&opened](TQuery&) { ++opened; };
    TDBLookupComboBox box;
    box.SetKeyField(QStringLiteral("codigo"));
    box.SetListField(QStringLiteral("nome"));
    box.SetListSource(m_query.get());
    m_query->Open();
    QCOMPARE(opened, 1);
    QCOMPARE(box.count(), 3);
    m_query->Close(); // closing empties the list
    QCOMPARE(box.count(), 0);
}

// The box is destroyed while it is still attached to the query. A later Open must not call into
// it.
void TstDBLookupComboBox::queryOutlivesTheBox()
{
    {
        TDBLookupComboBox box;
        box.SetKeyField(QStringLiteral("codigo"));
        box.SetListField(QStringLiteral("nome"));
        box.SetListSource(m_query.get());
    }
    m_query->Open(); // the box is gone: nothing to refresh, nothing to crash
    // A count of 3 shows that the Open went through normally after the box was gone.
    QCOMPARE(m_query->RecordCount(), 3);
}

// When the query is destroyed, the box detaches itself: ListSource becomes null and its list is
// cleared.
void TstDBLookupComboBox::boxOutlivesTheQuery()
{
    TDBLookupComboBox box;
    box.SetKeyField(QStringLiteral("codigo"));
    box.SetListField(QStringLiteral("nome"));
    box.SetListSource(m_query.get());
    m_query->Open();
    QCOMPARE(box.count(), 3);
    m_query.reset();
    QCOMPARE(box.ListSource(), nullptr);
    QCOMPARE(box.count(), 0);
    box.SetKeyValue(1); // nothing to choose from, nothing to crash
    QVERIFY(box.KeyValue().isNull());
}

// The rules of sameKey: numbers compare by value whatever their type, a number equals its text
// form, and null never matches anything, not even another null or zero.
void TstDBLookupComboBox::sameKey_data()
{
    QTest::addColumn<Variant>("a");
    QTest::addColumn<Variant>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("integer and double") << Variant(qint64(3)) << Variant(3.0) << true;
    QTest::newRow("different numbers") << Variant(3) << Variant(3.5) << false;
    QTest::newRow("texts") << Variant("A") << Variant("A") << true;
    QTest::newRow("number and its text") << Variant(3) << Variant("3") << true;
    QTest::newRow("null and null") << Variant() << Variant() << false;
    QTest::newRow("null and zero") << Variant() << Variant(0) << false;
}

// sameKey is called directly as a free function, without any box.
void TstDBLookupComboBox::sameKey()
{
    QFETCH(Variant, a);
    QFETCH(Variant, b);
    QFETCH(bool, same);
    QCOMPARE(keldo::toolkit::sameKey(a, b), same);
}

QTEST_MAIN(TstDBLookupComboBox)
#include "tst_dblookupcombobox.moc"
