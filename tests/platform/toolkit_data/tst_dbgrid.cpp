// The data grid over a query: columns from the fields, the current row following the query's
// cursor both ways, selected column, title click and double-click, footer count, cell colours,
// check-box column, and rows read only as they are shown. Real mouse and key events on the
// offscreen platform, over a small SQLite file.

#include "testdatabase.h"

#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tquery.h"
#include "toolkit_data/tdbgrid.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QTest>

using namespace keldo::db;
using keldo::toolkit::TDBGrid;

class TestDbGrid : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsFromFields();
    void currentRowFollowsCursorBothWays();
    void selectedIndexSkipsHiddenColumns();
    void titleClickAndDoubleClick();
    void footerCountsVisibleRecords();
    void cellColours();
    void selectionShownWhileFocused_data();
    void selectionShownWhileFocused();
    void checkColumn_data();
    void checkColumn();
    void reopenWithOtherFields();
    void largeQueryReadsOnlyShownRows();

private:
    void openGrid(const QString& sql);
    QPoint cellCentre(int row, int column) const;

    std::unique_ptr<TestDatabase> m_file;
    std::unique_ptr<TDatabase> m_db;
    std::unique_ptr<TQuery> m_query;
    std::unique_ptr<TDBGrid> m_grid;
};

void TestDbGrid::init()
{
    // In fornecedor, ativo is 'S' three times, 'N' once and null once, which the filter and
    // check-box tests rely on. The table grande holds 100000 rows built by a recursive query, for
    // the lazy-reading test.
    m_file = std::make_unique<TestDatabase>(
        "create table fornecedor(codigo number, nome varchar2(30), ativo varchar2(1));"
        "insert into fornecedor values (1, 'Alfa', 'S');"
        "insert into fornecedor values (2, 'Beta', 'N');"
        "insert into fornecedor values (3, 'Gama', 'S');"
        "insert into fornecedor values (4, 'Delta', null);"
        "insert into fornecedor values (5, 'Épsilon', 'S');"
        "create table grande(id number, nome varchar2(30));"
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
        "insert into grande select i, 'nome ' || i from n;");
    m_db = std::make_unique<TDatabase>();
    m_db->SetDatabaseName("Data_Base");
    m_db->SetDriverName("SQLITE");
    m_db->SetParams(m_file->params());
    m_query = std::make_unique<TQuery>();
    // The query finds its connection by the name "Data_Base" set on m_db, not by pointer, so m_db
    // must exist before the query opens.
    m_query->SetDatabaseName("Data_Base");
    m_grid = std::make_unique<TDBGrid>(nullptr, QStringLiteral("DBGrid1"));
    m_grid->resize(420, 300);
}

// Teardown runs in reverse order of creation: the grid before the query it shows, the query before
// the connection, and the connection before the file it points at.
void TestDbGrid::cleanup()
{
    m_grid.reset();
    m_query.reset();
    m_db.reset();
    m_file.reset();
}

// The grid is bound while the query is still closed and must build its columns when Open runs. It
// is then shown and exposed, so cell rectangles and mouse positions are real.
void TestDbGrid::openGrid(const QString& sql)
{
    m_query->SQL().SetText(sql);
    m_grid->SetDataSet(m_query.get());
    m_query->Open();
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid.get()));
}

// Returns the centre of a cell in viewport coordinates, which is where mouse events sent to
// viewport() expect their point.
QPoint TestDbGrid::cellCentre(int row, int column) const
{
    return m_grid->visualRect(m_grid->model()->index(row, column)).center();
}

