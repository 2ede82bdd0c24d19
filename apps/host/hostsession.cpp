#include "host/hostsession.h"

#include "embedded/embeddeddatabase.h"
#include "db/errors.h"
#include "db/tdatabase.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QFileInfo>

namespace keldo::host {

namespace {

const QString kHostDatabase = QStringLiteral("Host_Base");

bool isSecretName(const QString& name)
{
    const QString n = name.trimmed().toUpper();
    return n.contains(QLatin1String("PASSWORD")) || n == QLatin1String("PWD");
}

// An ODBC connection string without its password attributes. Values may be braced ({a;b}, with
// "}}" for a brace inside), so the string is walked attribute by attribute.
QString withoutSecretAttributes(const QString& text)
{
    QStringList kept;
    int i = 0;
    while (i < text.size()) {
        const int start = i;
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0) {
            kept << text.mid(start);
            break;
        }
        i = eq + 1;
        if (i < text.size() && text[i] == QLatin1Char('{')) {
            for (++i; i < text.size(); ++i) {
                if (text[i] != QLatin1Char('}'))
                    continue;
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('}')) {
                    ++i;
                    continue;
                }
                ++i;
                break;
            }
        }
        const int end = text.indexOf(QLatin1Char(';'), i);
        const QString attribute = text.mid(start, (end < 0 ? text.size() : end) - start);
        i = end < 0 ? int(text.size()) : end + 1;
        if (!attribute.trimmed().isEmpty() && !isSecretName(attribute.left(eq - start)))
            kept << attribute;
    }
    return kept.join(QLatin1Char(';'));
}

} // namespace

HostSession::HostSession(const QString& databaseFile, std::optional<int> busyTimeoutMs)
{
    if (!QFileInfo::exists(databaseFile))
        throw keldo::db::EDatabaseError(
            QStringLiteral("The database file %1 does not exist.").arg(databaseFile));
    keldo::embedded::installEmbeddedDatabase();
    m_params = {QStringLiteral("PATH=") + QFileInfo(databaseFile).absoluteFilePath()};
    if (busyTimeoutMs)
        m_params << QStringLiteral("BUSY TIMEOUT=%1").arg(*busyTimeoutMs);
    // Any SQLite file may be given (the desktop entry offers the host for every one): a file
    // without the suite's tables is refused before anything is written to it. The check is the
    // host's own, not a parameter handed over to the module.
    open(QStringLiteral("SQLITE"), {keldo::embedded::suiteTablesParam()});
}

HostSession::HostSession(const QString& driverName, const QStringList& params) : m_params(params)
{
    open(driverName);
}

void HostSession::open(const QString& driverName, const QStringList& checks)
{
    m_handle = keldo::db::Session::defaultSession().openConnection(driverName, m_params + checks);
    m_database = std::make_unique<keldo::db::TDatabase>();
    m_database->SetDatabaseName(kHostDatabase);
    m_database->SetHandle(m_handle);
}

HostSession::~HostSession()
{
    try {
        deleteSessionRows();
    } catch (const std::exception&) {
        // Nothing more can be done about them here; the explicit call reports.
    }
    m_database.reset();
    if (m_handle)
        keldo::db::Session::defaultSession().closeConnection(m_handle);
}

void HostSession::setCompany(double company)
{
    keldo::db::TQuery q;
    q.SetDatabaseName(kHostDatabase);
    q.SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q.ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q.ExecSQL();
}

void HostSession::writeSessionRows(int language, double company)
{
    // No secret is ever written to a table: the module takes over this open connection and
    // never needs them (on its own it connects with its deployment settings).
    QStringList rows;
    for (const QString& param : m_params) {
        const int eq = param.indexOf(QLatin1Char('='));
        const QString name = param.left(eq);
        if (isSecretName(name))
            continue;
        rows << (name.trimmed().compare(QLatin1String("CONNECTION STRING"), Qt::CaseInsensitive) ==
                         0
                     ? name + u'=' + withoutSecretAttributes(param.mid(eq + 1))
                     : param);
    }
    rows << QStringLiteral("LANGUAGE=%1").arg(language)
         << QStringLiteral("DEFAULT COMPANY=%1").arg(company);
    keldo::db::TQuery q;
    q.SetDatabaseName(kHostDatabase);
    q.SQL().SetText(QStringLiteral("insert into KELDO.KELDO_SESSION (NAME, N_VALUE, C_VALUE) "
                                   "values (:NAME, :N_VALUE, :C_VALUE)"));
    int order = 1;
    m_rowsWritten = true;
    for (const QString& row : rows) {
        const int eq = row.indexOf(QLatin1Char('='));
        q.ParamByName(QStringLiteral("NAME")).AsString(QStringLiteral("*BDE*") + row.left(eq));
        q.ParamByName(QStringLiteral("N_VALUE")).AsInteger(order++);
        q.ParamByName(QStringLiteral("C_VALUE")).AsString(row.mid(eq + 1));
        q.ExecSQL();
    }
}

} // namespace keldo::host

namespace keldo::host {

void HostSession::deleteSessionRows()
{
    if (!m_rowsWritten || !m_database)
        return;
    keldo::db::TQuery q;
    q.SetDatabaseName(kHostDatabase);
    q.SQL().SetText(QStringLiteral("delete from KELDO.KELDO_SESSION where NAME like '*BDE*%'"));
    q.ExecSQL();
    m_rowsWritten = false;
}

} // namespace keldo::host
