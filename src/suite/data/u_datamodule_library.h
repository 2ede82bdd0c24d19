#pragma once
// TDataModule_Library: the module's one shared non-visual container. It holds the only database
// connection object of the module (Database1, database name kConnectionName, reached by every query
// of every window and routine), the language dispatcher of the windows' translators and the
// localizer of the toolkit's built-in texts. It also performs the hand-over of the host's
// connection that DBSync asks for (HandOver). Owned by the module's application object; created
// at load, destroyed by LibExit. Database errors propagate as keldo::db::EDatabaseError.

#include "db/session.h"
#include "toolkit_core/tdatamodule.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace keldo::db {
class TDatabase;
}
namespace keldo::toolkit {
class TsiLangDispatcher;
class TcxLocalizer;
} // namespace keldo::toolkit

namespace keldo::data {

class TDataModule_Library : public keldo::toolkit::TDataModule
{
    Q_OBJECT
public:
    TDataModule_Library();
    ~TDataModule_Library() override;

    // Components, in declaration order. The image lists and grid styles of the suite's data
    // module serve no window of this module and are not carried.
    keldo::toolkit::TsiLangDispatcher* siLangDispatcher_Main;
    keldo::db::TDatabase* Database1;
    keldo::toolkit::TcxLocalizer* cxLocalizer;

    void DataModuleCreate(QObject* Sender);
    void Database1AfterConnect(keldo::db::TDatabase& Sender);
    void SetEmpresa(double codigo_empresa);
    // The host's session rows as NAME=VALUE lines, each followed by CR LF; the rows are deleted.
    QString LeParametrosSessao();
    // The hand-over DBSync runs with the host's handle (null: the module connects by itself).
    void HandOver(keldo::db::DatabaseHandle H);

    // The parameter list used before the first hand-over, from the deployment settings.
    static QStringList configuredParams();
    // Folder searched for "traducaodevexpress.ini": the host executable's folder.
    static QString translationFolder();

private:
    std::unique_ptr<keldo::db::TDatabase> m_database;
};

// The module-wide reference (empty before start-up and after LibExit).
extern TDataModule_Library* DataModule_Library;

} // namespace keldo::data
