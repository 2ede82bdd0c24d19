#include "tquery.h"

#include "errors.h"
#include "filter.h"
#include "tdatabase.h"

#include <algorithm>

namespace keldo::db {

TQuery::TQuery(Session& session) : m_session(session), m_sql([this] { sqlChanged(); }) {}

TQuery::~TQuery()
{
    Close();
    notify(TDataEvent::Destroyed);
}

int TQuery::AddDataLink(TDataLink link)
{
    m_links.emplace_back(m_nextLink, std::move(link));
    return m_nextLink++;
}

void TQuery::RemoveDataLink(int id)
{
    std::erase_if(m_links, [id](const auto& link) { return link.first == id; });
}

void TQuery::notify(TDataEvent event)
{
    if (m_links.empty())
        return;
    // A copy: a link may remove itself (or another) while it is told.
    const auto links = m_links;
    for (const auto& link : links)
        link.second(event);
}

QString TQuery::prefixed(const QString& message) const
{
    return m_name.isEmpty() ? message : m_name + QLatin1String(": ") + message;
}

void TQuery::SetDatabaseName(const QString& name)
{
    if (Active())
        throw EDatabaseError(
            prefixed(QStringLiteral("Cannot perform this operation on an open dataset")));
    m_databaseName = name;
}

void TQuery::sqlChanged()
{
    Close();
    m_parsed = parseParameters(m_sql.Text());
    // Values survive a change of the text for the names the new text still has.
    std::vector<std::unique_ptr<TParam>> params;
    for (const QString& name : m_parsed.names) {
        auto it = std::find_if(m_params.begin(), m_params.end(), [&](const auto& p) {
            return p && p->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        params.push_back(it != m_params.end() ? std::move(*it) : std::make_unique<TParam>(name));
    }
    m_params = std::move(params);
}

TParam* TQuery::FindParam(const QString& name)
{
    for (const auto& p : m_params)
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
    TDatabase* db = m_session.findDatabase(m_databaseName);
    if (!db)
        throw EDatabaseError(prefixed(QStringLiteral("Unknown database: %1").arg(m_databaseName)));
    if (!db->Connected())
        db->Open(); // the database connects by itself and runs its after-connect event
    return *db;
}

std::vector<Variant> TQuery::occurrenceValues() const
{
    std::vector<Variant> values;
    values.reserve(std::size_t(m_parsed.occurrences.size()));
    for (const QString& name : m_parsed.occurrences) {
        const TParam* p = const_cast<TQuery*>(this)->FindParam(name);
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
    if (BeforeOpen)
        BeforeOpen(*this);
    TDatabase& db = database();
    openWith(db.connection(), db);
}

void TQuery::openWith(Connection& connection, TDatabase& db)
{
    StatementResult result =
        connection.run(m_parsed.text, occurrenceValues(), Connection::Mode::Cursor);
    completeOpen(std::move(result.rows), db);
}

void TQuery::completeOpen(std::unique_ptr<ResultSet> rows, TDatabase& db)
{
    install(std::move(rows), db);
    notify(TDataEvent::Opened);
    if (AfterOpen)
        AfterOpen(*this);
}

bool TQuery::execute()
{
    Close();
    TDatabase& db = database();
    StatementResult result =
        db.connection().run(m_parsed.text, occurrenceValues(), Connection::Mode::Either);
    m_rowsAffected = result.rowsAffected;
    if (!result.rows)
        return false;
    install(std::move(result.rows), db);
    notify(TDataEvent::Opened);
    return true;
}

void TQuery::ExecSQL()
{
    TDatabase& db = database();
    m_rowsAffected = db.connection()
                         .run(m_parsed.text, occurrenceValues(), Connection::Mode::Command)
                         .rowsAffected;
}

void TQuery::install(std::unique_ptr<ResultSet> rows, TDatabase& db)
{
    m_rows = std::move(rows);
    m_indexes.clear();
    m_indexes.resize(m_rows->columns.size());
    m_fields.clear();
    for (std::size_t i = 0; i < m_rows->columns.size(); ++i)
        m_fields.push_back(std::make_unique<TField>(*this, int(i), m_rows->columns[i]));
    m_database = &db;
    db.attach(this);
    try {
        applyFilter();
    } catch (...) {
        Close();
        throw;
    }
}

void TQuery::Close()
{
    const bool wasActive = Active();
    m_editing = false;
    m_edits.clear();
    m_view.reset();
    m_fields.clear();
    m_indexes.clear();
    m_rows.reset();
    m_pos = 0;
    m_bof = m_eof = true;
    if (m_database)
        std::exchange(m_database, nullptr)->detach(this);
    if (wasActive)
        notify(TDataEvent::Closed);
}

TDataSetState TQuery::State() const
{
    return !Active() ? dsInactive : m_editing ? dsEdit : dsBrowse;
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
    if (m_editing)
        Post();
}

int TQuery::RecordCount() const
{
    if (!m_rows)
        return 0;
    return int(m_view ? m_view->size() : m_rows->rowCount());
}

void TQuery::First()
{
    checkBrowseMode();
    m_pos = 0;
    m_bof = true;
    m_eof = IsEmpty();
    notify(TDataEvent::Scrolled);
}

void TQuery::Last()
{
    checkBrowseMode();
    m_pos = IsEmpty() ? 0 : std::size_t(RecordCount() - 1);
    m_eof = true;
    m_bof = IsEmpty();
    notify(TDataEvent::Scrolled);
}

void TQuery::Next()
{
    checkBrowseMode();
    if (m_eof)
        return;
    m_bof = false;
    if (m_pos + 1 < std::size_t(RecordCount())) {
        ++m_pos;
        notify(TDataEvent::Scrolled);
    } else {
        m_eof = true;
    }
}

void TQuery::Prior()
{
    checkBrowseMode();
    if (m_bof)
        return;
    m_eof = false;
    if (m_pos > 0) {
        --m_pos;
        notify(TDataEvent::Scrolled);
    } else {
        m_bof = true;
    }
}

void TQuery::SetRecNo(int recNo)
{
    checkBrowseMode();
    if (IsEmpty())
        return;
    m_pos = std::size_t(std::clamp(recNo, 1, RecordCount()) - 1);
    m_bof = m_eof = false;
    notify(TDataEvent::Scrolled);
}

TQuery::TBookmark TQuery::GetBookmark() const
{
    checkActive();
    return IsEmpty() ? -1 : TBookmark(currentRow());
}

bool TQuery::GotoBookmark(TBookmark bookmark)
{
    checkBrowseMode();
    if (bookmark < 0 || std::size_t(bookmark) >= m_rows->rowCount())
        return false;
    const auto row = std::uint32_t(bookmark);
    if (m_view) {
        const auto it = std::lower_bound(m_view->begin(), m_view->end(), row);
        if (it == m_view->end() || *it != row)
            return false;
        m_pos = std::size_t(it - m_view->begin());
    } else {
        m_pos = row;
    }
    m_bof = m_eof = false;
    notify(TDataEvent::Scrolled);
    return true;
}

bool TQuery::Locate(const QString& fieldName, const Variant& value)
{
    checkBrowseMode();
    TField& field = FieldByName(fieldName);
    for (int i = 0; i < RecordCount(); ++i) {
        const std::size_t row = m_view ? (*m_view)[std::size_t(i)] : std::size_t(i);
        const Column& column = m_rows->columns[std::size_t(field.Index())];
        const Variant cell = column.value(row);
        const bool equal = value.isNull()         ? cell.isNull()
                           : cell.isNull()        ? false
                           : column.storesBytes() ? cell.toString() == value.toString()
                                                  : cell.toDouble() == value.toDouble();
        if (equal) {
            m_pos = std::size_t(i);
            m_bof = m_eof = false;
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
    const std::size_t row = m_view ? (*m_view)[std::size_t(record)] : std::size_t(record);
    return m_rows->columns[std::size_t(field)].value(row);
}

TField& TQuery::Fields(int index)
{
    if (index < 0 || index >= FieldCount())
        throw EDatabaseError(prefixed(QStringLiteral("Field index out of range")));
    return *m_fields[std::size_t(index)];
}

TField* TQuery::FindField(const QString& name)
{
    for (const auto& f : m_fields)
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
    for (const auto& f : m_fields)
        names << f->FieldName();
    return names;
}

const KeyIndex& TQuery::index(int column)
{
    auto& slot = m_indexes[std::size_t(column)];
    if (!slot)
        slot = std::make_unique<KeyIndex>(m_rows->columns[std::size_t(column)]);
    return *slot;
}

void TQuery::applyFilter()
{
    m_view.reset();
    if (m_filtered && !m_filterText.trimmed().isEmpty()) {
        const keldo::db::Filter filter(m_filterText);
        m_view = std::make_unique<std::vector<std::uint32_t>>(filter.select(
            *m_rows, [this](int column) -> const KeyIndex& { return index(column); }));
    }
    First();
}

void TQuery::SetFilter(const QString& text)
{
    if (Active() && m_filtered) {
        checkBrowseMode();
        const QString previous = std::exchange(m_filterText, text);
        try {
            applyFilter();
        } catch (...) {
            m_filterText = previous;
            applyFilter();
            throw;
        }
        return;
    }
    m_filterText = text;
}

void TQuery::SetFiltered(bool filtered)
{
    if (!Active()) {
        m_filtered = filtered;
        return;
    }
    checkBrowseMode();
    m_filtered = filtered;
    try {
        applyFilter();
    } catch (...) {
        m_filtered = false;
        applyFilter();
        throw;
    }
}

void TQuery::Edit()
{
    checkActive();
    if (m_editing)
        return;
    if (!m_cachedUpdates)
        throw EDatabaseError(prefixed(QStringLiteral("Cannot modify a read-only dataset")));
    if (IsEmpty())
        throw EDatabaseError(
            prefixed(QStringLiteral("Cannot perform this operation on an empty dataset")));
    m_editing = true;
    m_edits.clear();
}

void TQuery::Post()
{
    if (!m_editing)
        return;
    const std::size_t row = currentRow();
    for (const auto& [field, value] : m_edits) {
        m_rows->columns[std::size_t(field)].setValue(row, value);
        m_indexes[std::size_t(field)].reset(); // the index no longer matches the column
    }
    m_edits.clear();
    m_editing = false;
}

void TQuery::Cancel()
{
    m_edits.clear();
    m_editing = false;
}

const Variant* TQuery::editedValue(int field) const
{
    if (!m_editing)
        return nullptr;
    const auto it = m_edits.find(field);
    return it == m_edits.end() ? nullptr : &it->second;
}

void TQuery::setEditedValue(int field, const Variant& value)
{
    if (!m_editing)
        throw EDatabaseError(prefixed(QStringLiteral("Dataset not in edit or insert mode")));
    m_edits[field] = value;
}

} // namespace keldo::db
