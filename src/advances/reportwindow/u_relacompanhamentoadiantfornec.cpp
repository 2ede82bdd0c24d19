/*
 * The filter window of the supplier-advance report. The constructor builds the controls over the
 * company query, binds the handlers and routes every layout's print dialog through the dialog
 * service. Each code field checks its code against the database when focus leaves it, filling its
 * result label or warning and calling Abort. F3 or its button opens the shared lookup and then
 * runs the same exit check. Filter reads all controls into an AdvanceFilter at the moment of the
 * call. B_VisualizaClick prepares the run from it under a wait and previews or prints the chosen
 * layout. The preview's save writes through writeOutput.
 */
#include "reportwindow/u_relacompanhamentoadiantfornec.h"

#include "report/runoutput.h"

#include "data/u_keldo.h"
#include "data/workstationclock.h"
#include "dialogs/c_pesquisaglobal5.h"
#include "dialogs/tnumedit.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "reporting/report.h"
#include "reportviewer/defaultfilename.h"
#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/hourglass.h"
#include "toolkit_data/statementwait.h"
#include "toolkit/tcxdateedit.h"
#include "toolkit_data/tdblookupcombobox.h"
#include "toolkit_core/tsilang.h"
#include "toolkit_core/tsilangdispatcher.h"
#include "report/advancereport.h"
#include "report/advancereportlayouts.h"
#include "report/lookupstatements.h"
#include "report/statements.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

