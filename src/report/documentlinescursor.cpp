/*
 * Presents the advance list as a cursor of lines: one line per matching document of each advance,
 * or a single line when the advance has none. Two extra fields follow the query's own.
 * ADIANTAMENTO is the advance's sequence number, and SALDO is the advance's value less the
 * compensated and reimbursed amounts of its documents up to the current one. On document lines
 * after the first, the advance's own columns read as null, so they print and sum once. Entering
 * each advance moves the document list through AdvanceDocuments::select, and first must run before
 * the cursor is read.
 */
#include "documentlinescursor.h"

#include "advancequeries.h"

#include "tfield.h"
#include "tquery.h"
#include "querypipeline.h"

#include <algorithm>
#include <cmath>

namespace keldo::report {

using reporting::CellValue;

namespace {

// The columns of an advance's own line: printed and summed once per advance.
const char* const kLineColumns[] = {
    "CODIGO_EMPRESA",     "CHAVE",        "NUMERO_TITULO", "DATA", "ORDEM_COMPRA", "ID_ORDEM_VENDA",
    "VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO"};

// The tolerance is relative to a, but never below 1e-6 absolute: for a = 1000 the amounts may
// differ by 0.001, and for a = 0.5 by 0.000001.
bool sameAmount(double a, double b)
{
    return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a));
}

} // namespace

DocumentLinesCursor::DocumentLinesCursor(db::TQuery& relatorio, db::TQuery& subRelatorio,
                                         AdvanceDocuments& documents)
    : m_relatorio(relatorio), m_subRelatorio(subRelatorio), m_documents(documents),
      m_advances(std::make_unique<querypipeline::QueryCursor>(relatorio))
{
}

DocumentLinesCursor::~DocumentLinesCursor() = default;

const QString& DocumentLinesCursor::advanceField()
{
    static const QString name = QStringLiteral("ADIANTAMENTO");
    return name;
}

const QString& DocumentLinesCursor::balanceField()
{
    static const QString name = QStringLiteral("SALDO");
    return name;
}

bool DocumentLinesCursor::isOpen() const
{
    return m_advances->isOpen();
}

void DocumentLinesCursor::open()
{
    m_advances->open();
}

void DocumentLinesCursor::close()
{
    m_advances->close();
    m_chave = nullptr;
}

void DocumentLinesCursor::first()
{
    m_chave = &m_relatorio.FieldByName(QStringLiteral("CHAVE"));
    m_valor = &m_relatorio.FieldByName(QStringLiteral("VALOR_ADIANTAMENTO"));
    m_titulo = &m_relatorio.FieldByName(QStringLiteral("NUMERO_TITULO"));
    // One flag per field index, set for the line columns the query has; any column it lacks is
    // skipped.
    m_lineField.assign(std::size_t(m_relatorio.FieldCount()), false);
    for (const char* column : kLineColumns)
        if (db::TField* f = m_relatorio.FindField(QString::fromLatin1(column)))
            m_lineField[std::size_t(f->Index())] = true;
    m_runValues.clear();
    m_runKeys.clear();
    m_advance = 0;
    m_relatorio.First();
    enterAdvance();
}

void DocumentLinesCursor::enterAdvance()
{
    m_documentIndex = 0;
    m_hasDocument = false;
    if (m_relatorio.Eof())
        return;
    // 1-based count of the advances entered, given as ADIANTAMENTO, so consecutive advances differ
    // even when they share a title.
    ++m_advance;
    // A key with several lines (one title, advance records of different values) shares its
    // documents out by value.
    const bool split = keyHasOtherLines();
    m_documents.select();
    m_documentValor = m_subRelatorio.FindField(QStringLiteral("VALOR_ADIANTAMENTO"));
    m_compensado = m_subRelatorio.FindField(QStringLiteral("COMPENSADO"));
    m_resarcido = m_subRelatorio.FindField(QStringLiteral("RESARCIDO"));
    // Sharing by value needs the document's own value field; without it, every line of the key
    // shows all of the key's documents.
    m_shareByValue = split && m_documentValor;
    skipForeignDocuments();
    m_hasDocument = !m_subRelatorio.Eof();
    // The balance starts at the advance's value and loses each shown document's amounts as the
    // cursor moves through them.
    m_balance = m_valor->AsFloat();
    if (m_hasDocument)
        applyDocument();
}

