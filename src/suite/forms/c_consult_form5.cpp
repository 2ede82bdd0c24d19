/*
 * Adds the consultation buttons to the single window and orders a grid's query when a column title
 * is clicked. CliqueTitulo edits the query's SQL lines around two marker comments, which are SQL
 * block comments and leave the statement's meaning unchanged. It cuts from the last ORDER BY
 * marker, or appends the WHERE marker when there is none. It then appends a fresh marker and ORDER
 * BY line and reopens the query.
 */
#include "forms/baseforms.h"

#include "toolkit_core/exceptions.h"
#include "toolkit/hourglass.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tquery.h"

#include <QStyle>
#include <QToolButton>

namespace keldo::forms {

using toolkit::Bind;

namespace {

const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

// Index of the last line holding `marker`, or -1.
int lastLineWith(const keldo::db::TStrings& lines, const QString& marker)
{
    // Searching from the end finds the last marker.
    for (int i = lines.Count() - 1; i >= 0; --i) {
        if (lines[i].contains(marker))
            return i;
    }
    return -1;
}

QString quotedName(QString name)
{
    // The name is quoted as an SQL identifier with inner quotes doubled, so a"b becomes "a""b".
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

} // namespace

TF_Consult_Form5::TF_Consult_Form5(const QString& name) : TF_Single_Form5(name)
{
    SetCaption(QStringLiteral("F_Consult_Form5"));
    SetBorderIcons(toolkit::biSystemMenu | toolkit::biMinimize | toolkit::biMaximize);
    B_Sair->setToolTip(QStringLiteral("Fechar a janela"));

    // The left positions give the order on the bar: divider 66, locate 74, detail 139, print 204,
    // chart 269.
    ToolButton1 = ToolDivider(QStringLiteral("ToolButton1"), 66, 8);
    QStyle* s = style();
    b_detalhe = SpeedButton(QStringLiteral("b_detalhe"), 139, QStringLiteral("&Detalhes"),
                            QStringLiteral("Exibir detalhes do item selecionado"),
                            s->standardIcon(QStyle::SP_FileDialogDetailedView));
    b_grafico = SpeedButton(QStringLiteral("b_grafico"), 269, QStringLiteral("&Gráfico"),
                            QStringLiteral("Exibir o gráfico da consulta"),
                            s->standardIcon(QStyle::SP_FileDialogInfoView));
    // The chart button is created hidden.
    b_grafico->hide();
    b_imprime = SpeedButton(QStringLiteral("b_imprime"), 204, QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir os dados da consulta"),
                            s->standardIcon(QStyle::SP_DialogSaveButton));
    B_Localiza = SpeedButton(QStringLiteral("B_Localiza"), 74, QStringLiteral("&Localizar"),
                             QStringLiteral("Localiza um registro"),
                             s->standardIcon(QStyle::SP_FileDialogContentsView));
    Events(B_Localiza).OnClick = Bind(this, &TF_Consult_Form5::B_LocalizaClick);
}

TF_Consult_Form5::~TF_Consult_Form5() = default;

void TF_Consult_Form5::B_LocalizaClick(QObject*)
{
    // The focused field's exit check runs now; its error stops the derived window's action.
    SetActiveControl(nullptr);
}

void TF_Consult_Form5::CliqueTitulo(const TColumn& Column)
{
    // The hourglass is restored when this object goes out of scope, also when an exception leaves.
    toolkit::HourglassCursor hourglass;
    if (!Column.Grid || !Column.Grid->DataSet())
        throw toolkit::EInvalidOperation(QStringLiteral("The column's grid has no query"));
    keldo::db::TQuery& query = *Column.Grid->DataSet();
    const QString field = Column.Grid->ColumnFieldName(Column.Index);
    keldo::db::TStrings& lines = query.SQL();
    lines.BeginUpdate();
    const int order = lastLineWith(lines, kOrderMarker);
    if (order >= 0) {
        while (lines.Count() > order)
            lines.Delete(order);
    } else {
        lines.Add(kWhereMarker);
    }
    lines.Add(kOrderMarker);
    lines.Add(QStringLiteral("ORDER BY ") + quotedName(field));
    lines.EndUpdate();
    // The query is reopened only after EndUpdate, when all the line edits are in place.
    query.Open();
}

} // namespace keldo::forms
