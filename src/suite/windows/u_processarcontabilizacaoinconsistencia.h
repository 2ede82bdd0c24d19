#pragma once
// TF_ProcessarContabilizacaoInconsistencia (unit U_ProcessarContabilizacaoInconsistencia): the
// list of the accounting inconsistencies recorded by the online accounting
// (KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO) in a grid with a count footer, and their printed
// report headed with a company name and a period. The list query opens when the window is built
// (a database error ends the creation with that error) and stays open until it is destroyed;
// the grid and the report read that same query. The error window creates one per accounting
// error, shows it and releases it; another opener may set the heading fields before printing.
// Errors of printing go through the dispatch point to the module's error handling.

#include "forms/baseforms.h"

#include "reporting/aliasesfwd.h"

#include <QStringList>

#include <memory>

class QLabel;
class QTableView;

namespace keldo::db {
class TQuery;
}
namespace keldo::toolkit {
class DBGridModel;
}
namespace keldo::querypipeline {
class QueryPipeline;
}

namespace keldo::windows {

class TF_ProcessarContabilizacaoInconsistencia : public forms::TF_Single_Form5
{
    Q_OBJECT
public:
    TF_ProcessarContabilizacaoInconsistencia();
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void B_ImprimeClick(QObject* Sender);
    void RelatorioBeforePrint();

    // The grid's footer text: "Total:" and the number of rows with thousands separators.
    QString FooterText() const;

    // Components, in declaration order. DS_Inconsistencia is the data link between the query
    // and the grid's view; cxGrid1 holds the view and its footer.
    toolkit::DBGridModel* DS_Inconsistencia = nullptr;
    keldo::db::TQuery* Q_Inconsistencia = nullptr;
    QFrame* ToolButton1 = nullptr;
    QToolButton* B_Imprime = nullptr;
    reporting::TppReport* Relatorio = nullptr;
    reporting::TppDBPipeline* Q_Relatorio = nullptr;
    reporting::TppLabel* pplbEmpresa = nullptr;
    reporting::TppLabel* pplbPeriodo = nullptr;
    QTableView* cxGrid1DBTableView1 = nullptr;
    QWidget* cxGrid1 = nullptr;
    QLabel* cxGrid1Footer = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;

    // The grid's columns: caption and field, in order.
    static const QStringList& ColumnCaptions();
    static const QStringList& ColumnFields();

private:
    void buildGrid();
    void buildReport();
    void buildHeader(reporting::TppBand* band);
    void buildDetail(reporting::TppBand* band);
    void buildFooter(reporting::TppBand* band);
    void arrangeColumns();
    void placeFooter();

    std::unique_ptr<keldo::db::TQuery> m_query;
    std::unique_ptr<reporting::TppReport> m_report;
    std::unique_ptr<querypipeline::QueryPipeline> m_pipeline;
};

} // namespace keldo::windows