void TestDbGrid::columnsFromFields()
{
    // The alias, with a space and an accented letter, becomes both the title and the field name of
    // column 1.
    openGrid("select codigo, nome as \"Razão Social\" from fornecedor order by codigo");
    QCOMPARE(m_grid->ColumnCount(), 2);
    QCOMPARE(m_grid->model()->headerData(1, Qt::Horizontal).toString(), QString("Razão Social"));
    QCOMPARE(m_grid->ColumnFieldName(1), QString("Razão Social"));
    QCOMPARE(m_grid->model()->rowCount(), 5);
    QCOMPARE(m_grid->model()->index(4, 1).data().toString(), QString("Épsilon"));
    // Each column is wide enough for its title and the values shown.
    const QFontMetrics metrics(m_grid->font());
    QVERIFY(m_grid->columnWidth(1) > metrics.horizontalAdvance(QStringLiteral("Épsilon")));
    QVERIFY(m_grid->columnWidth(1) > QFontMetrics(m_grid->horizontalHeader()->font())
                                         .horizontalAdvance(QStringLiteral("Razão Social")));
    // The numeric column codigo is right-aligned.
    QCOMPARE(m_grid->model()->index(0, 0).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
             int(Qt::AlignRight));
    // Read-only: a key typed on a cell edits nothing.
    QTest::keyClick(m_grid.get(), Qt::Key_F2);
    QTest::keyClicks(m_grid.get(), QStringLiteral("Zeta"));
    QTest::keyClick(m_grid.get(), Qt::Key_Return);
    QVERIFY(!m_grid->indexWidget(m_grid->currentIndex()));
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), QString("1"));
    // Closing the query empties both the columns and the rows.
    m_query->Close();
    QCOMPARE(m_grid->ColumnCount(), 0);
    QCOMPARE(m_grid->model()->rowCount(), 0);
}

void TestDbGrid::currentRowFollowsCursorBothWays()
{
    openGrid("select codigo, nome from fornecedor order by codigo");
    QCOMPARE(m_grid->currentIndex().row(), 0);
    // RecNo counts from 1 while grid rows count from 0, so record 3 is row 2.
    m_query->SetRecNo(3);
    QCOMPARE(m_grid->currentIndex().row(), 2);
    // The vertical header marks only the current row with an arrow; the other rows have an empty
    // title.
    QCOMPARE(m_grid->model()->headerData(2, Qt::Vertical).toString(), QString("\u25B6"));
    QCOMPARE(m_grid->model()->headerData(0, Qt::Vertical).toString(), QString());
    m_query->Next();
    QCOMPARE(m_grid->currentIndex().row(), 3);
    // The user moves in the grid: the query follows.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    QCOMPARE(m_query->RecNo(), 2);
    QCOMPARE(m_query->FieldByName("nome").AsString(), QString("Beta"));
    QTest::keyClick(m_grid.get(), Qt::Key_Down);
    QCOMPARE(m_query->RecNo(), 3);
    // Ctrl+End goes to the last record, 5.
    QTest::keyClick(m_grid.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(m_query->RecNo(), 5);
    m_query->First();
    QCOMPARE(m_grid->currentIndex().row(), 0);
    QCOMPARE(m_grid->SelectedIndex(), 1); // the column stays where the user left it
}

void TestDbGrid::selectedIndexSkipsHiddenColumns()
{
    openGrid("select codigo, nome, ativo from fornecedor order by codigo");
    // With column 1 hidden, selecting 1 reads back as 2, and Tab from 0 also reaches 2, so the
    // selection never rests on the hidden column.
    m_grid->SetColumnVisible(1, false);
    QCOMPARE(m_grid->VisibleColumnCount(), 2);
    m_grid->SetSelectedIndex(1);
    QCOMPARE(m_grid->SelectedIndex(), 2);
    m_grid->SetSelectedIndex(0);
    QCOMPARE(m_grid->SelectedIndex(), 0);
    QTest::keyClick(m_grid.get(), Qt::Key_Tab); // Tab moves between the shown columns
    QCOMPARE(m_grid->SelectedIndex(), 2);
}

void TestDbGrid::titleClickAndDoubleClick()
{
    openGrid("select codigo, nome from fornecedor order by codigo");
    QList<int> titles;
    int doubles = 0;
    // OnTitleClick receives the column index; indexes are recorded in click order.
    m_grid->OnTitleClick = [&](int field) { titles << field; };
    m_grid->OnDblClick = [&](QObject* sender) {
        QCOMPARE(sender, m_grid.get());
        ++doubles;
    };
    QHeaderView* header = m_grid->horizontalHeader();
    // Returns the centre of a header section in header-viewport coordinates.
    // sectionViewportPosition takes horizontal scrolling into account.
    const auto titleCentre = [&](int c) {
        return QPoint(header->sectionViewportPosition(c) + header->sectionSize(c) / 2,
                      header->height() / 2);
    };
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, titleCentre(1));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, titleCentre(0));
    QCOMPARE(titles, (QList<int>{1, 0}));
    // A double-click on row 2 fires OnDblClick once, with the grid as sender, and moves the query
    // to record 3.
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(2, 0));
    QCOMPARE(doubles, 1);
    QCOMPARE(m_query->RecNo(), 3);
    // Below the last row there is no record to accept.
    QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {},
                       QPoint(10, m_grid->viewport()->height() - 3));
    // Five rows fill only part of the 300-pixel-high grid, so a point 3 pixels above the
    // viewport's bottom is below the last row, and the count stays 1.
    QCOMPARE(doubles, 1);
}

