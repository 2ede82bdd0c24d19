// Loads the built module library with dlopen, as the host does, and calls its entry points in
// the host's order against a database file; then checks what the database saw.

#include "moduletestdb.h"

#include "module/exports.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <dlfcn.h>

class TstModuleLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportsOnlyTheEntryPoints();
    void errorInAnEntryPointIsShownAndTheHostGoesOn();
    void hostOrder();
    void cleanupTestCase();

private:
    struct Library
    {
        void* handle = nullptr;
        DBSyncFunction dbSync = nullptr;
        LibExitFunction libExit = nullptr;
    };
    static Library load();
    Library m_lib;
    // The module's window of that component name among the process's windows, or null.
    static QWidget* sharedWindow(const QString& name);
    // Closes the next modal box that appears and keeps its text.
    void closeNextModalBox(QString* text);
};

TstModuleLoad::Library TstModuleLoad::load()
{
    Library lib;
    lib.handle = dlopen(KELDO_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    if (!lib.handle)
        qFatal("dlopen: %s", dlerror());
    lib.dbSync = reinterpret_cast<DBSyncFunction>(dlsym(lib.handle, "DBSync"));
    lib.libExit = reinterpret_cast<LibExitFunction>(dlsym(lib.handle, "LibExit"));
    return lib;
}

void TstModuleLoad::initTestCase()
{
    m_lib = load();
    QVERIFY(m_lib.dbSync && m_lib.libExit);
}

void TstModuleLoad::cleanupTestCase()
{
    QCOMPARE(dlclose(m_lib.handle), 0);
}

QWidget* TstModuleLoad::sharedWindow(const QString& name)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

void TstModuleLoad::closeNextModalBox(QString* text)
{
    auto* timer = new QTimer(this);
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, this, [timer, text] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (box && box->isVisible()) {
                *text = box->text();
                if (!box->buttons().isEmpty())
                    box->buttons().first()->click();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start();
}

void TstModuleLoad::exportsOnlyTheEntryPoints()
{
    QProcess nm;
    nm.start(QStringLiteral("nm"), {QStringLiteral("-D"), QStringLiteral("--defined-only"),
                                    QStringLiteral(KELDO_MODULE_PATH)});
    QVERIFY(nm.waitForFinished());
    QStringList functions;
    for (const QString& line : QString::fromUtf8(nm.readAllStandardOutput()).split('\n')) {
        const QStringList parts = line.split(' ', Qt::SkipEmptyParts);
        if (parts.size() == 3 && parts.at(1) == QLatin1String("T"))
            functions << parts.at(2);
    }
    functions.sort();
    QCOMPARE(functions, QStringList({QStringLiteral("DBSync"),
                                     QStringLiteral("Ex_F_RelAcompanhamentoAdiantFornec"),
                                     QStringLiteral("LibExit")}));
}

void TstModuleLoad::hostOrder()
{
    ModuleTestDb db;
    db.exec(QStringLiteral("BEGIN KELDO.PKG_KELDO.SET_EMPRESA(2); END;"));
    auto writeRows = [&db] {
        db.addSessionRow(1, QStringLiteral("*BDE*PATH"), db.path());
        db.addSessionRow(2, QStringLiteral("*BDE*PASSWORD"), "segredo");
        db.addSessionRow(3, QStringLiteral("*BDE*LANGUAGE"), "3");
        db.addSessionRow(4, QStringLiteral("*BDE*DEFAULT COMPANY"), "7");
    };
    writeRows();
    Library& lib = m_lib;
    lib.dbSync(0, db.handle(), 0);
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));
    // The shared lookup dialog exists from the start, hidden, until LibExit.
    const QWidget* lookup = sharedWindow(QStringLiteral("F_PesquisaGlobal5"));
    QVERIFY(lookup);
    QVERIFY(!lookup->isVisible());
    QCOMPARE(lookup->windowTitle(), QStringLiteral("Pesquisa "));
    // The module bound the host's connection: it sent no SET_EMPRESA of its own.
    QCOMPARE(db.value("select KELDO.PKG_KELDO.GET_EMPRESA from dual").toInteger(), qint64(2));

    writeRows(); // a host that reconnects writes its rows again and calls DBSync again
    lib.dbSync(0, db.handle(), 0);
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));

    lib.libExit();
    QVERIFY(!sharedWindow(QStringLiteral("F_PesquisaGlobal5")));
    lib.libExit(); // finds nothing left to release
    // The host's connection is still its own and still works.
    QCOMPARE(db.value("select 1 from dual").toInteger(), qint64(1));
}

void TstModuleLoad::errorInAnEntryPointIsShownAndTheHostGoesOn()
{
    ModuleTestDb db;
    auto other = keldo::db::Session::create();
    const auto foreign = other->openConnection(QStringLiteral("SQLITE"), db.params());
    Library& lib = m_lib;
    QString shown;
    closeNextModalBox(&shown);
    lib.dbSync(0, foreign, 0);
    QVERIFY2(shown.contains(QStringLiteral("Database handle owned by a different session")),
             qPrintable(shown));
    lib.dbSync(0, db.handle(), 0); // the module still takes a good handle
    QCOMPARE(db.value("select 1 from dual").toInteger(), qint64(1));
}

QTEST_MAIN(TstModuleLoad)
#include "tst_moduleload.moc"
