/*
 * Implements the report-window base: a white tool bar with view, print and exit buttons, captions
 * and hints in three languages, Enter moving between fields and grid columns, and a guard around
 * the view and print actions. FormCreate has to run after the derived window's handlers are bound,
 * because it keeps them and routes both clicks through runGuarded, which holds BotaoClicado for
 * one action at a time. Preview opens the shared preview window and releases it however the
 * preview ends. The export operations are forwarded unchanged to an owned TExportacaoRelatorio,
 * and XLS points into it.
 */
#include "forms/c_print_form5.h"

#include "forms/exportacaorelatorio.h"
#include "data/u_datamodule_library.h"
#include "preview/u_preview.h"
#include "toolkit_core/builtintexts.h"
#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "reportviewer/defaultfilename.h"
#include "reporting/pagesetup.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/tapplication.h"
#include "toolkit_data/tdbgrid.h"
#include "toolkit_core/tsilang.h"
#include "toolkit_core/tsilangdispatcher.h"

#include <QAbstractItemView>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QTextEdit>
#include <QToolButton>

namespace keldo::forms {

using data::DataModule_Library;
using preview::F_Preview;
using preview::TF_Preview;
using toolkit::Bind;

// Assigned by the export window; the destructor clears it only when it still names the window
// being destroyed, so another registered instance is left alone.
TF_Print_Form5* F_Print_Form5 = nullptr;

namespace {

constexpr int kPrintToolBarHeight = 37;

QToolButton* speedButton(QWidget* parent, const char* name, int left, const QString& caption,
                         const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setGeometry(left, 0, 65, 26);
    button->setAutoRaise(true);
    // A speed button never takes the focus: the field being edited keeps it until the guard
    // takes it off.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QFont font(QStringLiteral("MS Sans Serif"), 8);
    font.setBold(true);
    button->setFont(font);
    QPalette navy = button->palette();
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(navy);
    return button;
}

QFrame* whitePanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    return panel;
}

} // namespace

TF_Print_Form5::TF_Print_Form5(const QString& name)
    : TForm(name), m_exportacao(std::make_unique<TExportacaoRelatorio>())
{
    // Points into the owned exporter, so it stays valid as long as m_exportacao, that is, for the
    // window's lifetime.
    XLS = &m_exportacao->XLS;
    SetCaption(QStringLiteral("Relatorio"));
    SetBorderStyle(toolkit::TFormBorderStyle::bsSingle);
    SetBorderIcons(toolkit::biSystemMenu);
    SetClientSize(481, 199);
    SetPosition(toolkit::TPosition::poScreenCenter);
    SetKeyPreview(true);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    buildToolBar();
    buildTranslations();

    // The view and print buttons get the base's empty handlers here; FormCreate later wraps
    // whatever handler each holds by then.
    OnCreate = Bind(this, &TF_Print_Form5::FormCreate);
    OnShow = Bind(this, &TF_Print_Form5::FormShow);
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    Events(B_Visualiza).OnClick = Bind(this, &TF_Print_Form5::B_VisualizaClick);
    Events(B_Imprime).OnClick = Bind(this, &TF_Print_Form5::B_ImprimeClick);
    Events(B_Sair).OnClick = Bind(this, &TF_Print_Form5::B_SairClick);
}

TF_Print_Form5::~TF_Print_Form5()
{
    if (F_Print_Form5 == this)
        F_Print_Form5 = nullptr;
}