void TestDbGrid::footerCountsVisibleRecords()
{
    // Set before opening, so the footer must appear as soon as the query opens.
    m_grid->SetFooterCountColumn(0);
    openGrid("select codigo, nome, ativo from fornecedor order by codigo");
    auto* footer = m_grid->findChild<QWidget*>(QStringLiteral("footer"));
    QVERIFY(footer && footer->isVisible());
    // Only the chosen column shows the count; the other columns are empty.
    QCOMPARE(m_grid->FooterText(0), QString("5"));
    QCOMPARE(m_grid->FooterText(1), QString());
    // Under the rows, not over them.
    QVERIFY(footer->geometry().top() >= m_grid->viewport()->geometry().bottom());
    // The filter on ativo = 'S' drops the 'N' row and the null row, leaving 3, and the footer
    // follows.
    m_query->SetFilter("ativo = 'S'");
    m_query->SetFiltered(true);
    QCOMPARE(m_grid->model()->rowCount(), 3);
    QCOMPARE(m_grid->FooterText(0), QString("3"));
    // A value of -1 turns the count off and hides the footer.
    m_grid->SetFooterCountColumn(-1);
    QVERIFY(!footer->isVisible());
}

void TestDbGrid::cellColours()
{
    openGrid("select codigo, nome, ativo from fornecedor order by codigo");
    // The callback gets each cell's record and field and may change the colours passed by
    // reference. It reads ativo through valueAt, so only row 1 (Beta, 'N') in column 1 is
    // coloured.
    m_grid->SetCellColors([this](int record, int field, QColor& background, QColor& text) {
        if (m_query->valueAt(record, 2).toString() == QLatin1String("N") && field == 1) {
            background = Qt::yellow;
            text = Qt::red;
        }
    });
    QCOMPARE(m_grid->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(),
             QColor(Qt::yellow));
    QCOMPARE(m_grid->model()->index(1, 1).data(Qt::ForegroundRole).value<QColor>(),
             QColor(Qt::red));
    // Cells the callback left alone return no colour, so the view's palette applies.
    QVERIFY(!m_grid->model()->index(1, 0).data(Qt::BackgroundRole).isValid());
    QVERIFY(!m_grid->model()->index(0, 1).data(Qt::BackgroundRole).isValid());
}

void TestDbGrid::selectionShownWhileFocused_data()
{
    QTest::addColumn<bool>("always");
    QTest::newRow("only while focused") << false;
    QTest::newRow("always") << true;
}

void TestDbGrid::selectionShownWhileFocused()
{
    QFETCH(bool, always);
    m_grid->SetAlwaysShowSelection(always);
    QWidget window;
    auto* other = new QLineEdit(&window);
    m_grid->setParent(&window);
    // The window lives on this stack frame and would delete its children. giveBack is declared
    // after it, so it is destroyed first and takes the grid back out, leaving ownership with the
    // unique_ptr.
    struct GiveBack // the grid belongs to the test, not to the window
    {
        TDBGrid* grid;
        ~GiveBack() { grid->setParent(nullptr); }
    } giveBack{m_grid.get()};
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(m_grid.get());
    // The query is opened here rather than through openGrid, which would show the grid as its own
    // window.
    m_query->SQL().SetText("select codigo, nome from fornecedor order by codigo");
    m_grid->SetDataSet(m_query.get());
    m_query->Open();
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The defaults come from the application palette for this widget, which is what the grid is
    // compared against.
    const QPalette defaults = QApplication::palette(m_grid.get());
    const auto highlight = [&] { return m_grid->palette().color(QPalette::Highlight); };
    m_grid->setFocus();
    QCOMPARE(highlight(), defaults.color(QPalette::Highlight));
    other->setFocus();
    // When focus leaves the grid, the highlight becomes the Base colour, so the selection no
    // longer stands out, unless always-show is on.
    QCOMPARE(highlight(),
             always ? defaults.color(QPalette::Highlight) : defaults.color(QPalette::Base));
}

