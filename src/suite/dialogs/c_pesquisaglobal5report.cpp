/*
 * Builds a report lookup that can return several rows. The caller fills parametrosPesquisa and
 * calls Open. prepare wraps the statement, opens Query, fills the column combo and lays out the
 * grid, and FormShow then runs a first search with only "Ativos" checked. Each search rebuilds the
 * text, adds the column predicate and, when a situation column is known, an active or inactive
 * filter. In multi-selection mode the cached rows' SEL field holds the marks edited by the check
 * column, the double click and the three marking buttons, and results reads them back.
 */
#include "dialogs/c_pesquisaglobal5report.h"

#include "dialogs/searchtext.h"

#include "toolkit/dialogservice.h"
#include "toolkit/hourglass.h"
#include "toolkit_data/tdbgrid.h"
#include "db/tfield.h"
#include "db/tquery.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::dialogs {

using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::toolkit::Bind;

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

// The designed grid has a check-box column and nine data columns.
constexpr int kGridColumns = 10;
// Width in pixels of the fixed check-box column in multi-selection mode.
constexpr int kCheckColumnWidth = 41;

enum SelectionMode
{
    selectAll,
    selectNone,
    selectInverse
};

// Glyphs of the marking buttons: a box checked, empty, or half of each.
QIcon markGlyph(SelectionMode mode)
{
    // The glyph is 16 by 16 pixels on a transparent background. The inverse mode draws two
    // overlapping 9-pixel boxes, the upper one ticked. The other modes draw one 13-pixel box,
    // ticked only for selectAll.
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto box = [&](const QRectF& r, bool checked) {
        painter.setPen(QPen(QColor(0x00, 0x00, 0x80), 1.2));
        painter.setBrush(Qt::white);
        painter.drawRect(r);
        if (checked) {
            painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 1.8));
            painter.drawLine(QPointF(r.left() + 2, r.center().y()),
                             QPointF(r.center().x(), r.bottom() - 2));
            painter.drawLine(QPointF(r.center().x(), r.bottom() - 2),
                             QPointF(r.right() - 1.5, r.top() + 2));
        }
    };
    if (mode == selectInverse) {
        box(QRectF(0.5, 0.5, 9, 9), true);
        box(QRectF(6.5, 6.5, 9, 9), false);
    } else {
        box(QRectF(1.5, 1.5, 13, 13), mode == selectAll);
    }
    return QIcon(pixmap);
}

QToolButton* markButton(QWidget* parent, const QString& name, const QString& hint,
                        SelectionMode mode)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setIcon(markGlyph(mode));
    button->setAutoRaise(true);
    // NoFocus keeps the focus where it was when a marking button is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(25, 25);
    return button;
}

TLookupSettings pesquisaGlobal5ReportSettings()
{
    return {
        .clientWidth = 526,
        .clientHeight = 380,
        .localiza = true,
        .panelHeight = 57,
        .gridName = QStringLiteral("cxGrid1"),
        .centredTitles = true,
        .titleOrder = TTitleOrder::Off,
        .menus = {QStringLiteral("&Localizar"), true, QStringLiteral("Localizar"),
                  QStringLiteral("Localizar1")},
        .findMenuOnText = true,
        // Marks go to the local cache only; nothing ever applies them to the database.
        .cachedUpdates = true,
    };
}

} // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(const QString& name)
    : TLookupForm(name, pesquisaGlobal5ReportSettings())
{
    buildSearchPanel();
    finishWindow();
    // cxGrid1 names the same grid as the base form's DBGrid1.
    cxGrid1 = DBGrid1;
    buildSelectionPanel();
    // The selection panel is added to the window's layout after finishWindow has placed the rest,
    // so it comes last.
    layout()->addWidget(pnlMultiplasSelecao);
    SetTabOrder({ComboBox1, ComboBox2, Word_Search, chkAtivos, chkInativos, RadioMaiuscula,
                 RadioMinuscula, RadioIdentico, cxGrid1});
    SetActiveControl(Word_Search);
    bindHandlers();
}

void TF_PesquisaGlobal5Report::buildSearchPanel()
{
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    auto* left = new QVBoxLayout;
    left->setSpacing(2);
    auto* fields = new QHBoxLayout;
    addColumnFields(fields, 130, operatorItems());
    pnlAtivo = new QWidget(Panel1);
    pnlAtivo->setObjectName(QStringLiteral("pnlAtivo"));
    auto* situation = new QHBoxLayout(pnlAtivo);
    situation->setContentsMargins(0, 0, 0, 0);
    chkAtivos = new QCheckBox(QStringLiteral("Ativos"), pnlAtivo);
    chkAtivos->setObjectName(QStringLiteral("chkAtivos"));
    chkAtivos->setChecked(true);
    chkInativos = new QCheckBox(QStringLiteral("Inativos"), pnlAtivo);
    chkInativos->setObjectName(QStringLiteral("chkInativos"));
    situation->addWidget(chkAtivos);
    situation->addWidget(chkInativos);
    situation->addStretch(1);
    left->addLayout(fields);
    left->addWidget(pnlAtivo);
    row->addLayout(left, 1);
    addCaseButtons(row);
}