void TF_Print_Form5::buildToolBar()
{
    Panel_ToolBar = whitePanel(this, "Panel_ToolBar");
    // Geometry uses the width at construction time; resizeEvent keeps the panels as wide as the
    // window afterwards.
    Panel_ToolBar->setGeometry(0, 0, width(), kPrintToolBarHeight);
    Panel_TopToolBar = whitePanel(Panel_ToolBar, "Panel_TopToolBar");
    Panel_TopToolBar->setGeometry(0, 0, width(), 5);
    Bevel_Panel = new QFrame(Panel_ToolBar);
    Bevel_Panel->setObjectName(QStringLiteral("Bevel_Panel"));
    Bevel_Panel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    // The bevel sits at y 37 - 3 = 34, the strip's bottom three pixels.
    Bevel_Panel->setGeometry(0, kPrintToolBarHeight - 3, width(), 3);

    ToolBar1 = new QWidget(Panel_ToolBar);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setGeometry(0, 5, width(), 30);
    // The buttons are 65 pixels wide, so lefts 0, 65, 130, 195 and 260 place them edge to edge.
    B_Visualiza = speedButton(ToolBar1, "B_Visualiza", 0, QStringLiteral("&Visualiza"),
                              QStringLiteral("Exibir o relatório em vídeo"));
    B_Imprime = speedButton(ToolBar1, "B_Imprime", 65, QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"));
    B_Exportar = speedButton(ToolBar1, "B_Exportar", 130, QStringLiteral("E&xportar"),
                             QStringLiteral("Exportar"));
    B_Envia = speedButton(ToolBar1, "B_Envia", 195, QStringLiteral("&Envia"),
                          QStringLiteral("Enviar E-mail"));
    B_Sair = speedButton(ToolBar1, "B_Sair", 260, QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a janela"));
    B_Exportar->hide();
    B_Envia->hide();
    // The hidden buttons keep their places, so the exit button stands after two gaps.
    ToolButton1 = new QFrame(ToolBar1);
    ToolButton1->setObjectName(QStringLiteral("ToolButton1"));
    ToolButton1->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    // The divider follows the exit button: 260 + 65 = 325.
    ToolButton1->setGeometry(325, 0, 8, 26);
}

void TF_Print_Form5::buildTranslations()
{
    siLang_F_Print_Form5 = new toolkit::TsiLang(this, QStringLiteral("siLang_F_Print_Form5"));
    toolkit::TsiLang& t = *siLang_F_Print_Form5;
    // Each list gives Portuguese, Spanish and English in that order; the empty name addresses the
    // window's own caption.
    t.AddCaption(QString(), {QStringLiteral("Relatorio"), QStringLiteral("Reporte"),
                             QStringLiteral("Report")});
    t.AddCaption(QStringLiteral("B_Visualiza"),
                 {QStringLiteral("&Visualiza"), QStringLiteral("&Ver"), QStringLiteral("&View")});
    t.AddCaption(
        QStringLiteral("B_Imprime"),
        {QStringLiteral("&Imprime"), QStringLiteral("&Imprime"), QStringLiteral("&Print")});
    t.AddCaption(QStringLiteral("B_Envia"),
                 {QStringLiteral("&Envia"), QStringLiteral("&Envia"), QStringLiteral("&Send")});
    t.AddCaption(QStringLiteral("B_Sair"),
                 {QStringLiteral("&Sair"), QStringLiteral("&Salir"), QStringLiteral("E&xit")});
    t.AddHint(QStringLiteral("B_Visualiza"), {QStringLiteral("Exibir o relatório em vídeo"),
                                              QStringLiteral("Vea el informe en video"),
                                              QStringLiteral("View the report on video")});
    t.AddHint(QStringLiteral("B_Imprime"),
              {QStringLiteral("Imprimir o relatório"), QStringLiteral("Imprimir el informe"),
               QStringLiteral("Print the report")});
    t.AddHint(QStringLiteral("B_Envia"),
              {QStringLiteral("Enviar E-mail"), QStringLiteral("Enviar correo"),
               QStringLiteral("Send E-mail")});
    t.AddHint(QStringLiteral("B_Sair"),
              {QStringLiteral("Fechar a janela"), QStringLiteral("Cierre la ventana"),
               QStringLiteral("Close the window")});

    namespace B = toolkit::BuiltIn;
    // Each entry keys a built-in dialog text by the toolkit's name and gives it in the same
    // three-language order as the captions.
    const struct
    {
        const char* key;
        const char* pt;
        const char* es;
        const char* en;
    } builtIns[] = {
        {B::Warning, "Warning", "Advertencia", "Warning"},
        {B::Error, "Error", "Error", "Error"},
        {B::Information, "Information", "Información", "Information"},
        {B::Confirm, "Confirm", "Confirmar", "Confirm"},
        {B::Yes, "&Yes", "&Sí", "&Yes"},
        {B::No, "&No", "&No", "&No"},
        {B::OK, "OK", "OK", "OK"},
        {B::Cancel, "Cancel", "Cancelar", "Cancel"},
        {B::AbortText, "&Abort", "&Abortar", "&Abort"},
        {B::Retry, "&Retry", "&Reintente", "&Retry"},
        {B::Ignore, "&Ignore", "&Pasar por alto", "&Ignore"},
        {B::All, "&All", "&Todo", "&All"},
        {B::NoToAll, "N&o to All", "N&o a todo", "N&o to All"},
        {B::YesToAll, "Yes to &All", "Sí &a todo", "Yes to &All"},
        {B::Help, "&Help", "&Ayudar", "&Help"},
    };
    // The texts contain accented characters such as "Sí", so they are read as UTF-8.
    for (const auto& b : builtIns)
        t.AddBuiltIn(QString::fromLatin1(b.key),
                     {QString::fromUtf8(b.pt), QString::fromUtf8(b.es), QString::fromUtf8(b.en)});
    // The translator is attached to the main dispatcher only when the data module exists;
    // otherwise it stays unattached.
    if (DataModule_Library)
        t.SetDispatcher(DataModule_Library->siLangDispatcher_Main);
}

void TF_Print_Form5::resizeEvent(QResizeEvent* event)
{
    // The base handling runs first, then only the widths change; the heights stay at their
    // designed values.
    TForm::resizeEvent(event);
    // The tool bar panels are top-aligned: they follow the window's width.
    Panel_ToolBar->resize(width(), kPrintToolBarHeight);
    Panel_TopToolBar->resize(width(), 5);
    Bevel_Panel->resize(width(), 3);
    ToolBar1->resize(width(), 30);
}

void TF_Print_Form5::FormCreate(QObject*)
{
    // Handles pending events before the handlers are taken over; skipped when no application
    // object exists.
    if (toolkit::TApplication* app = toolkit::Application())
        app->ProcessMessages();
    // The handlers are read before they are replaced. Swapping these steps would keep the guard
    // wrappers themselves instead of the derived window's handlers.
    EventoVisualizaFilho = Events(B_Visualiza).OnClick;
    EventoImprimeFilho = Events(B_Imprime).OnClick;
    Events(B_Visualiza).OnClick = Bind(this, &TF_Print_Form5::ExecutaVisualizaFilho);
    Events(B_Imprime).OnClick = Bind(this, &TF_Print_Form5::ExecutaImprimeFilho);
    // Creation starts with no action running.
    BotaoClicado = false;
}

void TF_Print_Form5::FormShow(QObject*) {}

void TF_Print_Form5::FormKeyPress(QObject*, QChar& Key)
{
    // Only Enter (character 13) is handled; every other key passes through untouched.
    if (Key != QChar(13))
        return;
    QWidget* active = ActiveControl();
    if (auto* dbGrid = qobject_cast<toolkit::TDBGrid*>(active)) {
        // Enter walks the grid's columns and wraps to the first; the grid still gets the key.
        const int column = dbGrid->SelectedIndex();
        // With 4 visible columns, index 2 moves to 3 and index 3 wraps back to 0.
        dbGrid->SetSelectedIndex(column < dbGrid->VisibleColumnCount() - 1 ? column + 1 : 0);
        return;
    }
    if (auto* grid = qobject_cast<QAbstractItemView*>(active)) {
        // Any other table of the window behaves like the data grid.
        if (!grid->model())
            return;
        const QModelIndex current = grid->currentIndex();
        const int columns = grid->model()->columnCount();
        const int next = current.column() < columns - 1 ? current.column() + 1 : 0;
        // An invalid current index has row -1 and column -1: qMax puts it on row 0, and column -1
        // becomes column 0.
        grid->setCurrentIndex(grid->model()->index(qMax(current.row(), 0), next));
        return;
    }
    // Multi-line editors keep Enter for new lines.
    if (qobject_cast<QPlainTextEdit*>(active) || qobject_cast<QTextEdit*>(active))
        return;
    // Swallowed, so that an edit that refuses Enter (the numeric edit) does not beep.
    Key = QChar();
    // The cleared key keeps the control from seeing Enter, and then the focus moves on to the next
    // field.
    SelectNext(true);
}

void TF_Print_Form5::B_VisualizaClick(QObject*) {}

void TF_Print_Form5::B_ImprimeClick(QObject*) {}

void TF_Print_Form5::B_SairClick(QObject*)
{
    Close();
}

// Closes the window the same way B_SairClick does.
void TF_Print_Form5::ToolButton6Click(QObject*)
{
    Close();
}

void TF_Print_Form5::B_ConfiguraClick(QObject*)
{
    // The printer chosen here is not handed to any report; "Arquivo PDF" is offered as in the
    // report's own print dialog.
    QPrinter printer;
    // Page-range selection is offered. The PDF name is built by reportviewer::defaultFileName from
    // a page setup that carries only the caption as document name. The dialog's answer is ignored.
    toolkit::PrintDialogRequest request;
    request.pageRange = true;
    reporting::PageSetup named;
    named.documentName = Caption();
    request.pdfFileName = reportviewer::defaultFileName(named, QStringLiteral("pdf"));
    (void)toolkit::dialogService().printDialog(printer, request);
}

void TF_Print_Form5::ExecutaVisualizaFilho(QObject* Sender)
{
    runGuarded(EventoVisualizaFilho, Sender);
}

void TF_Print_Form5::ExecutaImprimeFilho(QObject* Sender)
{
    runGuarded(EventoImprimeFilho, Sender);
}

void TF_Print_Form5::runGuarded(const toolkit::TNotifyEvent& handler, QObject* Sender)
{
    // Takes the focus off the field being edited so its exit check runs; a failing check
    // raises here, before the guard is taken.
    SetActiveControl(nullptr);
    // A second guarded click while an action runs ends here. The Abort is raised before Reset
    // exists, so the running action's flag stays set.
    if (BotaoClicado)
        toolkit::Abort();
    BotaoClicado = true;
    // Clears BotaoClicado when runGuarded leaves, whether the handler returns or throws.
    struct Reset
    {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{BotaoClicado};
    // An empty handler still takes the focus and the guard, but runs nothing.
    if (handler)
        handler(Sender);
}

void TF_Print_Form5::Preview(QObject*, TppReport* Report, SaveRunFunction saveRun)
{
    toolkit::TApplication* app = toolkit::Application();
    // Raises before any preview window exists, so there is nothing to release.
    if (!app)
        throw toolkit::EInvalidOperation(QStringLiteral("Preview needs the application object."));
    F_Preview = app->CreateForm<TF_Preview>();
    // Releases the preview window on every exit, including when Execute raises. F_Preview is
    // cleared first, so it no longer names the released window.
    struct ReleaseLater
    {
        ~ReleaseLater()
        {
            if (TF_Preview* shown = F_Preview) {
                F_Preview = nullptr;
                shown->Release();
            }
        }
    } release;
    // Moved in; an empty function is passed on as it is.
    F_Preview->SaveRun = std::move(saveRun);
    F_Preview->Execute(Report);
}

} // namespace keldo::forms

namespace keldo::forms {

// Each export operation forwards unchanged to the owned exporter, so its prompts and error
// behaviour are those of TExportacaoRelatorio.
void TF_Print_Form5::exportar_relatorio(db::TQuery* Q_Registro, TppReport* ppRelatorio,
                                        int NumeroTotalColunas)
{
    m_exportacao->exportar_relatorio(Q_Registro, ppRelatorio, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_excel2(db::TQuery* Q_Registro, const QString& caminho)
{
    m_exportacao->exportar_excel2(Q_Registro, caminho);
}

void TF_Print_Form5::exportar_excel(db::TQuery* Q_Registro, const QString& caminho,
                                    int NumeroTotalColunas)
{
    m_exportacao->exportar_excel(Q_Registro, caminho, NumeroTotalColunas);
}

void TF_Print_Form5::exportar_pdf(TppReport* ppRelatorio, const QString& caminho)
{
    m_exportacao->exportar_pdf(ppRelatorio, caminho);
}

void TF_Print_Form5::AbrirPlanilha(const QString& fileName)
{
    m_exportacao->AbrirPlanilha(fileName);
}

} // namespace keldo::forms
