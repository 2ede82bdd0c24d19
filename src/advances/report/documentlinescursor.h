#pragma once
// The rows of the detailed analytic layout: for each advance line of the advance list, one row
// per document of that advance in the document list (at least one row, so an advance without
// documents keeps its line). The first row of an advance is its analytic line; the following
// rows carry only the next document. Fields are the advance list's: on the rows after an
// advance's first, the line's own columns (company, key, title, date, orders, amounts) read null
// so that they print once and add up once; the supplier columns and the totals read on every
// row. Two fields of its own: ADIANTAMENTO numbers the advance lines (its text is the title
// number; the layout breaks and outlines on it, since one title may have several lines), and
// SALDO is the line's running balance: its advanced value less what the documents listed so far
// under it compensated and reimbursed (null for an advance without documents). The document
// list's own SALDO runs over all the rows of a title, whatever advance record they belong to, so
// it cannot end on the balance of a title split into records.
//
// The document list is moved along with the rows: it is narrowed to the advance (Advance-
// Documents) and stands on the row's document, so a pipeline over it reads that document. The
// documents of a line are those of its key with the line's advanced value (a title split into
// records of different values has one line per value; the lines of one key lie in the run of
// lines with the same sort values, which is all that is looked at to find them). Neither query
// nor the narrowing is owned; they must outlive the cursor. Both lists may be read forward only.
// Database errors pass through unchanged.

#include "report/advancedocuments.h"
#include "db/variant.h"
#include "reporting/rowcursor.h"

#include <QString>

#include <memory>
#include <vector>

namespace keldo::db {
class TField;
class TQuery;
} // namespace keldo::db

namespace keldo::report {

class DocumentLinesCursor : public reporting::RowCursor
{
public:
    DocumentLinesCursor(db::TQuery& relatorio, db::TQuery& subRelatorio,
                        AdvanceDocuments& documents);
    ~DocumentLinesCursor() override;

    // The extra fields' names.
    static const QString& advanceField();
    static const QString& balanceField();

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

    // Whether the current row is the first of its advance (the analytic line).
    bool firstOfAdvance() const { return m_documentIndex == 0; }
    // The running balance of the current row (see SALDO).
    double balance() const;

private:
    void enterAdvance();
    bool keyHasOtherLines();
    bool documentMatches() const;
    void skipForeignDocuments();
    bool lineFieldBlank(int index) const;
    void applyDocument();

    db::TQuery& m_relatorio;
    db::TQuery& m_subRelatorio;
    AdvanceDocuments& m_documents;
    std::unique_ptr<reporting::RowCursor> m_advances;
    std::vector<bool> m_lineField; // by advance-list field index
    db::TField* m_chave = nullptr;
    db::TField* m_valor = nullptr;
    db::TField* m_titulo = nullptr;
    db::TField* m_documentValor = nullptr;
    db::TField* m_compensado = nullptr;
    db::TField* m_resarcido = nullptr;
    double m_balance = 0.0;
    // The sort values of the run of lines the cursor is in, and the keys of its lines so far.
    std::vector<db::Variant> m_runValues;
    std::vector<db::Variant> m_runKeys;
    bool m_shareByValue = false;
    long long m_advance = 0;
    int m_documentIndex = 0;
    bool m_hasDocument = false;
};

} // namespace keldo::report
