/*
 * Owns the module's connection Database1, its language dispatcher and its localizer. Construction
 * names the connection and takes its driver and parameters from the deployment settings. It also
 * binds the after-connect hook, which on every connect enables the role, runs the NLS procedure
 * and sets the company. HandOver moves the connection onto a given handle: it reads the parameter
 * rows the session left with the *BDE* marker, deletes them, rebuilds the parameter list from them
 * and sets the active language from its LANGUAGE entry.
 */
#include "data/u_datamodule_library.h"

#include "data/deploymentsettings.h"
#include "data/u_keldo.h"
#include "db/tdatabase.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "format/formatting.h"
#include "toolkit_core/dispatch.h"
#include "toolkit_core/tcxlocalizer.h"
#include "toolkit_core/tsilangdispatcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

using keldo::db::TDatabase;
using keldo::db::TQuery;
namespace fmt = keldo::format;

namespace keldo::data {

// Cleared by the destructor when it points at the module being destroyed.
TDataModule_Library* DataModule_Library = nullptr;

namespace {

// Prefix marking the session rows that carry connection parameters; it is removed from their
// names.
const QString kMarker = QStringLiteral("*BDE*");

// Each call gives a new query on the module's connection, owned by the caller and freed at the end
// of its scope.
std::unique_ptr<TQuery> newQuery()
{
    auto q = std::make_unique<TQuery>();
    q->SetDatabaseName(keldo::data::kConnectionName);
    return q;
}

} // namespace

TDataModule_Library::TDataModule_Library()
    : keldo::toolkit::TDataModule(QStringLiteral("DataModule_Library")),
      m_database(std::make_unique<TDatabase>())
{
    siLangDispatcher_Main =
        new keldo::toolkit::TsiLangDispatcher(QStringLiteral("siLangDispatcher_Main"), this);
    siLangDispatcher_Main->SetLangNames(
        {QStringLiteral("Portuguese"), QStringLiteral("Spanish"), QStringLiteral("English")});
    siLangDispatcher_Main->SetActiveLanguage(1);

    Database1 = m_database.get();
    Database1->SetDatabaseName(keldo::data::kConnectionName);
    // The settings are read here and again in configuredParams, so each call sees the environment
    // as it is at that moment.
    Database1->SetDriverName(keldo::data::readDeploymentSettings().driverName);
    Database1->SetParams(configuredParams());
    Database1->AfterConnect = [this](TDatabase& sender) { Database1AfterConnect(sender); };

    cxLocalizer = new keldo::toolkit::TcxLocalizer(QStringLiteral("cxLocalizer"), this);
    OnCreate = keldo::toolkit::Bind(this, &TDataModule_Library::DataModuleCreate);
}

TDataModule_Library::~TDataModule_Library()
{
    if (DataModule_Library == this)
        DataModule_Library = nullptr;
}

// Server and credentials come from the deployment settings and are empty when unset; the other
// entries are fixed. PATH is added only when a database file is configured.
QStringList TDataModule_Library::configuredParams()
{
    const keldo::data::DeploymentSettings s = keldo::data::readDeploymentSettings();
    QStringList params{
        QStringLiteral("SERVER NAME=") + s.serverName,
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + s.userName,
        QStringLiteral("PASSWORD=") + s.password,
        QStringLiteral("DEFAULT COMPANY=1"),
    };
    if (!s.databasePath.isEmpty()) // the embedded database's file
        params << QStringLiteral("PATH=") + s.databasePath;
    return params;
}

QString TDataModule_Library::translationFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    // Without an application object, this takes the folder of the running executable: for
    // /opt/app/bin/keldo, section drops the last part and gives /opt/app/bin.
    return QFileInfo(QStringLiteral("/proc/self/exe"))
        .canonicalFilePath()
        .section(QLatin1Char('/'), 0, -2);
}

void TDataModule_Library::DataModuleCreate(QObject* Sender)
{
    const QString file =
        QDir(translationFolder()).filePath(QStringLiteral("traducaodevexpress.ini"));
    // A missing translation file leaves the built-in texts, with no error.
    if (!QFileInfo::exists(file))
        return;
    try {
        cxLocalizer->LoadFromFile(file);
        cxLocalizer->SetLanguageIndex(1);
        cxLocalizer->SetActive(true);
    } catch (const std::exception&) {
        // Shown by the default error box; the built-in texts stay and creation goes on.
        cxLocalizer->SetActive(false);
        keldo::toolkit::handleException(this, std::current_exception());
    }
}

