#pragma once
// The one adapter between the data-access layer and the report engine: a row cursor over a
// TQuery (not owned; it must outlive the pipeline). Opening and closing go to the query, so
// its before-open handler runs when the report opens it. A query that is closed or stands on
// no row (an empty result, a filter nothing passes) gives null values and empty texts.
// Database errors (EDatabaseError) pass through unchanged.

#include "reporting/pipeline.h"
#include "reporting/rowcursor.h"

namespace keldo::db {
class TQuery;
}

namespace keldo::querypipeline {

class QueryCursor : public reporting::RowCursor
{
public:
    explicit QueryCursor(keldo::db::TQuery& query) : m_query(query) {}
    keldo::db::TQuery& query() const { return m_query; }

    bool isOpen() const override;
    void open() override;
    void close() override;
    void first() override;
    void next() override;
    bool eof() const override;
    int fieldIndex(const QString& name) const override;
    reporting::CellValue value(int index) const override;
    QString displayText(int index) const override;
    void displayTextTo(int index, QString& out) const override;
    reporting::CellValue::Kind kind(int index) const override;

private:
    bool onRow() const;
    keldo::db::TQuery& m_query;
};

// A pipeline over a query (the platform's BDE pipeline over a data source).
class QueryPipeline : public reporting::Pipeline
{
public:
    QueryPipeline(keldo::db::TQuery& query, const QString& name);
    keldo::db::TQuery& query() const { return m_query; }

private:
    keldo::db::TQuery& m_query;
};

} // namespace keldo::querypipeline
