/*
 * Runs a statement on the database that its DatabaseName finds in the session and browses the
 * result, which is held in memory column by column. Open or execute installs a result: fields and
 * per-column key indexes are rebuilt, the query attaches to its database, and the filter picks the
 * visible rows into a view of row numbers. pos indexes that view when one exists, or the rows
 * directly. A unidirectional query holds blocks of rows from a row stream, fetching the next block
 * when Next passes the end and rerunning the statement when First follows released rows. In
 * cached-updates mode, edits wait in a map until Post writes them into the columns, and data links
 * are told of opening, scrolling, closing and destruction.
 */
#include "db/tquery.h"

#include "db/errors.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"

#include "db/internal/driver.h"
#include "db/internal/filter.h"
#include "db/internal/keyindex.h"
#include "db/internal/paramparser.h"
#include "db/internal/resultset.h"

#include <algorithm>
#include <map>
#include <vector>

namespace keldo::db {

struct TQuery::Private
{
    Private(Session& session, TQuery& query)
        : session(session), sql([&query] { query.sqlChanged(); })
    {
    }

    // Builds a column's key index on first use; the slot is reset whenever that column's rows
    // change.
    const KeyIndex& index(int column);

    Session& session;
    QString name;
    QString databaseName;
    TStrings sql;
    ParsedStatement parsed;
    std::vector<std::unique_ptr<TParam>> params;
    long long rowsAffected = 0;

    TDatabase* database = nullptr; // the database this query is attached to while open
    std::unique_ptr<ResultSet> rows;
    // A unidirectional query's statement still reading (on its own connection when it was
    // opened on a companion), whether it has run out and whether a block was let go.
    bool uniDirectional = false;
    std::unique_ptr<Connection> streamOwner;
    std::unique_ptr<RowStream> stream;
    bool streamEnded = false;
    bool released = false;
    std::vector<std::unique_ptr<TField>> fields;
    std::vector<std::unique_ptr<KeyIndex>> indexes;
    std::unique_ptr<std::vector<std::uint32_t>> view; // visible rows when filtered
    // pos is a position in the view when there is one, otherwise a row number in rows; currentRow
    // maps it.
    std::size_t pos = 0;
    // bof and eof start true, as for a closed or empty dataset.
    bool bof = true;
    bool eof = true;