namespace keldo::reportwindow {

using db::Variant;
using dialogs::F_PesquisaGlobal5;
using dialogs::pgWordSearch;
using toolkit::Bind;

// Set by the opener after creating a window; the destructor clears it only while it still names
// that window.
TF_RelAcompanhamentoAdiantFornec* F_RelAcompanhamentoAdiantFornec = nullptr;

namespace {

// Result labels show these when a code is 0: kTodos for supplier and account, kTodas for the two
// orders.
const QString kTodos = QStringLiteral("< Todos >");
const QString kTodas = QStringLiteral("< Todas >");

// Labels start at x 12 and fields at x 122, so rowLabel's width is 122 - 12 - 4 = 106.
constexpr int kLabelLeft = 12;
constexpr int kFieldLeft = 122;
constexpr int kRowHeight = 21;

QLabel* rowLabel(QWidget* parent, int top, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setGeometry(kLabelLeft, top + 3, kFieldLeft - kLabelLeft - 4, 15);
    return label;
}

// Every code field starts at 0, the value the exit handlers read as no filter.
dialogs::TNumEdit* codeEdit(QWidget* parent, const char* name)
{
    auto* edit = new dialogs::TNumEdit(parent, QString::fromLatin1(name));
    edit->SetDecimals(0);
    edit->SetAlignment(dialogs::taRightJustify);
    edit->SetShowSeparator(true);
    edit->SetValue(0);
    return edit;
}

QToolButton* lookupButton(QWidget* parent, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(QStringLiteral("Consulta ..."));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

// Starts at kTodos to match the field's initial 0.
QLabel* resultLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(kTodos, parent);
    label->setObjectName(QString::fromLatin1(name));
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    label->setFont(font);
    QPalette navy = label->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
    label->setPalette(navy);
    return label;
}

// A code as the text of its field: numbers without a fraction print as whole numbers.
QString codeText(const Variant& value)
{
    // Precision 15 with 'g' drops a zero fraction: 1234.0 gives "1234", and 1000000.0 gives
    // "1000000" rather than an exponent.
    if (value.type() == Variant::Type::Integer || value.type() == Variant::Type::Double)
        return QString::number(value.toDouble(), 'g', 15);
    return value.toString();
}

QString whole(double value)
{
    // Rounds to a whole number: 1234.6 gives "1235". Codes go into lookups and conditions in this
    // form.
    return QString::number(value, 'f', 0);
}

// The shared lookup dialog; created at load, so missing only after LibExit.
dialogs::TF_PesquisaGlobal5& lookup()
{
    if (!F_PesquisaGlobal5)
        throw toolkit::EInvalidOperation(
            QStringLiteral("The lookup dialog F_PesquisaGlobal5 is gone."));
    return *F_PesquisaGlobal5;
}

void warnAndStop(toolkit::TForm* form, QWidget* field, const QString& text,
                 toolkit::TMsgDlgType type = toolkit::mtWarning)
{
    // Focus moves to the field before Abort, so the user lands on the value that was refused.
    toolkit::MessageDlg(text, type, toolkit::mbOK);
    form->FocusControl(field);
    toolkit::Abort();
}

} // namespace

// Q_Empresa is set before buildControls because the combo box takes it as its list source.
// bindHandlers needs the widgets that buildControls creates, and routePrintDialogs needs the
// layouts inside m_report.
TF_RelAcompanhamentoAdiantFornec::TF_RelAcompanhamentoAdiantFornec()
    : TF_Print_Form5(QStringLiteral("F_RelAcompanhamentoAdiantFornec")),
      m_empresa(std::make_unique<db::TQuery>()),
      m_report(std::make_unique<report::AdvanceReport>(data::kConnectionName))
{
    const QString caption =
        QStringLiteral("Relatório de Acompanhamento de Adiantamentos a Fornecedores");
    SetCaption(caption);
    // The window's own caption exists in Portuguese only; the tool bar follows the language.
    siLang_F_Print_Form5->AddCaption(QString(), {caption, caption, caption});
    SetClientSize(507, 382);

    Q_Empresa = m_empresa.get();
    Q_Empresa->SetName(QStringLiteral("Q_Empresa"));
    Q_Empresa->SetDatabaseName(data::kConnectionName);
    Q_Empresa->SQL().SetText(report::empresaStatement());

    buildControls();
    bindHandlers();
    routePrintDialogs();
}

TF_RelAcompanhamentoAdiantFornec::~TF_RelAcompanhamentoAdiantFornec()
{
    // A newer window opened since then keeps its place in the global.
    if (F_RelAcompanhamentoAdiantFornec == this)
        F_RelAcompanhamentoAdiantFornec = nullptr;
    // The combo box goes with the window's widgets, after the query: detach it first.
    DBLookupComboBox1->SetListSource(nullptr);
}

// The edits are placed left to right, 3 apart, then the lookup button and the result label. With
// one edit 67 wide: left = 122 + 67 + 3 = 192, the button covers 192 to 215, and the label starts
// at 220 with width 507 - 192 - 36 = 279, ending at 499.
void TF_RelAcompanhamentoAdiantFornec::buildCodeRow(int top, const char* caption,
                                                    dialogs::TNumEdit* const* edits, int count,
                                                    QToolButton*& button, const char* buttonName,
                                                    QLabel*& label, const char* labelName)
{
    rowLabel(this, top, QString::fromUtf8(caption));
    int left = kFieldLeft;
    for (int i = 0; i < count; ++i) {
        edits[i]->move(left, top);
        left += edits[i]->width() + 3;
    }
    button = lookupButton(this, buttonName);
    button->setGeometry(left, top, 23, 22);
    label = resultLabel(this, labelName);
    label->setGeometry(left + 28, top + 3, 507 - left - 36, 15);
}

void TF_RelAcompanhamentoAdiantFornec::buildControls()
{
    // Twelve rows from 50 in steps of 27: the last, at 347, ends at 368, inside the client height
    // of 382 set by the constructor.
    int top = 50;
    const int step = 27;
    rowLabel(this, top, QStringLiteral("Empresa"));
    DBLookupComboBox1 = new toolkit::TDBLookupComboBox(this, QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setGeometry(kFieldLeft, top, 507 - kFieldLeft - 12, kRowHeight);
    DBLookupComboBox1->SetKeyField(QStringLiteral("CODIGO"));
    DBLookupComboBox1->SetListField(QStringLiteral("RAZAO_SOCIAL"));
    DBLookupComboBox1->SetListSource(Q_Empresa);

    top += step;
    rowLabel(this, top, QStringLiteral("Período"));
    cxDateEdit1 = new toolkit::TcxDateEdit(this, QStringLiteral("cxDateEdit1"));
    cxDateEdit1->setGeometry(kFieldLeft, top, 100, kRowHeight);
    auto* between = new QLabel(QStringLiteral(" a "), this);
    between->setGeometry(kFieldLeft + 103, top + 3, 14, 15);
    cxDateEdit2 = new toolkit::TcxDateEdit(this, QStringLiteral("cxDateEdit2"));
    cxDateEdit2->setGeometry(kFieldLeft + 120, top, 100, kRowHeight);

    // Each edit is sized before its row is built, because buildCodeRow places the button after the
    // edits' widths.
    edtFornecedor = codeEdit(this, "edtFornecedor");
    edtFornecedor->resize(67, kRowHeight);
    top += step;
    buildCodeRow(top, "Fornecedor", &edtFornecedor, 1, SpeedButton2, "SpeedButton2", Label3,
                 "Label3");
    NumEdit2 = codeEdit(this, "NumEdit2");
    NumEdit2->resize(67, kRowHeight);
    top += step;
    buildCodeRow(top, "Conta Contábil", &NumEdit2, 1, SpeedButton1, "SpeedButton1", Label7,
                 "Label7");
    edtOrdemVenda = codeEdit(this, "edtOrdemVenda");
    edtOrdemVenda->resize(67, kRowHeight);
    top += step;
    buildCodeRow(top, "Ordem de Venda", &edtOrdemVenda, 1, BOrdemVenda, "BOrdemVenda",
                 lblOrdemVenda, "lblOrdemVenda");
    // Year 38 plus number 59 puts this row's button at 122 + 38 + 3 + 59 + 3 = 225.
    edtAnoOrdemCompra = codeEdit(this, "edtAnoOrdemCompra");
    edtAnoOrdemCompra->resize(38, kRowHeight);
    // A year reads without a thousands separator.
    edtAnoOrdemCompra->SetShowSeparator(false);
    edtNumeroOrdemCompra = codeEdit(this, "edtNumeroOrdemCompra");
    edtNumeroOrdemCompra->resize(59, kRowHeight);
    dialogs::TNumEdit* const orderEdits[] = {edtAnoOrdemCompra, edtNumeroOrdemCompra};
    top += step;
    buildCodeRow(top, "Ordem de Compra", orderEdits, 2, bOrdemCompra, "bOrdemCompra",
                 lblOrdemCompra, "lblOrdemCompra");

    top += step;
    rowLabel(this, top, QStringLiteral("Data Base"));
    cxDateEdit3 = new toolkit::TcxDateEdit(this, QStringLiteral("cxDateEdit3"));
    cxDateEdit3->setGeometry(kFieldLeft, top, 100, kRowHeight);

    top += step;
    rowLabel(this, top, QStringLiteral("Adiantamentos"));
    cxCheckBox1 = new QCheckBox(QStringLiteral("Pendentes"), this);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    cxCheckBox1->setGeometry(kFieldLeft, top, 100, kRowHeight);
    // Defaults: pending advances only, the synthetic layout and numeric ordering.
    cxCheckBox1->setChecked(true);
    cxCheckBox2 = new QCheckBox(QStringLiteral("Compensados"), this);
    cxCheckBox2->setObjectName(QStringLiteral("cxCheckBox2"));
    cxCheckBox2->setGeometry(kFieldLeft + 110, top, 110, kRowHeight);

    top += step;
    rowLabel(this, top, QStringLiteral("Opção"));
    // Qt makes radio buttons exclusive among siblings of one parent. The frame keeps the layout
    // choice apart from the two ordering buttons, which are children of the window.
    pnlopcao = new QFrame(this);
    pnlopcao->setObjectName(QStringLiteral("pnlopcao"));
    pnlopcao->setGeometry(kFieldLeft, top, 230, kRowHeight);
    cxRadioButton1 = new QRadioButton(QStringLiteral("Analítico"), pnlopcao);
    cxRadioButton1->setObjectName(QStringLiteral("cxRadioButton1"));
    cxRadioButton1->setGeometry(0, 0, 100, kRowHeight);
    cxRadioButton2 = new QRadioButton(QStringLiteral("Sintético"), pnlopcao);
    cxRadioButton2->setObjectName(QStringLiteral("cxRadioButton2"));
    cxRadioButton2->setGeometry(110, 0, 110, kRowHeight);
    cxRadioButton2->setChecked(true);

    top += step;
    rowLabel(this, top, QStringLiteral("Ordenação"));
    rbOrdenacaoAlfabetica = new QRadioButton(QStringLiteral("Alfabética"), this);
    rbOrdenacaoAlfabetica->setObjectName(QStringLiteral("rbOrdenacaoAlfabetica"));
    rbOrdenacaoAlfabetica->setGeometry(kFieldLeft, top, 100, kRowHeight);
    rbOrdenacaoNumerica = new QRadioButton(QStringLiteral("Numérica"), this);
    rbOrdenacaoNumerica->setObjectName(QStringLiteral("rbOrdenacaoNumerica"));
    rbOrdenacaoNumerica->setGeometry(kFieldLeft + 110, top, 110, kRowHeight);
    rbOrdenacaoNumerica->setChecked(true);

    top += step;
    CheckBoxFiltraRede =
        new QCheckBox(QStringLiteral("Utiliza Filtro de Fornecedores em Rede"), this);
    CheckBoxFiltraRede->setObjectName(QStringLiteral("CheckBoxFiltraRede"));
    CheckBoxFiltraRede->setGeometry(kFieldLeft, top, 300, kRowHeight);

    // What the report offers beyond its layouts, in the room under the window's controls.
    top += step;
    CheckBoxDetalharDocumentos = new QCheckBox(QStringLiteral("Detalhar documentos"), this);
    CheckBoxDetalharDocumentos->setObjectName(QStringLiteral("CheckBoxDetalharDocumentos"));
    CheckBoxDetalharDocumentos->setGeometry(kFieldLeft, top, 160, kRowHeight);
    CheckBoxIncluirAging = new QCheckBox(QStringLiteral("Incluir aging"), this);
    CheckBoxIncluirAging->setObjectName(QStringLiteral("CheckBoxIncluirAging"));
    CheckBoxIncluirAging->setGeometry(kFieldLeft + 170, top, 160, kRowHeight);

    SetTabOrder({DBLookupComboBox1, cxDateEdit1, cxDateEdit2, edtFornecedor, NumEdit2,
                 edtOrdemVenda, edtAnoOrdemCompra, edtNumeroOrdemCompra, cxDateEdit3, cxCheckBox1,
                 cxCheckBox2, cxRadioButton1, cxRadioButton2, rbOrdenacaoAlfabetica,
                 rbOrdenacaoNumerica, CheckBoxFiltraRede, CheckBoxDetalharDocumentos,
                 CheckBoxIncluirAging});
}

void TF_RelAcompanhamentoAdiantFornec::bindHandlers()
{
    OnShow = Bind(this, &TF_RelAcompanhamentoAdiantFornec::FormShow);
    Events(SpeedButton2).OnClick = Bind(this, &TF_RelAcompanhamentoAdiantFornec::SpeedButton2Click);
    Events(SpeedButton1).OnClick = Bind(this, &TF_RelAcompanhamentoAdiantFornec::SpeedButton1Click);
    Events(BOrdemVenda).OnClick = Bind(this, &TF_RelAcompanhamentoAdiantFornec::BOrdemVendaClick);
    Events(bOrdemCompra).OnClick = Bind(this, &TF_RelAcompanhamentoAdiantFornec::bOrdemCompraClick);
    Events(edtFornecedor).OnExit = Bind(this, &TF_RelAcompanhamentoAdiantFornec::edtFornecedorExit);
    Events(NumEdit2).OnExit = Bind(this, &TF_RelAcompanhamentoAdiantFornec::NumEdit2Exit);
    Events(edtOrdemVenda).OnExit = Bind(this, &TF_RelAcompanhamentoAdiantFornec::edtOrdemVendaExit);
    Events(edtNumeroOrdemCompra).OnExit =
        Bind(this, &TF_RelAcompanhamentoAdiantFornec::edtNumeroOrdemCompraExit);
    // Wraps a member handler into a callable that passes key by reference, so a handler can change
    // the key it receives.
    auto keyDown = [this](void (TF_RelAcompanhamentoAdiantFornec::*handler)(QObject*, int&,
                                                                            toolkit::TShiftState)) {
        return [this, handler](QObject* sender, int& key, toolkit::TShiftState shift) {
            (this->*handler)(sender, key, shift);
        };
    };
    Events(edtFornecedor).OnKeyDown =
        keyDown(&TF_RelAcompanhamentoAdiantFornec::edtFornecedorKeyDown);
    Events(NumEdit2).OnKeyDown = keyDown(&TF_RelAcompanhamentoAdiantFornec::NumEdit2KeyDown);
    Events(edtOrdemVenda).OnKeyDown =
        keyDown(&TF_RelAcompanhamentoAdiantFornec::edtOrdemVendaKeyDown);
    Events(edtNumeroOrdemCompra).OnKeyDown =
        keyDown(&TF_RelAcompanhamentoAdiantFornec::edtNumeroOrdemCompraKeyDown);
    // Both report buttons run the same handler; the button tells preview from print.
    Events(B_Visualiza).OnClick = Bind(this, &TF_RelAcompanhamentoAdiantFornec::B_VisualizaClick);
    Events(B_Imprime).OnClick = Bind(this, &TF_RelAcompanhamentoAdiantFornec::B_VisualizaClick);
}

void TF_RelAcompanhamentoAdiantFornec::routePrintDialogs()
{
    // Printing asks through the module's dialog service, with a page range and a PDF file named
    // after the layout's title as a destination.
    for (reporting::TppReport* layout : {&ppReport1(), &ppReport2(), &Layouts().detailedReport()})
        layout->setPrintDialogFunction([layout](QPrinter& printer) {
            toolkit::PrintDialogRequest request;
            request.pageRange = true;
            request.pdfFileName =
                reportviewer::defaultFileName(layout->pageSetup(), QStringLiteral("pdf"));
            return toolkit::ChoosePrintDestination(printer, request);
        });
}

report::AdvanceReportLayouts& TF_RelAcompanhamentoAdiantFornec::Layouts()
{
    return m_report->layouts();
}

reporting::Report& TF_RelAcompanhamentoAdiantFornec::ppReport1()
{
    return Layouts().ppReport1();
}

reporting::Report& TF_RelAcompanhamentoAdiantFornec::ppReport2()
{
    return Layouts().ppReport2();
}

double TF_RelAcompanhamentoAdiantFornec::codigoEmpresa() const
{
    // Before FormShow opens the query, and when it returns no rows, the company is 0.
    if (!Q_Empresa->Active() || Q_Empresa->IsEmpty())
        return 0;
    // The code of Q_Empresa's current record.
    return Q_Empresa->FieldByName(QStringLiteral("codigo")).AsFloat();
}

report::AdvanceFilter TF_RelAcompanhamentoAdiantFornec::Filter() const
{
    // Nothing is cached: each call reads the controls as they are now.
    report::AdvanceFilter f;
    f.codigoEmpresa = codigoEmpresa();
    f.codigoFornecedor = edtFornecedor->Value();
    f.empenho = NumEdit2->Value();
    f.dataInicial = cxDateEdit1->Date();
    f.dataFinal = cxDateEdit2->Date();
    f.baseDate = cxDateEdit3->Date();
    f.filtraRede = CheckBoxFiltraRede->isChecked();
    f.pendentes = cxCheckBox1->isChecked();
    f.compensados = cxCheckBox2->isChecked();
    f.anoOrdemCompra = edtAnoOrdemCompra->Value();
    f.numeroOrdemCompra = edtNumeroOrdemCompra->Value();
    f.ordemVenda = edtOrdemVenda->Value();
    f.analitico = cxRadioButton1->isChecked();
    f.ordemNumerica = rbOrdenacaoNumerica->isChecked();
    // Each addition belongs to one layout: the documents to the analytic, the aging to the
    // synthetic; the other layout runs as it always has.
    f.detalhado = f.analitico && CheckBoxDetalharDocumentos->isChecked();
    f.aging = !f.analitico && CheckBoxIncluirAging->isChecked();
    return f;
}

void TF_RelAcompanhamentoAdiantFornec::FormShow(QObject* Sender)
{
    // The base show runs first. The company query is opened only on the first show, and later
    // shows reuse it.
    TF_Print_Form5::FormShow(Sender);
    if (!Q_Empresa->Active())
        Q_Empresa->Open();
    // All three dates start at the server's date, without its time part.
    DBLookupComboBox1->SetKeyValue(data::EmpresaAtual());
    cxDateEdit1->SetDate(format::DateOf(data::DataServidor()));
    cxDateEdit2->SetDate(format::DateOf(data::DataServidor()));
    cxDateEdit3->SetDate(format::DateOf(data::DataServidor()));
    // The workstation's year, not the server's: around New Year the two differ.
    edtAnoOrdemCompra->SetValue(format::YearOf(data::localNow()));
}

void TF_RelAcompanhamentoAdiantFornec::SpeedButton2Click(QObject*)
{
    // Focus goes to the code field first, so the lookup's result lands in the field the user will
    // leave next.
    FocusControl(edtFornecedor);
    const Variant chosen =
        lookup().Open(report::fornecedorLookupStatement(), 2, 1, 1, pgWordSearch, QString());
    // A null result means the lookup was closed without a choice, and the field keeps its value.
    if (chosen.isNull())
        return;
    edtFornecedor->SetText(codeText(chosen));
    // The exit check runs directly, so the label is filled even though focus never left the field.
    edtFornecedorExit(SpeedButton2);
}

void TF_RelAcompanhamentoAdiantFornec::SpeedButton1Click(QObject*)
{
    FocusControl(NumEdit2);
    const Variant chosen = lookup().Open(report::empenhoLookupStatement(), 2, 1, 1, pgWordSearch,
                                         QStringLiteral("Descrição"));
    if (chosen.isNull())
        return;
    NumEdit2->SetText(codeText(chosen));
    NumEdit2Exit(SpeedButton1);
}

void TF_RelAcompanhamentoAdiantFornec::BOrdemVendaClick(QObject*)
{
    FocusControl(edtOrdemVenda);
    const Variant chosen = lookup().Open(report::ordemVendaLookupStatement(codigoEmpresa()), 1, 2,
                                         3, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    // The chosen value is set as a number here, where the other lookups set text through codeText.
    edtOrdemVenda->SetValue(chosen.toDouble());
    edtOrdemVendaExit(BOrdemVenda);
}

void TF_RelAcompanhamentoAdiantFornec::bOrdemCompraClick(QObject*)
{
    bool isInteger = false;
    // The year is checked as text: "2024" passes, while "", "abc" and "0" reach the warning. The
    // separator is off for this field, so a valid year's text has no grouping.
    const int year = edtAnoOrdemCompra->Text().trimmed().toInt(&isInteger);
    if (!isInteger || year == 0)
        warnAndStop(this, edtAnoOrdemCompra,
                    QStringLiteral("Deve ser informado um ano válido para a Ordem Compra. "
                                   "Favor verificar !"));
    FocusControl(edtNumeroOrdemCompra);
    // The lookup is narrowed by the supplier, the year and the company, each as currently entered.
    const QString statement = report::ordemCompraLookupStatement(
        edtFornecedor->Value(), edtAnoOrdemCompra->Value(), codigoEmpresa());
    const Variant chosen = lookup().Open(statement, 1, 1, 1, pgWordSearch, QString());
    if (chosen.isNull())
        return;
    edtNumeroOrdemCompra->SetText(codeText(chosen));
    edtNumeroOrdemCompraExit(bOrdemCompra);
}

void TF_RelAcompanhamentoAdiantFornec::edtFornecedorExit(QObject*)
{
    const double code = edtFornecedor->Value();
    // A code of 0 means every supplier.
    if (code == 0) {
        Label3->setText(kTodos);
        return;
    }
    // An unknown supplier leaves the label empty; the report then finds nothing.
    Label3->setText(data::BuscaCampo(QStringLiteral("KELDO_MAT.FORNECEDOR"),
                                     QStringLiteral("RAZAO_SOCIAL"),
                                     QStringLiteral("CODIGO_FORNECEDOR"), QString(), whole(code))
                        .toString());
}

void TF_RelAcompanhamentoAdiantFornec::NumEdit2Exit(QObject*)
{
    const double code = NumEdit2->Value();
    if (code == 0) {
        Label7->setText(kTodos);
        return;
    }
    // The problem is only recorded inside the block, so the query is destroyed before any warning
    // box opens.
    QString problem;
    {
        db::TQuery q;
        q.SetDatabaseName(data::kConnectionName);
        q.SQL().Add(QStringLiteral("Select ativo, tipo_empenho_financeiro, codigo_grupo_empenho, "
                                   "descricao from keldo_ger.empenho "));
        q.SQL().Add(QStringLiteral(" Where codigo_empenho = :codigo_empenho "));
        q.ParamByName(QStringLiteral("codigo_empenho")).Value(Variant(code));
        q.Open();
        const bool found = !q.IsEmpty();
        // The description is shown even for a deactivated entry, so the user sees which one was
        // refused. It is left empty when the code is not found.
        Label7->setText(found ? q.FieldByName(QStringLiteral("descricao")).AsString() : QString());
        // Checked in order: does not exist, then inactive (ativo 0), then not enabled for finance
        // (tipo_empenho_financeiro 0). Only the first failure is reported.
        if (!found)
            problem = QStringLiteral("Empenho inexistente!!");
        else if (q.FieldByName(QStringLiteral("ativo")).AsFloat() == 0)
            problem = QStringLiteral("Empenho Desativado!!");
        else if (q.FieldByName(QStringLiteral("tipo_empenho_financeiro")).AsFloat() == 0)
            problem = QStringLiteral("Empenho não ativado para Financeiro!!");
    }
    if (!problem.isEmpty())
        warnAndStop(this, NumEdit2, problem);
}

void TF_RelAcompanhamentoAdiantFornec::edtOrdemVendaExit(QObject*)
{
    const double order = edtOrdemVenda->Value();
    // Zero or negative means every order.
    if (order <= 0) {
        lblOrdemVenda->setText(kTodas);
        return;
    }
    const double empresa = codigoEmpresa();
    // The lookup is limited to a company only when one is chosen: company 12 gives
    // "codigo_empresa=12", and company 0 gives no condition.
    const QString condition =
        empresa != 0 ? QStringLiteral("codigo_empresa=") + whole(empresa) : QString();
    const Variant reference = data::BuscaCampo(
        QStringLiteral("keldo_ven.ordem_venda"), QStringLiteral("numero_referencia_frigorifico"),
        QStringLiteral("id_ordem_venda"), condition, whole(order));
    if (!reference.isNull()) {
        lblOrdemVenda->setText(reference.toString());
        return;
    }
    toolkit::MessageDlg(QStringLiteral("Ordem Venda não localizada! Por favor verifique!"),
                        toolkit::mtWarning, toolkit::mbOK);
    FocusControl(edtOrdemVenda);
    // The field is reset to 0 and the label cleared before Abort, so leaving the field again shows
    // kTodas.
    lblOrdemVenda->clear();
    edtOrdemVenda->SetValue(0);
    toolkit::Abort();
}

void TF_RelAcompanhamentoAdiantFornec::edtNumeroOrdemCompraExit(QObject*)
{
    // Only the exact text "0" counts as no order, and anything else goes to the query.
    if (edtNumeroOrdemCompra->Text() == QLatin1String("0")) {
        lblOrdemCompra->setText(kTodas);
        return;
    }
    bool found = false;
    {
        db::TQuery q;
        q.SetDatabaseName(data::kConnectionName);
        q.SQL().Add(QStringLiteral("SELECT NUMERO_ORDEM_COMPRA FROM KELDO_MAT.Ordem_Compra "));
        // A year of 0 or null matches every year. Year "2023" with number "15" finds order 15 of
        // 2023, and year 0 with "15" finds order 15 of any year.
        q.SQL().Add(QStringLiteral("WHERE (Ano_Ordem_Compra = "
                                   "decode(nvl(:AnoOrdem,0),0,Ano_Ordem_Compra,:AnoOrdem))"));
        q.SQL().Add(QStringLiteral("AND (Numero_Ordem_Compra = :NoOrdem)"));
        q.ParamByName(QStringLiteral("NoOrdem")).Value(Variant(edtNumeroOrdemCompra->Text()));
        q.ParamByName(QStringLiteral("AnoOrdem")).Value(Variant(edtAnoOrdemCompra->Text()));
        q.Open();
        found = !q.IsEmpty();
    }
    if (found) {
        lblOrdemCompra->clear();
        return;
    }
    // An unknown order is reported as an error, not a warning, and focus returns to the number
    // field.
    toolkit::MessageDlg(QStringLiteral("Ordem inexistente !"), toolkit::mtError, toolkit::mbOK);
    FocusControl(edtNumeroOrdemCompra);
    lblOrdemCompra->setText(kTodas);
    toolkit::Abort();
}

void TF_RelAcompanhamentoAdiantFornec::edtFornecedorKeyDown(QObject*, int& Key,
                                                            toolkit::TShiftState)
{
    // F3 clicks the button, so the keyboard runs the same lookup as the mouse.
    if (Key == toolkit::VK_F3)
        Click(SpeedButton2);
}

void TF_RelAcompanhamentoAdiantFornec::NumEdit2KeyDown(QObject*, int& Key, toolkit::TShiftState)
{
    if (Key == toolkit::VK_F3)
        Click(SpeedButton1);
}

void TF_RelAcompanhamentoAdiantFornec::edtOrdemVendaKeyDown(QObject*, int& Key,
                                                            toolkit::TShiftState)
{
    if (Key == toolkit::VK_F3)
        Click(BOrdemVenda);
}

void TF_RelAcompanhamentoAdiantFornec::edtNumeroOrdemCompraKeyDown(QObject*, int& Key,
                                                                   toolkit::TShiftState)
{
    if (Key == toolkit::VK_F3)
        Click(bOrdemCompra);
}

void TF_RelAcompanhamentoAdiantFornec::B_VisualizaClick(QObject* Sender)
{
    // The base handler runs before anything is prepared.
    TF_Print_Form5::B_VisualizaClick(Sender);
    reporting::TppReport* layout = nullptr;
    // Only PeriodRefused is caught here; every other error from preparing passes on to the caller.
    try {
        // The lists are read before the preview opens: on a large base that takes seconds, and
        // a database another program holds may keep it waiting. Meanwhile the window repaints,
        // and Esc or closing the window stops the read.
        toolkit::HourglassCursor hourglass;
        toolkit::StatementWait wait(this);
        // The filter is read from the controls once, inside the wait, and prepare returns the
        // layout that the filter chooses.
        wait.run([&] { layout = &m_report->prepare(Filter()); });
    } catch (const report::PeriodRefused& refused) {
        toolkit::MessageDlg(refused.message(), toolkit::mtWarning, toolkit::mbOK);
        toolkit::Abort();
    }
    if (Sender == B_Visualiza) {
        layout->setDeviceType(QStringLiteral("Screen"));
        // The preview's "Salvar" writes this run's output: the pages shown, or the report as a
        // workbook with its groups and totals.
        Preview(Sender, layout,
                [this](const QString& fileName, const reporting::PageList& pages,
                       const reporting::PageSetup& setup) {
                    // The run's own filter is used, not a fresh Filter(), because the controls may
                    // have changed since the preview was prepared. PDF and PNG write the pages
                    // shown, and .xlsx writes the report workbook.
                    report::writeOutput(
                        *m_report, m_report->filter(), fileName,
                        {.reportWorkbook = true, .pages = &pages, .pageSetup = &setup});
                });
    } else {
        layout->setDeviceType(QStringLiteral("Printer"));
        // Print asks for its destination through the dialog function that routePrintDialogs set on
        // this layout.
        layout->Print();
    }
}

} // namespace keldo::reportwindow
