#pragma once
// TQuery: an Oracle statement run on the TDatabase named by DatabaseName (found in the query's
// session without regard to case; a closed database connects by itself first). The text is held
// as lines; named parameters (:NAME) are parsed on every change of the text and keep their
// values by name. Open reads every row into a column store; navigation, typed fields, a
// client-side filter (equalities answered from a hash index) and, with cached updates, local
// edits that never reach the database work on that store. Errors are EDatabaseError carrying the
// driver's message; a failed Open leaves the query closed.
//
// A unidirectional query (SetUniDirectional before Open) reads its rows a block at a time as
// Next moves on, and holds only the block it stands in: a report's pass over a million rows
// needs the memory of a few hundred. It moves forward only: Prior, Last, SetRecNo, bookmarks
// and Locate are refused, and First after the first block was let go runs the statement again.
// RecordCount, valueAt and a filter see the rows held. A reader that walks it beside another
// list can hold more rows (HoldMore) and let go of the first ones (ReleaseRows).

#include "db/session.h"
#include "db/tstrings.h"
#include "db/variant.h"

#include "keldo_db_export.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace keldo::db {

class Connection;
struct ResultSet;
class RowStream;
class TDatabase;
class TField;
class TParam;

enum TDataSetState
{
    dsInactive,
    dsBrowse,
    dsEdit
};

// What a data link (a grid's model) is told: the query opened (before its after-open handler),
// closed, moved its cursor, or is being destroyed.
enum class TDataEvent
{
    Opened,
    Closed,
    Scrolled,
    Destroyed
};
using TDataLink = std::function<void(TDataEvent)>;

class KELDO_DB_EXPORT TQuery
{
public:
    explicit TQuery(Session& session = Session::defaultSession());
    ~TQuery();
    TQuery(const TQuery&) = delete;
    TQuery& operator=(const TQuery&) = delete;

    // Component name, used in messages ("Q_Relatorio: Field 'X' not found").
    const QString& Name() const;
    void SetName(const QString& name);
    const QString& DatabaseName() const;
    void SetDatabaseName(const QString& name);
    TStrings& SQL();
    const TStrings& SQL() const;

    TParam& ParamByName(const QString& name);
    TParam* FindParam(const QString& name);
    int ParamCount() const;
    TParam& Params(int index);

    // Links are called in the order they were added; a link must not throw. Returns the id that
    // removes it.
    int AddDataLink(TDataLink link);
    void RemoveDataLink(int id);

    std::function<void(TQuery&)> BeforeOpen;
    std::function<void(TQuery&)> AfterOpen;

    void Open();
    void Close();
    // Runs a statement that returns no rows (DML, a block); the rows of a query are dropped.
    void ExecSQL();
    // Opens the query when the statement yields rows, otherwise runs it as ExecSQL does;
    // returns whether the query is now open (command-line tools that take any statement).
    bool execute();
    // Rows a unidirectional query reads at a time.
    static constexpr std::size_t kBlockRows = 512;
    bool UniDirectional() const;
    // Only while the query is closed.
    void SetUniDirectional(bool value);
    // Unidirectional only: reads the next block of rows and keeps it after the rows held,
    // without moving; false when no row was left. ReleaseRows lets go of the first `count` rows
    // held (never the current one). The held rows are read with heldValue, unfiltered.
    bool HoldMore();
    void ReleaseRows(int count);
    int HeldRows() const;
    Variant heldValue(int row, int field) const;
    // The held row the cursor stands on.
    int HeldRow() const { return int(currentRow()); }
    // Whether the database ranks ORDER BY values as compareForOrder (variant.h) does, so that
    // two lists read side by side can be merged by their sort columns here.
    bool OrdersAsCompared();
    long long RowsAffected() const;
    bool Active() const;
    void SetActive(bool active) { active ? Open() : Close(); }
    TDataSetState State() const;

    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const;
    bool Bof() const;
    int RecordCount() const;
    bool IsEmpty() const { return RecordCount() == 0; }
    // 1-based position among the visible records; 0 when there is none.
    int RecNo() const;
    void SetRecNo(int recNo);
    using TBookmark = qint64;
    TBookmark GetBookmark() const;
    // Returns false when the record is not visible (filtered out).
    bool GotoBookmark(TBookmark bookmark);
    // Moves to the first visible record whose field equals the value; false leaves the cursor.
    bool Locate(const QString& fieldName, const Variant& value);

    // Value of a field in the record at a 0-based visible position, without moving the cursor
    // (grid models); a pending edit of the current record is not seen here.
    Variant valueAt(int record, int field) const;

    int FieldCount() const;
    TField& Fields(int index);
    TField& FieldByName(const QString& name);
    TField* FindField(const QString& name);
    QStringList FieldNames() const;

    const QString& Filter() const;
    void SetFilter(const QString& text);
    bool Filtered() const;
    // Switching the filter on or off moves to the first visible record.
    void SetFiltered(bool filtered);

    bool CachedUpdates() const;
    void SetCachedUpdates(bool cached);
    // Local edits of the current record (cached updates only): Edit, assign fields, Post.
    void Edit();
    void Post();
    void Cancel();

    // Used by TField.
    std::size_t currentRow() const;
    const Variant* editedValue(int field) const;
    void setEditedValue(int field, const Variant& value);

private:
    friend class BackgroundOpen;
    struct Private;

    // The parts of Open after the before-open handler: the statement run on `connection` (of
    // `db`), or rows already read from it, installed and announced.
    void openWith(Connection& connection, TDatabase& db);
    void completeOpen(std::unique_ptr<ResultSet> rows, TDatabase& db);
    // A unidirectional open: the stream (on `owner` when that is not the database's own
    // connection) and its first block.
    void completeStreamOpen(std::unique_ptr<RowStream> stream, std::unique_ptr<Connection> owner,
                            std::unique_ptr<ResultSet> first, TDatabase& db);
    bool fetchBlock(bool keepHeld);
    // A block's rows after those held, or in their place.
    void hold(ResultSet& block, bool keepHeld);
    void checkBidirectional() const;
    void restartStream();
    // The statement with '?' markers as the driver receives it, and the values of its markers;
    // throws EDatabaseError for a parameter without a value.
    const QString& driverText() const;
    std::vector<Variant> occurrenceValues() const;
    void sqlChanged();
    void notify(TDataEvent event);
    QString prefixed(const QString& message) const;
    TDatabase& database();
    void install(std::unique_ptr<ResultSet> rows, TDatabase& db);
    void applyFilter();
    void selectVisible();
    void moveToFirst();
    void checkActive() const;
    void checkBrowseMode();

    std::unique_ptr<Private> d;
};

} // namespace keldo::db