    QString filterText;
    bool filtered = false;
    bool cachedUpdates = false;
    bool editing = false;
    // Pending values keyed by field index, only read while editing.
    std::map<int, Variant> edits;
    std::vector<std::pair<int, TDataLink>> links;
    // Ids start at 1 and are never reused, so removing an old id cannot remove a newer link.
    int nextLink = 1;
};

TQuery::TQuery(Session& session) : d(std::make_unique<Private>(session, *this)) {}

TQuery::~TQuery()
{
    // Closed is sent before Destroyed, so links of an active query see both, in that order.
    Close();
    notify(TDataEvent::Destroyed);
}

const QString& TQuery::Name() const
{
    return d->name;
}

void TQuery::SetName(const QString& name)
{
    d->name = name;
}

const QString& TQuery::DatabaseName() const
{
    return d->databaseName;
}

TStrings& TQuery::SQL()
{
    return d->sql;
}

const TStrings& TQuery::SQL() const
{
    return d->sql;
}

int TQuery::ParamCount() const
{
    return int(d->params.size());
}

TParam& TQuery::Params(int index)
{
    return *d->params.at(std::size_t(index));
}

long long TQuery::RowsAffected() const
{
    return d->rowsAffected;
}

bool TQuery::Active() const
{
    return d->rows != nullptr;
}

bool TQuery::Eof() const
{
    return d->eof;
}

bool TQuery::Bof() const
{
    return d->bof;
}

int TQuery::RecNo() const
{
    // Positions are 1-based, so pos 0 is record 1; an empty dataset gives 0.
    return IsEmpty() ? 0 : int(d->pos) + 1;
}

int TQuery::FieldCount() const
{
    return int(d->fields.size());
}

const QString& TQuery::Filter() const
{
    return d->filterText;
}

bool TQuery::Filtered() const
{
    return d->filtered;
}

bool TQuery::CachedUpdates() const
{
    return d->cachedUpdates;
}

void TQuery::SetCachedUpdates(bool cached)
{
    d->cachedUpdates = cached;
}

std::size_t TQuery::currentRow() const
{
    // With a filter, pos 2 and view {0, 4, 7} give row 7.
    return d->view ? (*d->view)[d->pos] : d->pos;
}

int TQuery::AddDataLink(TDataLink link)
{
    d->links.emplace_back(d->nextLink, std::move(link));
    return d->nextLink++;
}

void TQuery::RemoveDataLink(int id)
{
    std::erase_if(d->links, [id](const auto& link) { return link.first == id; });
}

void TQuery::notify(TDataEvent event)
{
    if (d->links.empty())
        return;
    // A copy: a link may remove itself (or another) while it is told.
    const auto links = d->links;
    for (const auto& link : links)
        link.second(event);
}

QString TQuery::prefixed(const QString& message) const
{
    // A query named Q1 reports "Q1: " followed by the message; an unnamed query reports the bare
    // message.
    return d->name.isEmpty() ? message : d->name + QLatin1String(": ") + message;
}

void TQuery::SetDatabaseName(const QString& name)
{
    if (Active())
        throw EDatabaseError(
            prefixed(QStringLiteral("Cannot perform this operation on an open dataset")));
    d->databaseName = name;
}

void TQuery::sqlChanged()
{
    Close();
    // Parameter names come from the new text, and the list is rebuilt in the new text's order.
    d->parsed = parseParameters(d->sql.Text());
    // Values survive a change of the text for the names the new text still has.
    std::vector<std::unique_ptr<TParam>> params;
    for (const QString& name : d->parsed.names) {
        auto it = std::find_if(d->params.begin(), d->params.end(), [&](const auto& p) {
            // The p check skips entries already moved into the new list, so a repeated name would
            // get a fresh TParam.
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        // Names matched without case keep their old TParam, including its value and binding; new
        // names start unbound.
        params.push_back(it != d->params.end() ? std::move(*it) : std::make_unique<TParam>(name));
    }
    d->params = std::move(params);
}

TParam* TQuery::FindParam(const QString& name)
{
    for (const auto& p : d->params)
        if (p->Name().compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam& TQuery::ParamByName(const QString& name)
{
    if (TParam* p = FindParam(name))
        return *p;
    throw EDatabaseError(prefixed(QStringLiteral("Parameter '%1' not found").arg(name)));
}

TDatabase& TQuery::database()
{
    // Looked up by name on each call, so a change of DatabaseName takes effect at the next open.
    TDatabase* db = d->session.findDatabase(d->databaseName);
    if (!db)
        throw EDatabaseError(prefixed(QStringLiteral("Unknown database: %1").arg(d->databaseName)));
    if (!db->Connected())
        db->Open(); // the database connects by itself and runs its after-connect event
    return *db;
}

const QString& TQuery::driverText() const
{
    return d->parsed.text;
}

std::vector<Variant> TQuery::occurrenceValues() const
{
    std::vector<Variant> values;
    // There is one value per occurrence in the text, in order, so a name used twice is bound
    // twice.
    values.reserve(std::size_t(d->parsed.occurrences.size()));
    for (const QString& name : d->parsed.occurrences) {
        const TParam* p = const_cast<TQuery*>(this)->FindParam(name);
        // Unbound differs from Null: Clear binds Null, while a parameter that was never set stops
        // the run here.
        if (!p || !p->Bound())
            throw EDatabaseError(prefixed(QStringLiteral("No value for parameter '%1'").arg(name)));
        values.push_back(p->Value());
    }
    return values;
}

void TQuery::Open()
{
    if (Active())
        return;
    // BeforeOpen runs before the database is resolved or opened, so it can still change the
    // database name or parameter values.
    if (BeforeOpen)
        BeforeOpen(*this);
    TDatabase& db = database();
    openWith(db.connection(), db);
}

void TQuery::openWith(Connection& connection, TDatabase& db)
{
    if (d->uniDirectional) {
        // A unidirectional open reads only its first block from the stream.
        std::unique_ptr<RowStream> stream = connection.stream(driverText(), occurrenceValues());
        std::unique_ptr<ResultSet> first = stream->fetch(kBlockRows);
        completeStreamOpen(std::move(stream), nullptr, std::move(first), db);
        return;
    }
    StatementResult result =
        connection.run(driverText(), occurrenceValues(), Connection::Mode::Cursor);
    completeOpen(std::move(result.rows), db);
}

void TQuery::completeOpen(std::unique_ptr<ResultSet> rows, TDatabase& db)
{
    install(std::move(rows), db);
    notify(TDataEvent::Opened);
    if (AfterOpen)
        AfterOpen(*this);
}

void TQuery::completeStreamOpen(std::unique_ptr<RowStream> stream,
                                std::unique_ptr<Connection> owner, std::unique_ptr<ResultSet> first,
                                TDatabase& db)
{
    // An empty first block means Next has nothing more to fetch.
    d->streamEnded = first->rowCount() == 0;
    d->released = false;
    // The owner, when given, is held next to the stream so the connection stays alive while the
    // stream reads.
    d->streamOwner = std::move(owner);
    d->stream = std::move(stream);
    completeOpen(std::move(first), db);
}

bool TQuery::UniDirectional() const
{
    return d->uniDirectional;
}

void TQuery::SetUniDirectional(bool value)
{
    if (Active())
        throw EDatabaseError(
            prefixed(QStringLiteral("Cannot perform this operation on an open dataset")));
    d->uniDirectional = value;
}

void TQuery::checkBidirectional() const
{
    if (d->uniDirectional)
        throw EDatabaseError(
            prefixed(QStringLiteral("Operation not allowed on a unidirectional dataset")));
}

bool TQuery::fetchBlock(bool keepHeld)
{
    if (!d->stream || d->streamEnded)
        return false;
    // Each fetch takes at most kBlockRows rows, and a block of 0 rows ends the stream for good.
    std::unique_ptr<ResultSet> block = d->stream->fetch(kBlockRows);
    if (block->rowCount() == 0) {
        d->streamEnded = true;
        return false;
    }
    hold(*block, keepHeld);
    // The earlier block is gone, so First must later rerun the statement.
    if (!keepHeld)
        d->released = true;
    return true;
}

void TQuery::hold(ResultSet& block, bool keepHeld)
{
    for (std::size_t i = 0; i < d->rows->columns.size(); ++i) {
        Column& column = d->rows->columns[i];
        // When keepHeld is false each column is emptied before appending, so the block replaces
        // the held rows; when true, it is added after them.
        if (!keepHeld)
            column.dropFront(column.size());
        column.appendRows(std::move(block.columns[i]));
    }
    // Every index describes the old rows, so all are dropped and rebuilt on demand.
    for (auto& index : d->indexes)
        index.reset();
}

void TQuery::restartStream()
{
    TDatabase& db = *d->database;
    // The new stream is fetched before the old one is dropped, so a failure here keeps the current
    // rows and stream.
    std::unique_ptr<RowStream> stream = db.connection().stream(driverText(), occurrenceValues());
    std::unique_ptr<ResultSet> first = stream->fetch(kBlockRows);
    // A rerun with a different column count would not fit the existing fields and columns.
    if (first->columns.size() != d->rows->columns.size())
        throw EDatabaseError(prefixed(QStringLiteral("The statement's columns changed")));
    // The statement goes first, then the connection it may run on, as in Close.
    d->stream.reset();
    d->streamOwner.reset();
    d->stream = std::move(stream);
    d->streamEnded = first->rowCount() == 0;
    d->released = false;
    // The first block of the rerun replaces the held rows.
    hold(*first, false);
    selectVisible();
}

bool TQuery::HoldMore()
{
    checkBrowseMode();
    if (!fetchBlock(true))
        return false;
    // Rows come after those held: the visible ones so far keep their places.
    selectVisible();
    return true;
}

void TQuery::ReleaseRows(int count)
{
    checkBrowseMode();
    if (!d->uniDirectional || count <= 0)
        return;
    // Capped at the held count, so releasing 10 rows of 4 held drops 4.
    const std::size_t dropped = std::min(std::size_t(count), d->rows->rowCount());
    const std::size_t current = IsEmpty() ? 0 : currentRow();
    for (Column& column : d->rows->columns)
        column.dropFront(dropped);
    for (auto& index : d->indexes)
        index.reset();
    d->released = true;
    // With a filter the view's row numbers no longer match, and if the current row itself was
    // dropped there is nothing to keep, so the visible rows are chosen again from the start.
    // Otherwise the same row keeps its place; for example, row 7 with 3 dropped becomes pos 4.
    if (d->view || current < dropped) {
        selectVisible();
        moveToFirst();
    } else {
        d->pos = current - dropped;
    }
}

int TQuery::HeldRows() const
{
    return d->rows ? int(d->rows->rowCount()) : 0;
}

Variant TQuery::heldValue(int row, int field) const
{
    checkActive();
    // Indexes all held rows directly and ignores the filter view, unlike valueAt.
    if (row < 0 || std::size_t(row) >= d->rows->rowCount() || field < 0 || field >= FieldCount())
        throw EDatabaseError(prefixed(QStringLiteral("Record or field index out of range")));
    return d->rows->columns[std::size_t(field)].value(std::size_t(row));
}

bool TQuery::OrdersAsCompared()
{
    return database().connection().ordersAsCompared();
}

bool TQuery::execute()
{
    // Closes first, so a statement that returns no rows leaves the query closed with RowsAffected
    // set.
    Close();
    TDatabase& db = database();
    StatementResult result =
        db.connection().run(driverText(), occurrenceValues(), Connection::Mode::Either);
    d->rowsAffected = result.rowsAffected;
    if (!result.rows)
        return false;
    // Unlike Open, this does not run AfterOpen.
    install(std::move(result.rows), db);
    notify(TDataEvent::Opened);
    return true;
}

// Runs without closing the query or touching its held rows; only RowsAffected changes.
void TQuery::ExecSQL()
{
    TDatabase& db = database();
    d->rowsAffected = db.connection()
                          .run(driverText(), occurrenceValues(), Connection::Mode::Command)
                          .rowsAffected;
}

void TQuery::install(std::unique_ptr<ResultSet> rows, TDatabase& db)
{
    d->rows = std::move(rows);
    // One empty index slot per column, filled lazily by Private::index.
    d->indexes.clear();
    d->indexes.resize(d->rows->columns.size());
    d->fields.clear();
    for (std::size_t i = 0; i < d->rows->columns.size(); ++i)
        d->fields.push_back(std::make_unique<TField>(*this, int(i), d->rows->columns[i]));
    d->database = &db;
    // Attached before the filter runs, so the Close in the catch detaches again.
    db.attach(this);
    try {
        applyFilter();
    } catch (...) {
        // If the filter throws, Close undoes the install and the error propagates, leaving the
        // query closed.
        Close();
        throw;
    }
}

void TQuery::Close()
{
    // Captured first because rows are reset below; only a query that was active sends Closed.
    const bool wasActive = Active();
    d->editing = false;
    d->edits.clear();
    d->view.reset();
    d->fields.clear();
    d->indexes.clear();
    d->rows.reset();
    // The statement before the connection it may run on.
    d->stream.reset();
    d->streamOwner.reset();
    d->streamEnded = false;
    d->released = false;
    d->pos = 0;
    d->bof = d->eof = true;
    // The pointer is cleared before detach is called.
    if (d->database)
        std::exchange(d->database, nullptr)->detach(this);
    if (wasActive)
        notify(TDataEvent::Closed);
}

TDataSetState TQuery::State() const
{
    return !Active() ? dsInactive : d->editing ? dsEdit : dsBrowse;
}

void TQuery::checkActive() const
{
    if (!Active())
        throw EDatabaseError(
            prefixed(QStringLiteral("Cannot perform this operation on a closed dataset")));
}

void TQuery::checkBrowseMode()
{
    checkActive();
    // Moving or refiltering first posts pending edits, so they land on the row they were made for.
    if (d->editing)
        Post();
}

int TQuery::RecordCount() const
{
    if (!d->rows)
        return 0;
    return int(d->view ? d->view->size() : d->rows->rowCount());
}

void TQuery::First()
{
    checkBrowseMode();
    // Rows before the held block are gone, so going back to the start means rerunning the
    // statement.
    if (d->uniDirectional && d->released)
        restartStream();
    moveToFirst();
}

void TQuery::moveToFirst()
{
    d->pos = 0;
    d->bof = true;
    d->eof = IsEmpty();
    notify(TDataEvent::Scrolled);
}

void TQuery::Last()
{
    checkBrowseMode();
    checkBidirectional();
    // Goes to the last visible record; for example, 5 records give pos 4.
    d->pos = IsEmpty() ? 0 : std::size_t(RecordCount() - 1);
    d->eof = true;
    d->bof = IsEmpty();
    notify(TDataEvent::Scrolled);
}

void TQuery::Next()
{
    checkBrowseMode();
    if (d->eof)
        return;
    d->bof = false;
    if (d->pos + 1 < std::size_t(RecordCount())) {
        ++d->pos;
        notify(TDataEvent::Scrolled);
    } else if (d->uniDirectional && !d->view && fetchBlock(false)) {
        d->pos = 0;
        notify(TDataEvent::Scrolled);
    } else {
        // pos stays on the last record and only eof changes.
        d->eof = true;
    }
}

void TQuery::Prior()
{
    checkBrowseMode();
    checkBidirectional();
    if (d->bof)
        return;
    d->eof = false;
    if (d->pos > 0) {
        --d->pos;
        notify(TDataEvent::Scrolled);
    } else {
        d->bof = true;
    }
}

void TQuery::SetRecNo(int recNo)
{
    checkBrowseMode();
    checkBidirectional();
    if (IsEmpty())
        return;
    // Out-of-range numbers are clamped: 0 goes to record 1, and 12 of 10 records goes to record
    // 10.
    d->pos = std::size_t(std::clamp(recNo, 1, RecordCount()) - 1);
    d->bof = d->eof = false;
    notify(TDataEvent::Scrolled);
}

TQuery::TBookmark TQuery::GetBookmark() const
{
    checkActive();
    checkBidirectional();
    // The bookmark is the row number in rows, not the view position, so it stays valid when the
    // filter changes.
    return IsEmpty() ? -1 : TBookmark(currentRow());
}

bool TQuery::GotoBookmark(TBookmark bookmark)
{
    checkBrowseMode();
    checkBidirectional();
    if (bookmark < 0 || std::size_t(bookmark) >= d->rows->rowCount())
        return false;
    const auto row = std::uint32_t(bookmark);
    if (d->view) {
        // The binary search needs the view's row numbers in ascending order; a row hidden by the
        // filter returns false.
        const auto it = std::lower_bound(d->view->begin(), d->view->end(), row);
        if (it == d->view->end() || *it != row)
            return false;
        d->pos = std::size_t(it - d->view->begin());
    } else {
        d->pos = row;
    }
    d->bof = d->eof = false;
    notify(TDataEvent::Scrolled);
    return true;
}

bool TQuery::Locate(const QString& fieldName, const Variant& value)
{
    checkBrowseMode();
    checkBidirectional();
    TField& field = FieldByName(fieldName);
    for (int i = 0; i < RecordCount(); ++i) {
        const std::size_t row = d->view ? (*d->view)[std::size_t(i)] : std::size_t(i);
        const Column& column = d->rows->columns[std::size_t(field.Index())];
        const Variant cell = column.value(row);
        // Null matches only Null; text columns compare as strings and others as doubles, so 3 and
        // 3.0 are equal in a numeric column.
        const bool equal = value.isNull()         ? cell.isNull()
                           : cell.isNull()        ? false
                           : column.storesBytes() ? cell.toString() == value.toString()
                                                  : cell.toDouble() == value.toDouble();
        if (equal) {
            d->pos = std::size_t(i);
            d->bof = d->eof = false;
            notify(TDataEvent::Scrolled);
            return true;
        }
    }
    return false;
}

Variant TQuery::valueAt(int record, int field) const
{
    checkActive();
    if (record < 0 || record >= RecordCount() || field < 0 || field >= FieldCount())
        throw EDatabaseError(prefixed(QStringLiteral("Record or field index out of range")));
    // record is a visible position, mapped through the view as in currentRow.
    const std::size_t row = d->view ? (*d->view)[std::size_t(record)] : std::size_t(record);
    return d->rows->columns[std::size_t(field)].value(row);
}

TField& TQuery::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(prefixed(QStringLiteral("Field index out of range")));
    return *d->fields[std::size_t(index)];
}

TField* TQuery::FindField(const QString& name)
{
    for (const auto& f : d->fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField& TQuery::FieldByName(const QString& name)
{
    if (TField* f = FindField(name))
        return *f;
    throw EDatabaseError(prefixed(QStringLiteral("Field '%1' not found").arg(name)));
}

QStringList TQuery::FieldNames() const
{
    QStringList names;
    for (const auto& f : d->fields)
        names << f->FieldName();
    return names;
}

const KeyIndex& TQuery::Private::index(int column)
{
    auto& slot = indexes[std::size_t(column)];
    if (!slot)
        slot = std::make_unique<KeyIndex>(rows->columns[std::size_t(column)]);
    return *slot;
}

void TQuery::applyFilter()
{
    selectVisible();
    checkBrowseMode();
    // Every filter change returns to the first visible record.
    moveToFirst();
}

void TQuery::selectVisible()
{
    d->view.reset();
    // A blank or whitespace-only filter text shows every row even while Filtered is set.
    if (d->filtered && !d->filterText.trimmed().isEmpty()) {
        const keldo::db::Filter filter(d->filterText);
        d->view = std::make_unique<std::vector<std::uint32_t>>(filter.select(
            *d->rows, [this](int column) -> const KeyIndex& { return d->index(column); }));
    }
}

void TQuery::SetFilter(const QString& text)
{
    if (Active() && d->filtered) {
        checkBrowseMode();
        const QString previous = std::exchange(d->filterText, text);
        try {
            applyFilter();
        } catch (...) {
            // On failure the previous text and its view are restored before the error is rethrown.
            d->filterText = previous;
            applyFilter();
            throw;
        }
        return;
    }
    // When the query is inactive or unfiltered, the text is only stored and takes effect at the
    // next applyFilter.
    d->filterText = text;
}

void TQuery::SetFiltered(bool filtered)
{
    if (!Active()) {
        d->filtered = filtered;
        return;
    }
    checkBrowseMode();
    d->filtered = filtered;
    try {
        applyFilter();
    } catch (...) {
        // If the filter fails, filtering is switched off so every row shows, and the error is
        // rethrown.
        d->filtered = false;
        applyFilter();
        throw;
    }
}

void TQuery::Edit()
{
    checkActive();
    if (d->editing)
        return;
    // Editing requires cached updates, and values never leave the local result.
    if (!d->cachedUpdates)
        throw EDatabaseError(prefixed(QStringLiteral("Cannot modify a read-only dataset")));
    if (IsEmpty())
        throw EDatabaseError(
            prefixed(QStringLiteral("Cannot perform this operation on an empty dataset")));
    d->editing = true;
    d->edits.clear();
}

void TQuery::Post()
{
    if (!d->editing)
        return;
    // The edits apply to whichever record is current when Post runs.
    const std::size_t row = currentRow();
    for (const auto& [field, value] : d->edits) {
        d->rows->columns[std::size_t(field)].setValue(row, value);
        d->indexes[std::size_t(field)].reset(); // the index no longer matches the column
    }
    d->edits.clear();
    d->editing = false;
}

void TQuery::Cancel()
{
    // Discards the pending values; the columns were never changed.
    d->edits.clear();
    d->editing = false;
}

const Variant* TQuery::editedValue(int field) const
{
    if (!d->editing)
        return nullptr;
    const auto it = d->edits.find(field);
    // Returns only fields assigned since Edit; other fields read the stored row.
    return it == d->edits.end() ? nullptr : &it->second;
}

void TQuery::setEditedValue(int field, const Variant& value)
{
    if (!d->editing)
        throw EDatabaseError(prefixed(QStringLiteral("Dataset not in edit or insert mode")));
    // A later write to the same field replaces the earlier one.
    d->edits[field] = value;
}

} // namespace keldo::db