bool DocumentLinesCursor::keyHasOtherLines()
{
    const int row = m_relatorio.HeldRow();
    std::vector<db::Variant> values = m_documents.heldKey(m_relatorio, row);
    // Seen keys are remembered only within a run of rows with equal sort values; a new run starts
    // the list afresh.
    if (values != m_runValues) {
        m_runValues = std::move(values);
        m_runKeys.clear();
    }
    const db::Variant key = m_chave->Value();
    const bool seen = std::find(m_runKeys.begin(), m_runKeys.end(), key) != m_runKeys.end();
    m_runKeys.push_back(key);
    if (seen)
        return true;
    // Looks ahead through the held rows, asking for more at the end, until the sort values change.
    // With two rows of one title both carrying CHAVE A, the first is true by lookahead and the
    // second is true as already seen; a lone CHAVE B gives false.
    for (int next = row + 1;; ++next) {
        if (next >= m_relatorio.HeldRows() && !m_relatorio.HoldMore())
            return false;
        if (m_documents.compareHeld(m_relatorio, next, m_runValues) != 0)
            return false;
        if (m_relatorio.heldValue(next, m_chave->Index()) == key)
            return true;
    }
}

void DocumentLinesCursor::applyDocument()
{
    // A missing amount counts as nothing, as the statements' NVL does.
    for (const db::TField* amount : {m_compensado, m_resarcido})
        if (amount && !amount->IsNull())
            m_balance -= amount->AsFloat();
}

bool DocumentLinesCursor::documentMatches() const
{
    return !m_shareByValue || sameAmount(m_documentValor->AsFloat(), m_valor->AsFloat());
}

void DocumentLinesCursor::skipForeignDocuments()
{
    while (!m_subRelatorio.Eof() && !documentMatches())
        m_subRelatorio.Next();
}

void DocumentLinesCursor::next()
{
    // A line with no document moves straight to the next advance; otherwise the next matching
    // document, if any, becomes a new line of the same advance.
    if (m_hasDocument) {
        m_subRelatorio.Next();
        skipForeignDocuments();
        if (!m_subRelatorio.Eof()) {
            ++m_documentIndex;
            applyDocument();
            return;
        }
    }
    m_relatorio.Next();
    enterAdvance();
}

bool DocumentLinesCursor::eof() const
{
    return m_advances->eof();
}

int DocumentLinesCursor::fieldIndex(const QString& name) const
{
    // Returns -1 while the advance query is closed; the two extra fields take the indexes just
    // past the query's own fields.
    if (!m_relatorio.Active())
        return -1;
    if (name.compare(advanceField(), Qt::CaseInsensitive) == 0)
        return m_relatorio.FieldCount();
    if (name.compare(balanceField(), Qt::CaseInsensitive) == 0)
        return m_relatorio.FieldCount() + 1;
    return m_advances->fieldIndex(name);
}

double DocumentLinesCursor::balance() const
{
    // Sums of amounts with up to four decimals: a residue far below them is no balance.
    const double rounded = std::round(m_balance * 1e8) / 1e8;
    // Rounding to eight decimals turns a residue such as 1e-12, left by subtracting amounts, into
    // 0, and the comparison turns a negative zero into 0.0.
    return rounded == 0.0 ? 0.0 : rounded;
}

bool DocumentLinesCursor::lineFieldBlank(int index) const
{
    return m_documentIndex > 0 && std::size_t(index) < m_lineField.size() &&
           m_lineField[std::size_t(index)];
}

CellValue DocumentLinesCursor::value(int index) const
{
    if (index == m_relatorio.FieldCount())
        return eof() ? CellValue() : CellValue::fromInteger(m_advance);
    if (index == m_relatorio.FieldCount() + 1)
        return eof() || !m_hasDocument ? CellValue() : CellValue::fromFloat(balance());
    if (lineFieldBlank(index))
        return {};
    return m_advances->value(index);
}

QString DocumentLinesCursor::displayText(int index) const
{
    // The advance field shows the title's text, while its value stays the sequence number that
    // breaks the groups.
    if (index == m_relatorio.FieldCount())
        return eof() || !m_titulo ? QString() : m_titulo->DisplayText();
    if (index == m_relatorio.FieldCount() + 1)
        return reporting::displayTextOf(value(index));
    if (lineFieldBlank(index))
        return {};
    return m_advances->displayText(index);
}

void DocumentLinesCursor::displayTextTo(int index, QString& out) const
{
    // Extra and blanked fields go through displayText; the rest are written directly by the
    // underlying cursor.
    if (index >= m_relatorio.FieldCount() || lineFieldBlank(index))
        out = displayText(index);
    else
        m_advances->displayTextTo(index, out);
}

CellValue::Kind DocumentLinesCursor::kind(int index) const
{
    if (index >= m_relatorio.FieldCount())
        return value(index).kind;
    if (lineFieldBlank(index))
        return CellValue::Kind::Null;
    return m_advances->kind(index);
}

} // namespace keldo::report
