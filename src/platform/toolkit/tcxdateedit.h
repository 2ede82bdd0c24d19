#pragma once
// TcxDateEdit: a date field with masked input as day/month/four-digit year and no time part.
// Its value is a TDateTime (whole days since 30/12/1899); the design value 0 shows 30/12/1899.
// Setting a value with a time of day keeps only the date. Dates before 01/01/0100 or after
// 31/12/9999 cannot be shown and raise std::out_of_range.

#include "tdatetime.h"

#include <QDateEdit>

namespace keldo::toolkit {

class TcxDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TcxDateEdit(QWidget* parent = nullptr, const QString& name = QString());
    ~TcxDateEdit() override;

    format::TDateTime Date() const;
    void SetDate(format::TDateTime value);

    // The day as shown: "dd/mm/yyyy".
    QString Text() const { return text(); }
};

} // namespace keldo::toolkit
