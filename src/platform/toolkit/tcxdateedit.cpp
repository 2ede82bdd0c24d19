#include "tcxdateedit.h"

#include <stdexcept>

namespace keldo::toolkit {

namespace {

const QDate kDayZero(1899, 12, 30);

} // namespace

TcxDateEdit::TcxDateEdit(QWidget* parent, const QString& name) : QDateEdit(parent)
{
    setObjectName(name);
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setMinimumDate(QDate(100, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    setCalendarPopup(true);
    setDate(kDayZero);
}

TcxDateEdit::~TcxDateEdit() = default;

format::TDateTime TcxDateEdit::Date() const
{
    return format::TDateTime(kDayZero.daysTo(date()));
}

void TcxDateEdit::SetDate(format::TDateTime value)
{
    const QDate day = kDayZero.addDays(qint64(format::DateOf(value)));
    if (!day.isValid() || day < minimumDate() || day > maximumDate())
        throw std::out_of_range("TcxDateEdit: the date cannot be shown");
    setDate(day);
}

} // namespace keldo::toolkit