void TDataModule_Library::Database1AfterConnect(TDatabase& Sender)
{
    auto q = newQuery();
    const QString rolePassword = keldo::data::readDeploymentSettings().rolePassword;
    // The steps run in this order: the role, then the NLS procedure, then the company.
    q->SQL().SetText(QStringLiteral("SET ROLE KELDO_USER IDENTIFIED BY ") + rolePassword);
    q->ExecSQL();
    q->SQL().SetText(QStringLiteral("BEGIN KELDO.SET_NLS_PARAMETERS; END;"));
    q->ExecSQL();
    q->SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    double company = 1;
    // DEFAULT COMPANY is 1 in configuredParams, but HandOver may replace it; a value that is not a
    // number falls back to 1.
    if (!fmt::TryStrToFloat(Sender.ParamValue(QStringLiteral("DEFAULT COMPANY")), company))
        company = 1;
    q->ParamByName(QStringLiteral("empresa")).AsFloat(company);
    q->ExecSQL();
}

void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    auto q = newQuery();
    q->SQL().SetText(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(:empresa); END;"));
    q->ParamByName(QStringLiteral("empresa")).AsFloat(codigo_empresa);
    q->ExecSQL();
}

QString TDataModule_Library::LeParametrosSessao()
{
    auto q = newQuery();
    q->SQL().SetText(QStringLiteral(
        "select * from keldo.keldo_session where name like '*BDE*%' order by n_value"));
    q->Open();
    QStringList lines;
    for (; !q->Eof(); q->Next()) {
        QString name = q->FieldByName(QStringLiteral("name")).AsString();
        // Every occurrence of the marker is removed, not only the prefix: *BDE*SERVER NAME gives
        // the line SERVER NAME=<c_value>.
        name.remove(kMarker, Qt::CaseSensitive);
        lines << name + QLatin1Char('=') + q->FieldByName(QStringLiteral("c_value")).AsString();
    }
    q->Close();
    // The rows are deleted after reading, so a second call finds none and returns an empty text.
    q->SQL().SetText(QStringLiteral("delete keldo.keldo_session where name like '*BDE*%'"));
    q->ExecSQL();
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}

void TDataModule_Library::HandOver(keldo::db::DatabaseHandle H)
{
    // Datasets and the connection are closed before the handle changes; the session rows are then
    // read on the connection with the new handle.
    Database1->CloseDataSets();
    Database1->Close();
    Database1->SetHandle(H);
    const QString parameters = LeParametrosSessao();
    // Closed again before its parameters are replaced and the handle is set a second time.
    Database1->Close();
    QStringList lines = parameters.split(QStringLiteral("\r\n"));
    // The trailing CRLF leaves an empty last piece, which is dropped here.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // With no handle, each session line replaces any own entry of the same name, compared
    // case-insensitively, and is appended: own USER NAME=u and session user name=v leave user
    // name=v at the end. With a handle, the session lines become the whole list.
    if (!H) {
        // Connecting by itself, the module keeps what its deployment settings give (the server,
        // the credentials): the session's rows, when its own connection sees any, add to them.
        QStringList own = Database1->Params();
        for (const QString& line : lines) {
            const QString name = line.section(QLatin1Char('='), 0, 0) + QLatin1Char('=');
            own.erase(std::remove_if(own.begin(), own.end(),
                                     [&](const QString& p) {
                                         return p.startsWith(name, Qt::CaseInsensitive);
                                     }),
                      own.end());
            own << line;
        }
        lines = own;
    }
    Database1->SetParams(lines);
    Database1->SetHandle(H);
    qint64 language = 1;
    // A LANGUAGE entry that is missing or not a number selects language 1.
    if (!fmt::TryStrToInt(Database1->ParamValue(QStringLiteral("LANGUAGE")), language))
        language = 1;
    siLangDispatcher_Main->SetActiveLanguage(int(language));
}

} // namespace keldo::data
