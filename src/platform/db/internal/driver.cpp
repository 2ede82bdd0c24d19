#include "driver.h"

namespace keldo::db {

Connection::~Connection() = default;

std::unique_ptr<Connection> Connection::openCompanion()
{
    return nullptr;
}

void Connection::interrupt() {}

Driver::~Driver() = default;

QString paramValue(const QStringList& params, const QString& name)
{
    for (const QString& line : params) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && QStringView(line).left(eq).compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return {};
}

} // namespace keldo::db