void TestDbGrid::checkColumn_data()
{
    QTest::addColumn<bool>("mouse");
    QTest::newRow("mouse") << true;
    QTest::newRow("space") << false;
}

void TestDbGrid::checkColumn()
{
    QFETCH(bool, mouse);
    openGrid("select codigo, nome, ativo from fornecedor order by codigo");
    // Field 2 (ativo) becomes a check column: 'S' is checked, 'N' and null are unchecked, and no
    // text is shown.
    m_grid->SetCheckField(2);
    const QAbstractItemModel* model = m_grid->model();
    const QList<int> expected{Qt::Checked, Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked};
    for (int row = 0; row < 5; ++row) {
        QCOMPARE(model->index(row, 2).data(Qt::CheckStateRole).toInt(), expected[row]);
        QVERIFY(model->index(row, 2).data(Qt::DisplayRole).toString().isEmpty());
    }
    QVERIFY(model->flags(model->index(0, 2)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(model->flags(model->index(0, 1)) & Qt::ItemIsUserCheckable));
    QList<int> clicked;
    m_grid->OnCheckClick = [&](int record) { clicked << record; };
    if (mouse) {
        // Both paths target the fourth record (row 3, record number 4) and must report 3, so
        // OnCheckClick receives the 0-based row, not RecNo.
        QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(3, 2));
    } else {
        m_query->SetRecNo(4);
        m_grid->SetSelectedIndex(2);
        QTest::keyClick(m_grid.get(), Qt::Key_Space);
    }
    QCOMPARE(clicked, QList<int>{3});
    // Elsewhere the click is an ordinary one.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {}, cellCentre(1, 1));
    // A click outside the check column does not reach OnCheckClick.
    QCOMPARE(clicked.size(), 1);
}

void TestDbGrid::reopenWithOtherFields()
{
    openGrid("select codigo, nome, ativo from fornecedor order by codigo");
    // The hidden state must not carry over: after reopening with two fields in another order, both
    // are shown.
    m_grid->SetColumnVisible(2, false);
    // Setting new SQL already clears the columns, before Open builds the new ones.
    m_query->SQL().SetText("select nome, codigo from fornecedor order by codigo desc");
    QCOMPARE(m_grid->ColumnCount(), 0);
    m_query->Open();
    QCOMPARE(m_grid->ColumnCount(), 2);
    QCOMPARE(m_grid->VisibleColumnCount(), 2);
    // Descending order puts codigo 5, "Épsilon", in row 0, and column 0 is now nome.
    QCOMPARE(m_grid->model()->index(0, 0).data().toString(), QString("Épsilon"));
    QCOMPARE(m_grid->currentIndex().row(), 0);
}

void TestDbGrid::largeQueryReadsOnlyShownRows()
{
    // The footer must count all 100000 rows without the grid reading them.
    m_grid->SetFooterCountColumn(0);
    openGrid("select id, nome from grande order by id");
    QCoreApplication::processEvents();
    QCOMPARE(m_grid->model()->rowCount(), 100000);
    QCOMPARE(m_grid->FooterText(0), QString("100000"));
    // This is the number of rows that fit the viewport at the default row height. The read count
    // may exceed it by 2 for partly shown rows.
    const int shown = m_grid->viewport()->height() / m_grid->verticalHeader()->defaultSectionSize();
    // rowsRead counts rows fetched for display. Some rows must have been read, but no more than a
    // screen's worth, although rowCount reports all 100000.
    QVERIFY(m_grid->Model()->rowsRead() > 0);
    QVERIFY2(m_grid->Model()->rowsRead() <= shown + 2,
             qPrintable(QString::number(m_grid->Model()->rowsRead())));
    // Going to the end reads the rows shown there, not those in between.
    m_grid->Model()->resetReadCount();
    QTest::keyClick(m_grid.get(), Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(m_query->RecNo(), 100000);
    QCOMPARE(m_query->FieldByName("nome").AsString(), QString("nome 100000"));
    QVERIFY2(m_grid->Model()->rowsRead() <= shown + 2,
             qPrintable(QString::number(m_grid->Model()->rowsRead())));
}

QTEST_MAIN(TestDbGrid)
#include "tst_dbgrid.moc"
