// Loads the built module library with dlopen, as the host does, and calls its entry points in
// the host's order against a database file; then checks what the database saw.

#include "moduletestdb.h"

#include "module/exports.h"

#include <QApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <QPointer>

#include <dlfcn.h>

class TstModuleLoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exportsOnlyTheEntryPoints();
    void errorInAnEntryPointIsShownAndTheHostGoesOn();
    void hostOrder();
    void afterLibExitErrorsGoToTheDefaultBox();
    void cleanupTestCase();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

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
    // Top-level windows in the order they were constructed (each one announces its creation).
    QList<QPointer<QObject>> m_created;
    // Closes the error window with Enter once it shows, keeping the text of its memo.
    void closeErrorWindow(QString* text);
};

bool TstModuleLoad::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Create && watched->isWidgetType() && !watched->parent())
        m_created.append(watched);
    return false;
}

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
    qApp->installEventFilter(this);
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

void TstModuleLoad::closeErrorWindow(QString* text)
{
    auto* timer = new QTimer(this);
    timer->setInterval(20);
    connect(timer, &QTimer::timeout, this, [timer, text] {
        QWidget* window = sharedWindow(QStringLiteral("F_Erro"));
        if (!window || !window->isVisible() || !QTest::qWaitForWindowActive(window))
            return;
        auto* memo = window->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        *text = memo->toPlainText();
        QTest::keyClick(memo, Qt::Key_Return);
        timer->deleteLater();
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
    // The shared windows exist from the start, hidden, created in this order.
    const QStringList lookups{
        QStringLiteral("F_PesquisaGlobal"), QStringLiteral("F_PesquisaGlobal2"),
        QStringLiteral("F_PesquisaGlobal5"), QStringLiteral("F_PesquisaGlobal5Report")};
    const QStringList shared = lookups + QStringList{QStringLiteral("F_Erro")};
    QStringList created;
    for (const QPointer<QObject>& window : m_created) {
        if (window && shared.contains(window->objectName()))
            created << window->objectName();
    }
    QCOMPARE(created, shared);
    QStringList destroyed;
    QObject watching; // ends the watch with this test; the last dialog goes only at unload
    for (const QString& name : lookups) {
        QWidget* lookup = sharedWindow(name);
        QVERIFY2(lookup, qPrintable(name));
        QVERIFY(!lookup->isVisible());
        QCOMPARE(lookup->windowTitle(), QStringLiteral("Pesquisa "));
    }
    for (const QString& name : shared) {
        connect(sharedWindow(name), &QObject::destroyed, &watching,
                [&destroyed, name] { destroyed << name; });
    }
    const QWidget* erro = sharedWindow(QStringLiteral("F_Erro"));
    QVERIFY(!erro->isVisible());
    QCOMPARE(erro->windowTitle(), QStringLiteral("Mensagem"));
    // The module bound the host's connection: it sent no SET_EMPRESA of its own.
    QCOMPARE(db.value("select KELDO.PKG_KELDO.GET_EMPRESA from dual").toInteger(), qint64(2));

    writeRows(); // a host that reconnects writes its rows again and calls DBSync again
    lib.dbSync(0, db.handle(), 0);
    QCOMPARE(db.value("select count(*) from KELDO.KELDO_SESSION").toInteger(), qint64(0));

    lib.libExit();
    // Released in order; the multi-selection dialog stays with the application object.
    const QStringList released = lookups.mid(0, 3) + QStringList{QStringLiteral("F_Erro")};
    QCOMPARE(destroyed, released);
    for (const QString& name : released)
        QVERIFY(!sharedWindow(name));
    QVERIFY(sharedWindow(QStringLiteral("F_PesquisaGlobal5Report")));
    lib.libExit(); // finds nothing left to release
    QCOMPARE(destroyed, released);
    // The host's connection is still its own and still works.
    QCOMPARE(db.value("select 1 from dual").toInteger(), qint64(1));
}

void TstModuleLoad::errorInAnEntryPointIsShownAndTheHostGoesOn()
{
    ModuleTestDb db;
    auto other = keldo::db::Session::create();
    const auto foreign = other->openConnection(QStringLiteral("SQLITE"), db.params());
    Library& lib = m_lib;
    // DBSync installs the error window as the handler before it takes the handle over, so the
    // refused handle is reported there.
    QString shown;
    closeErrorWindow(&shown);
    lib.dbSync(0, foreign, 0);
    QVERIFY2(shown.contains(QStringLiteral("Database handle owned by a different session")),
             qPrintable(shown));
    QVERIFY(!sharedWindow(QStringLiteral("F_Erro"))->isVisible());
    lib.dbSync(0, db.handle(), 0); // the module still takes a good handle
    QCOMPARE(db.value("select 1 from dual").toInteger(), qint64(1));
}

void TstModuleLoad::afterLibExitErrorsGoToTheDefaultBox()
{
    // The handler stays installed after LibExit, but with the error window gone an error still
    // reaches the user, in the default box, and the host goes on.
    ModuleTestDb db;
    QString shown;
    closeNextModalBox(&shown);
    m_lib.dbSync(0, db.handle(), 0);
    QCOMPARE(shown, QStringLiteral("DBSync called after LibExit."));
}

QTEST_MAIN(TstModuleLoad)
#include "tst_moduleload.moc"
