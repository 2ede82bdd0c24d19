/*
 * The export window: a consult-style form whose search button becomes Salvar, with a format choice
 * (Excel or PDF) and a target path. It runs inside TExportacaoRelatorio::exportar_relatorio, which
 * fills Q_Registro, ppRelatorio and NumeroTotalColunas before showing it. On creation it makes a
 * hidden TF_Print_Form5 in F_Print_Form5 and releases it on destruction. Salvar hands the chosen
 * export to that window, so spreadsheet exports use the hidden window's own XLS component.
 */
#include "forms/u_relatorioexportar.h"

#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "forms/c_print_form5.h"
#include "toolkit/tapplication.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

namespace keldo::forms {

using toolkit::Bind;

// A guarded pointer: it turns null by itself when the window is destroyed, so a destroyed window
// is never reached through it.
QPointer<TF_RelatorioExportar> F_RelatorioExportar;

namespace {

constexpr int kBaseToolBarHeight = 37;

// A right-aligned caption ending just before `control`.
QLabel* captionBeside(QWidget* parent, const QString& name, const QString& text, QWidget* control)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Spans from the left edge to 6 pixels before the control. For caminho at x 75 the label is 69
    // pixels wide, right-aligned on the control's row; the buddy ties the label to that control.
    label->setGeometry(0, control->y(), control->x() - 6, control->height());
    label->setBuddy(control);
    return label;
}

} // namespace

TF_RelatorioExportar::TF_RelatorioExportar()
    : TF_Consult_Form5(QStringLiteral("F_RelatorioExportar"))
{
    SetCaption(QStringLiteral("Exportar"));
    SetClientSize(489, 168);
    B_Localiza->setText(QStringLiteral("&Salvar"));
    B_Localiza->setToolTip(QStringLiteral("Salvar"));
    B_Localiza->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    b_detalhe->hide();
    b_imprime->hide();

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    // Designed places are window coordinates; the client area starts under the tool bar.
    const int top = -kBaseToolBarHeight;
    cxComboFormaExportar = new QComboBox(client);
    cxComboFormaExportar->setObjectName(QStringLiteral("cxComboFormaExportar"));
    // Index 0 is Excel and index 1 is PDF; B_LocalizaClick chooses the export by this index.
    cxComboFormaExportar->addItems({QStringLiteral("Excel"), QStringLiteral("PDF")});
    cxComboFormaExportar->setGeometry(75, 74 + top, 219, 22);
    // Only the save dialog's default suffix is set, and it is the spreadsheet one.
    SaveDialog1.defaultSuffix = QStringLiteral("xlsx");
    caminho = new QLineEdit(client);
    caminho->setObjectName(QStringLiteral("caminho"));
    caminho->setGeometry(75, 104 + top, 331, 22);
    b_arquivo = new QToolButton(client);
    b_arquivo->setObjectName(QStringLiteral("b_arquivo"));
    b_arquivo->setGeometry(412, 103 + top, 20, 22);
    b_arquivo->setAutoRaise(true);
    b_arquivo->setFocusPolicy(Qt::NoFocus);
    b_arquivo->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    Label11 = captionBeside(client, QStringLiteral("Label11"), QStringLiteral("Caminho"), caminho);
    Label1 = captionBeside(client, QStringLiteral("Label1"), QStringLiteral("Formato"),
                           cxComboFormaExportar);
    AddClient(client);
    SetTabOrder({cxComboFormaExportar, caminho});

    OnCreate = Bind(this, &TF_RelatorioExportar::FormCreate);
    OnShow = Bind(this, &TF_RelatorioExportar::FormShow);
    OnDestroy = Bind(this, &TF_RelatorioExportar::FormDestroy);
    Events(b_arquivo).OnClick = Bind(this, &TF_RelatorioExportar::b_arquivoClick);
    Events(B_Localiza).OnClick = Bind(this, &TF_RelatorioExportar::B_LocalizaClick);
}

TF_RelatorioExportar::~TF_RelatorioExportar() = default;

void TF_RelatorioExportar::FormCreate(QObject* Sender)
{
    // Base creation runs first, then the window that performs the exports is created.
    TF_Single_Form5::FormCreate(Sender);
    // Never shown: it only runs the export operations.
    F_Print_Form5 = toolkit::Application()->CreateForm<TF_Print_Form5>();
}

void TF_RelatorioExportar::FormShow(QObject* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Each showing starts on Excel, whatever was chosen before.
    cxComboFormaExportar->setCurrentIndex(0);
}

void TF_RelatorioExportar::FormDestroy(QObject* Sender)
{
    TF_Single_Form5::FormDestroy(Sender);
    // Releases the hidden window and clears the shared pointer, pairing with FormCreate.
    if (F_Print_Form5)
        F_Print_Form5->Release();
    F_Print_Form5 = nullptr;
}

void TF_RelatorioExportar::b_arquivoClick(QObject*)
{
    // The name is taken as picked, whichever format is chosen.
    if (const std::optional<QString> file = toolkit::dialogService().saveFileName(SaveDialog1))
        caminho->setText(*file);
}

void TF_RelatorioExportar::B_LocalizaClick(QObject* Sender)
{
    // The base search handler runs first, before the path is checked.
    TF_Consult_Form5::B_LocalizaClick(Sender);
    if (caminho->text().isEmpty()) {
        toolkit::MessageDlg(QStringLiteral("Não foi informado o caminho para salvar o arquivo. "
                                           "Por favor, verifique!"),
                            toolkit::mtInformation, toolkit::mbOK);
        // Puts the focus in the empty path field so the user can fill it.
        SetActiveControl(caminho);
        return;
    }
    // Any index but 0 exports PDF with ".pdf" appended to the typed path, so "vendas" becomes
    // "vendas.pdf". Index 0 passes the path unchanged to the spreadsheet export.
    if (cxComboFormaExportar->currentIndex() != 0)
        F_Print_Form5->exportar_pdf(ppRelatorio, caminho->text() + QStringLiteral(".pdf"));
    else
        F_Print_Form5->exportar_excel2(Q_Registro, caminho->text());
}

} // namespace keldo::forms
