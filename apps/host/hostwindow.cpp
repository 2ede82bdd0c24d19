/*
 * Builds the host's main window around a loaded module and an open host session. A Reports menu
 * calls the module's report entry point as a modal or a modeless window, and a Session menu
 * rewrites the session rows and hands the connection to the module again. Both report entries are
 * disabled when the module exports no report function.
 */
#include "host/hostwindow.h"

#include "host/hostsession.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>

namespace keldo::host {

HostWindow::HostWindow(ModuleLoader& module, HostSession& session, const QString& databaseFile,
                       int language, double company, QWidget* parent)
    : QMainWindow(parent), m_module(module), m_session(session), m_language(language),
      m_company(company)
{
    setWindowTitle(QStringLiteral("Keldo"));
    resize(720, 420);
    QMenu* reports = menuBar()->addMenu(QStringLiteral("&Relatórios"));
    QAction* modal =
        reports->addAction(QStringLiteral("Acompanhamento de &Adiantamentos a Fornecedores..."),
                           this, [this] { openReport(true); });
    QAction* modeless = reports->addAction(
        QStringLiteral("Acompanhamento de Adiantamentos a Fornecedores (janela &livre)"), this,
        [this] { openReport(false); });
    // The report function is looked up here only to set the menu state; openReport looks it up
    // again, so a null pointer is never called.
    const bool hasReport = m_module.openReport() != nullptr;
    modal->setEnabled(hasReport);
    modeless->setEnabled(hasReport);
    QMenu* sessionMenu = menuBar()->addMenu(QStringLiteral("&Sessão"));
    sessionMenu->addAction(QStringLiteral("&Reenviar conexão ao módulo"), this,
                           [this] { syncAgain(); });
    sessionMenu->addSeparator();
    sessionMenu->addAction(QStringLiteral("Sai&r"), this, &QWidget::close);

    auto* label = new QLabel(this);
    label->setAlignment(Qt::AlignCenter);
    label->setText(hasReport ? QStringLiteral("Módulo carregado. Use o menu Relatórios.")
                             : QStringLiteral("Módulo carregado; ele não oferece relatório."));
    setCentralWidget(label);
    statusBar()->showMessage(QStringLiteral("Banco de dados: %1").arg(databaseFile));
}

void HostWindow::openReport(bool modal)
{
    if (OpenReportFunction open = m_module.openReport())
        open(0, modal);
}

void HostWindow::syncAgain()
{
    try {
        m_session.writeSessionRows(m_language, m_company);
    } catch (const std::exception& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromUtf8(e.what()));
        return;
    }
    // The module gets the connection only after the rows are written; a failed write shows its
    // message and skips the call. dbSync() is called unchecked because ModuleLoader refuses a
    // library without DBSync.
    m_module.dbSync()(0, m_session.handle(), 0);
}

} // namespace keldo::host