void TF_PesquisaGlobal5Report::buildSelectionPanel()
{
    pnlMultiplasSelecao = new QWidget(this);
    pnlMultiplasSelecao->setObjectName(QStringLiteral("pnlMultiplasSelecao"));
    auto* row = new QHBoxLayout(pnlMultiplasSelecao);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    b_SelecionarTodos = markButton(pnlMultiplasSelecao, QStringLiteral("b_SelecionarTodos"),
                                   QStringLiteral("Selecionar Todos"), selectAll);
    b_DesmarcarTodos = markButton(pnlMultiplasSelecao, QStringLiteral("b_DesmarcarTodos"),
                                  QStringLiteral("Desmarcar Todos"), selectNone);
    b_InverterSelecao = markButton(pnlMultiplasSelecao, QStringLiteral("b_InverterSelecao"),
                                   QStringLiteral("Inverter Seleção"), selectInverse);
    row->addWidget(b_SelecionarTodos);
    row->addWidget(b_DesmarcarTodos);
    row->addWidget(b_InverterSelecao);
    row->addStretch(1);
}

void TF_PesquisaGlobal5Report::bindHandlers()
{
    using Self = TF_PesquisaGlobal5Report;
    Events(B_Localiza).OnClick = Bind(this, &Self::B_LocalizaClick);
    Events(chkAtivos).OnClick = Bind(this, &Self::chkAtivosClick);
    Events(chkInativos).OnClick = Bind(this, &Self::chkInativosClick);
    Events(b_SelecionarTodos).OnClick = Bind(this, &Self::b_SelecionarTodosClick);
    Events(b_DesmarcarTodos).OnClick = Bind(this, &Self::b_DesmarcarTodosClick);
    Events(b_InverterSelecao).OnClick = Bind(this, &Self::b_InverterSelecaoClick);
    cxGrid1->OnDblClick = Bind(this, &Self::cxGrid1DBTableView1DblClick);
    // A click in the check column flips the mark of that grid row.
    cxGrid1->OnCheckClick = [this](int record) { toggleSelection(record); };
    cxGrid1->SetCellColors([this](int record, int field, QColor& background, QColor& text) {
        cxGrid1DBTableView1CustomDrawCell(record, field, background, text);
    });
    // The columns are rebuilt from the fields on every opening.
    Query->AfterOpen = [this](TQuery&) { layoutColumns(); };
    OnCreate = Bind(this, &Self::FormCreate);
    OnShow = Bind(this, &Self::FormShow);
    OnCloseQuery = [this](QObject* sender, bool& canClose) { FormCloseQuery(sender, canClose); };
}

void TF_PesquisaGlobal5Report::rebuildText()
{
    // Every call replaces the whole text: the caller's statement as inline view T, then the base
    // form's where and order markers. Any predicate added earlier is dropped.
    setStatement({QStringLiteral("SELECT T.*  FROM ("), parametrosPesquisa.Sql,
                  QStringLiteral(") T "), whereMarker(), orderMarker()});
}

void TF_PesquisaGlobal5Report::prepare()
{
    TParametrosPesquisa& p = parametrosPesquisa;
    m_multi = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->setVisible(m_multi);
    // The test looks for the substring anywhere in the upper-cased statement, so any occurrence of
    // ATIVO, even inside a longer name, turns the situation filter on.
    if (p.nomeCampoAtivo.isEmpty() && p.Sql.toUpper().contains(QLatin1String("ATIVO")))
        p.nomeCampoAtivo = QStringLiteral("ATIVO");
    m_situation = !p.nomeCampoAtivo.isEmpty();
    pnlAtivo->setVisible(m_situation);

    Query->Close();
    rebuildText();
    // Column bookkeeping that the after-open layout needs, from the field names.
    m_listedFields = -1;
    Query->Open();
    showSearchPanel(true);

    const QStringList names = Query->FieldNames();
    ComboBox1->clear();
    ComboBox1->addItems(names);
    int active = -1;
    int sel = -1;
    // The field names are upper-cased but nomeCampoAtivo is not, so the situation field is found
    // only when that name is written in capitals.
    for (int i = 0; i < names.size(); ++i) {
        const QString upper = names[i].toUpper();
        if (m_situation && upper == p.nomeCampoAtivo)
            active = i;
        if (m_multi && upper == QLatin1String("SEL"))
            sel = i;
    }
    // Without a SEL field, the marks are written to field 0.
    m_selField = sel >= 0 ? sel : 0;
    // m_listedFields is taken after the situation field is removed but before SEL is. For example,
    // fields SEL, CODIGO, NOME and ATIVO give a count of 3, with SEL still included.
    if (active >= 0)
        ComboBox1->removeItem(active);
    m_listedFields = ComboBox1->count();
    layoutColumns();
    if (sel >= 0)
        ComboBox1->removeItem(active >= 0 && active < sel ? sel - 1 : sel);
    // Both defaults count from 1 over the reduced combo. A value of 0 gives index -1, which leaves
    // the combo with no selection.
    ComboBox1->setCurrentIndex(int(p.DefaultField.toInteger()) - 1);
    ComboBox2->setCurrentIndex(int(p.DefaultOperator.toInteger()) - 1);
    m_tag = 1;
}

void TF_PesquisaGlobal5Report::layoutColumns()
{
    if (m_listedFields < 0)
        return;
    m_activeField = -1;
    if (m_situation) {
        if (const keldo::db::TField* flag = Query->FindField(parametrosPesquisa.nomeCampoAtivo))
            m_activeField = flag->Index();
    }
    // Field i sits in column i (multi-selection, SEL in the check-box column) or i + 1; the
    // designed columns end with the tenth.
    const int firstColumn = m_multi ? 0 : 1;
    cxGrid1->SetCheckField(m_multi ? 0 : -1);
    QHeaderView* header = cxGrid1->horizontalHeader();
    // Field f stays visible only while its column, f plus firstColumn, is below 10 and below
    // m_listedFields plus firstColumn. Without multi-selection and with 3 listed, fields 0 to 2
    // show and field 3 is hidden.
    for (int field = 0; field < cxGrid1->ColumnCount(); ++field) {
        const int column = field + firstColumn;
        cxGrid1->SetColumnVisible(field,
                                  column < kGridColumns && column < m_listedFields + firstColumn);
    }
    if (m_multi && Query->FieldCount() > 0)
        Query->Fields(0).SetDisplayLabel(QStringLiteral(" "));
    // With more than three listed fields, columns size to their contents and can be resized. With
    // three or fewer, they stretch to fill the grid.
    if (m_listedFields > 3) {
        header->setSectionResizeMode(QHeaderView::Interactive);
        cxGrid1->resizeColumnsToContents();
    } else {
        header->setSectionResizeMode(QHeaderView::Stretch);
    }
    // In multi-selection mode, column 0 keeps the fixed check-box width.
    if (m_multi && cxGrid1->ColumnCount() > 0) {
        header->setSectionResizeMode(0, QHeaderView::Fixed);
        header->resizeSection(0, kCheckColumnWidth);
    }
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::Open()
{
    const TCloseOnExit closeQuery{Query};
    // Errors are not turned into a cancel: the parameters are reset and the error goes on to
    // the caller, so that a failure never looks like the user's choice.
    try {
        prepare();
    } catch (...) {
        parametrosPesquisa.Reset();
        throw;
    }
    // A cancel returns null; the parameters are then reset by FormCloseQuery.
    if (ShowModal() != keldo::toolkit::mrOk)
        return nullptr;
    try {
        auto list = results();
        parametrosPesquisa.Reset();
        return list;
    } catch (...) {
        parametrosPesquisa.Reset();
        throw;
    }
}

std::unique_ptr<QStringList> TF_PesquisaGlobal5Report::results()
{
    auto list = std::make_unique<QStringList>();
    // An accepted dialog with no rows gives an empty list, not null.
    if (!Query->Active() || Query->IsEmpty())
        return list;
    const int resultField = int(parametrosPesquisa.ResultField.toInteger());
    if (!parametrosPesquisa.utilizaMultiplasSelecao) {
        // With one selection, ResultField counts from 1. With multi-selection, the next reads use
        // it without the minus one, so ResultField 1 reads field 1, the field after a leading SEL.
        list->append(Query->Fields(resultField - 1).AsString());
        return list;
    }
    Query->First();
    // A single row is the answer whether it is marked or not.
    if (Query->RecordCount() == 1) {
        list->append(Query->Fields(resultField).AsString());
        return list;
    }
    // Every cached row whose mark field holds 1 adds its value, in row order.
    for (; !Query->Eof(); Query->Next()) {
        if (Query->Fields(m_selField).AsInteger() == 1)
            list->append(Query->Fields(resultField).AsString());
    }
    return list;
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(QObject*)
{
    // With neither box checked the filter would match no row, so the user is told and no search
    // runs.
    if (m_situation && !chkAtivos->isChecked() && !chkInativos->isChecked()) {
        keldo::toolkit::MessageDlg(
            QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"),
            keldo::toolkit::mtInformation, {keldo::toolkit::mbOK});
        return;
    }
    {
        keldo::toolkit::HourglassCursor hourglass;
        Query->Close();
        // A fresh text (and a fresh reading) drops every mark made so far.
        rebuildText();
        searchByColumn();
        if (m_situation) {
            const QString& flag = parametrosPesquisa.nomeCampoAtivo;
            const bool active = chkAtivos->isChecked();
            const bool inactive = chkInativos->isChecked();
            // Both boxes checked add an empty line, so there is no filter. With the flag ATIVO and
            // only "Ativos" checked, the line is " AND ATIVO = 1 "; with only "Inativos", it is "
            // AND ATIVO = 0 ".
            Query->SQL().Add(active && inactive ? QString()
                                                : QStringLiteral(" AND ") + flag +
                                                      (active ? QStringLiteral(" = 1 ")
                                                              : QStringLiteral(" = 0 ")));
        }
        Query->Open();
    }
    acceptSingleMatch();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(QObject*)
{
    // Clicking either check box runs the search again at once.
    B_LocalizaClick(chkAtivos);
}

void TF_PesquisaGlobal5Report::chkInativosClick(QObject*)
{
    B_LocalizaClick(chkInativos);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(int Record, int,
                                                                 QColor& Background, QColor& Text)
{
    // Record counts from 0 and RecNo from 1, so the current row is drawn dark blue with white
    // text.
    if (Record == Query->RecNo() - 1) {
        Background = QColor(10, 36, 106);
        Text = Qt::white;
        return;
    }
    // When the situation filter is on, every row whose flag is not "1" is drawn red, and so is
    // every row when the flag field was not found.
    const bool active = m_activeField >= 0 &&
                        Query->valueAt(Record, m_activeField).toString() == QLatin1String("1");
    Text = (active || !m_situation) ? QColor(Qt::black) : QColor(Qt::red);
}

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(QObject*)
{
    if (Query->IsEmpty())
        return;
    // In multi-selection mode the double-clicked row is marked before accepting, so it is among
    // the results together with any rows marked earlier.
    if (m_multi) {
        Query->Edit();
        Query->Fields(m_selField).AsInteger(1);
        Query->Post();
    }
    Click(B_OK);
}

void TF_PesquisaGlobal5Report::setAllSelections(int mode)
{
    if (!Query->Active() || Query->IsEmpty())
        return;
    // The bookmark brings the cursor back to the user's row once every row has been walked.
    const TQuery::TBookmark current = Query->GetBookmark();
    for (Query->First(); !Query->Eof(); Query->Next()) {
        keldo::db::TField& sel = Query->Fields(m_selField);
        Query->Edit();
        // Inversion computes 1 minus the mark, so 1 becomes 0 and 0 becomes 1.
        sel.AsInteger(mode == selectAll ? 1 : mode == selectNone ? 0 : 1 - sel.AsInteger());
        Query->Post();
    }
    Query->GotoBookmark(current);
    // The edits change cells outside the current row, so the whole viewport is repainted.
    cxGrid1->viewport()->update();
}

void TF_PesquisaGlobal5Report::toggleSelection(int record)
{
    // The grid row counts from 0 and RecNo from 1.
    Query->SetRecNo(record + 1);
    keldo::db::TField& sel = Query->Fields(m_selField);
    Query->Edit();
    // Any value other than 1 becomes 1.
    sel.AsInteger(sel.AsInteger() == 1 ? 0 : 1);
    Query->Post();
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(QObject*)
{
    setAllSelections(selectAll);
}

void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(QObject*)
{
    setAllSelections(selectNone);
}

void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(QObject*)
{
    setAllSelections(selectInverse);
}

void TF_PesquisaGlobal5Report::FormCreate(QObject*)
{
    parametrosPesquisa.Reset();
}

void TF_PesquisaGlobal5Report::FormShow(QObject*)
{
    SetActiveControl(Word_Search);
    Word_Search->selectAll();
    // Set quietly: only the search below runs.
    chkInativos->setChecked(false);
    chkAtivos->setChecked(true);
    // The first search runs on every showing through B_LocalizaClick, with only "Ativos" checked.
    Click(B_Localiza);
}

void TF_PesquisaGlobal5Report::FormCloseQuery(QObject*, bool&)
{
    // Only a close that is not an OK resets here. After an OK, Open resets once results has read
    // ResultField.
    if (ModalResult() != keldo::toolkit::mrOk)
        parametrosPesquisa.Reset();
}

} // namespace keldo::dialogs
