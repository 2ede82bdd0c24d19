/*
 * Builds and runs the report preview window. It has a tool bar with close, print, paging, zoom,
 * save and find groups, the report viewer in the middle and a one-line status label, plus a popup
 * menu that repeats those commands with shortcuts. Execute attaches a print-dialog hook to the
 * report, hands the report to the viewer and shows the window modally. Pages are generated from
 * the page field's OnEnter handler, once per showing, tracked by Executed, which FormShow clears.
 * Viewer signals keep the page field and status label current. Saving waits for generation through
 * whenGenerated before SaveTo chooses the page writer, the SaveRun callback or a spreadsheet
 * export of the main query's rows.
 */
#include "preview/u_preview.h"

#include "dialogs/tnumedit.h"
#include "toolkit_core/exceptions.h"
#include "reportviewer/defaultfilename.h"
#include "reporting/reportfiles.h"
#include "exporting/planilharelatorio.h"
#include "querypipeline/querypipeline.h"
#include "db/tquery.h"
#include "format/formatting.h"
#include "reporting/report.h"
#include "reporting/reporterror.h"
#include "reportviewer/viewer.h"
#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/dispatch.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace keldo::preview {

// Declared null here, and nothing in this file sets it; Execute works on whichever instance it is
// called on.
TF_Preview* F_Preview = nullptr;

using reportviewer::Viewer;
using toolkit::Bind;

namespace {

// The zoom list, in the order its texts are compared; a percentage of 0 stands for the two
// fitted settings.
struct ZoomItem
{
    // Shown in the zoom list and compared with the list's current text, so this string is both the
    // label and the lookup key.
    const char* text;
    Viewer::ZoomSetting setting;
    // A value of 0 makes AdrockComboBox1Change apply setting through setZoomSetting; any other
    // value goes to setZoomPercentage, so the 75% entry sets 75.
    int percent;
};
// Array order is the list order, so index 0, which FormShow selects, is page width; Tamanho Normal
// and 100% both give 100 but stay separate entries through their texts.
constexpr ZoomItem kZoomItems[] = {
    {"Largura da Página", Viewer::ZoomSetting::PageWidth, 0},
    {"Página Inteira", Viewer::ZoomSetting::WholePage, 0},
    {"Tamanho Normal", Viewer::ZoomSetting::Percentage, 100},
    {"10%", Viewer::ZoomSetting::Percentage, 10},
    {"25%", Viewer::ZoomSetting::Percentage, 25},
    {"50%", Viewer::ZoomSetting::Percentage, 50},
    {"75%", Viewer::ZoomSetting::Percentage, 75},
    {"100%", Viewer::ZoomSetting::Percentage, 100},
    {"150%", Viewer::ZoomSetting::Percentage, 150},
};

// Makes a flat, fixed-size tool button owned by parent. An empty caption gives an icon-only
// button, as on the 25x25 paging and find buttons; a caption puts text under the icon, as on the
// 65x50 tool-bar buttons.
QToolButton* speedButton(QWidget* parent, const char* name, const QString& caption,
                         const QString& hint, const QIcon& picture, QSize size)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setIcon(picture);
    button->setFixedSize(size);
    button->setAutoRaise(true);
    // A speed button never takes the focus, so the page field keeps it.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                 : Qt::ToolButtonTextUnderIcon);
    return button;
}

// Icon from the parent widget's current style, used either directly or as the fallback for a theme
// icon.
QIcon standardPicture(const QWidget* parent, QStyle::StandardPixmap pixmap)
{
    return parent->style()->standardIcon(pixmap);
}

// Sunken frame that holds one titled group: paging, zoom or find.
QFrame* loweredPanel(QWidget* parent, const char* name)
{
    auto* panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    panel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    return panel;
}

// Centred caption placed at the top of each group panel.
QLabel* groupTitle(QWidget* parent, const char* name, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

// The window is a zero-margin column of tool bar, viewer and status strip; the menu and handlers
// come last because bindHandlers reaches widgets and actions that the build steps create.
TF_Preview::TF_Preview() : TForm(QStringLiteral("F_Preview"))
{
    SetCaption(QStringLiteral("Visualização"));
    SetClientSize(979, 692);
    SetPosition(toolkit::TPosition::poScreenCenter);
    SetWindowState(toolkit::TWindowState::wsMaximized);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);
    buildViewer();
    // Stretch 1 gives the viewer all the height left over by the fixed-height tool bar and status
    // strip.
    layout->addWidget(ppViewer1, 1);

    // Fixed 15-pixel status strip whose bold label shows the viewer's status text.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(15);
    auto* statusLayout = new QHBoxLayout(Panel1);
    statusLayout->setContentsMargins(2, 0, 2, 0);
    L_Status = new QLabel(QStringLiteral("..."), Panel1);
    L_Status->setObjectName(QStringLiteral("L_Status"));
    QFont bold = L_Status->font();
    bold.setBold(true);
    L_Status->setFont(bold);
    QPalette black = L_Status->palette();
    black.setColor(QPalette::WindowText, Qt::black);
    L_Status->setPalette(black);
    statusLayout->addWidget(L_Status);
    layout->addWidget(Panel1);

    buildPopupMenu();
    // Only the page field, zoom list and find field take part, since every speed button has no
    // focus.
    SetTabOrder({NumEdit1, AdrockComboBox1, edtLocalizar});
    bindHandlers();
}

TF_Preview::~TF_Preview() = default;

// Widgets appear left to right in the order of the addWidget calls below; the save button and find
// group are added after Panel4.
void TF_Preview::buildToolBar()
{
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setFixedHeight(55);
    ToolBar1->setMovable(false);
    ToolBar1->setFloatable(false);
    ToolBar1->setIconSize(QSize(24, 24));
    // The bottom edge line of the tool bar.
    ToolBar1->setStyleSheet(QStringLiteral("QToolBar#ToolBar1 { border: none; "
                                           "border-bottom: 1px solid palette(mid); }"));

    // Size shared by the close, print and save buttons.
    const QSize big(65, 50);
    B_Sair =
        speedButton(ToolBar1, "B_Sair", QStringLiteral("&Sair"), QStringLiteral("Fechar a janela"),
                    standardPicture(this, QStyle::SP_DialogCloseButton), big);
    B_Imprime = speedButton(ToolBar1, "B_Imprime", QStringLiteral("&Imprime"),
                            QStringLiteral("Imprimir o relatório"),
                            QIcon::fromTheme(QStringLiteral("document-print"),
                                             standardPicture(this, QStyle::SP_DialogSaveButton)),
                            big);
    // A sunken vertical line, kept in ToolButton7, placed between the print button and the paging
    // and zoom groups.
    auto* divider = new QFrame(ToolBar1);
    divider->setObjectName(QStringLiteral("ToolButton7"));
    divider->setFrameStyle(QFrame::VLine | QFrame::Sunken);
    divider->setFixedSize(8, 50);
    ToolButton7 = divider;

    // Panel4 holds paging and zoom side by side and keeps a fixed size so the tool bar does not
    // stretch them.
    Panel4 = new QFrame(ToolBar1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* groups = new QHBoxLayout(Panel4);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(4);
    groups->addWidget(buildPagingGroup());
    groups->addWidget(buildZoomGroup());
    Panel4->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    ToolBar1->addWidget(B_Sair);
    ToolBar1->addWidget(B_Imprime);
    ToolBar1->addWidget(ToolButton7);
    ToolBar1->addWidget(Panel4);

    // The additions come after the window's own controls.
    B_Salvar = speedButton(ToolBar1, "B_Salvar", QStringLiteral("Sal&var"),
                           QStringLiteral("Salvar o relatório em arquivo (PDF, PNG, planilha)"),
                           QIcon::fromTheme(QStringLiteral("document-save"),
                                            standardPicture(this, QStyle::SP_DialogSaveButton)),
                           big);
    ToolBar1->addWidget(B_Salvar);
    ToolBar1->addWidget(buildFindGroup());
}

// Builds the find field with the previous and next buttons under a title; this panel is parented
// to the tool bar directly, not to Panel4.
QFrame* TF_Preview::buildFindGroup()
{
    Panel5 = loweredPanel(ToolBar1, "Panel5");
    auto* column = new QVBoxLayout(Panel5);
    column->setContentsMargins(3, 1, 3, 2);
    column->setSpacing(1);
    Label4 = groupTitle(Panel5, "Label4", QStringLiteral("Localizar"));
    column->addWidget(Label4);
    edtLocalizar = new QLineEdit(Panel5);
    edtLocalizar->setObjectName(QStringLiteral("edtLocalizar"));
    edtLocalizar->setToolTip(QStringLiteral("Localizar texto (Ctrl+F; F3 próximo, Shift+F3 "
                                            "anterior)"));
    edtLocalizar->setPlaceholderText(QStringLiteral("Localizar..."));
    edtLocalizar->setClearButtonEnabled(true);
    edtLocalizar->setFixedSize(160, 25);
    const QSize small(25, 25);
    SpeedButton7 = speedButton(Panel5, "SpeedButton7", QString(),
                               QStringLiteral("Ocorrência anterior (Shift+F3)"),
                               standardPicture(this, QStyle::SP_ArrowUp), small);
    SpeedButton8 =
        speedButton(Panel5, "SpeedButton8", QString(), QStringLiteral("Próxima ocorrência (F3)"),
                    standardPicture(this, QStyle::SP_ArrowDown), small);
    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    row->addWidget(edtLocalizar);
    row->addWidget(SpeedButton7);
    row->addWidget(SpeedButton8);
    column->addLayout(row);
    Panel5->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return Panel5;
}

// Builds one row under the Paginação title: first and previous page buttons, the page field, then
// next and last page buttons.
QFrame* TF_Preview::buildPagingGroup()
{
    Panel2 = loweredPanel(Panel4, "Panel2");
    auto* column = new QVBoxLayout(Panel2);
    column->setContentsMargins(3, 1, 3, 2);
    column->setSpacing(1);
    Label2 = groupTitle(Panel2, "Label2", QStringLiteral("Paginação"));
    column->addWidget(Label2);

    const QSize small(25, 25);
    SpeedButton3 = speedButton(Panel2, "SpeedButton3", QString(), QStringLiteral("Primeira página"),
                               standardPicture(this, QStyle::SP_MediaSkipBackward), small);
    SpeedButton4 = speedButton(Panel2, "SpeedButton4", QString(), QStringLiteral("Página anterior"),
                               standardPicture(this, QStyle::SP_MediaSeekBackward), small);
    NumEdit1 = new dialogs::TNumEdit(Panel2, QStringLiteral("NumEdit1"));
    NumEdit1->setToolTip(QStringLiteral("Ir para a página ..."));
    NumEdit1->SetAlignment(dialogs::taCenter);
    // Whole page numbers only; NumEdit1Exit still converts the stored floating value back to an
    // integer.
    NumEdit1->SetDecimals(0);
    NumEdit1->SetShowSeparator(true);
    NumEdit1->SetValue(1);
    QFont pageFont = NumEdit1->font();
    pageFont.setBold(true);
    pageFont.setPointSize(10);
    NumEdit1->setFont(pageFont);
    NumEdit1->setFixedSize(64, 25);
    SpeedButton5 = speedButton(Panel2, "SpeedButton5", QString(), QStringLiteral("Próxima página"),
                               standardPicture(this, QStyle::SP_MediaSeekForward), small);
    SpeedButton6 = speedButton(Panel2, "SpeedButton6", QString(), QStringLiteral("Última página"),
                               standardPicture(this, QStyle::SP_MediaSkipForward), small);

    auto* row = new QHBoxLayout;
    row->setSpacing(1);
    for (QWidget* w : {static_cast<QWidget*>(SpeedButton3), static_cast<QWidget*>(SpeedButton4),
                       static_cast<QWidget*>(NumEdit1), static_cast<QWidget*>(SpeedButton5),
                       static_cast<QWidget*>(SpeedButton6)})
        row->addWidget(w);
    column->addLayout(row);
    return Panel2;
}

// Fills the zoom list with the kZoomItems texts in array order.
QFrame* TF_Preview::buildZoomGroup()
{
    Panel3 = loweredPanel(Panel4, "Panel3");
    auto* column = new QVBoxLayout(Panel3);
    column->setContentsMargins(3, 1, 3, 2);
    column->setSpacing(1);
    Label3 = groupTitle(Panel3, "Label3", QStringLiteral("Zoom"));
    column->addWidget(Label3);
    AdrockComboBox1 = new QComboBox(Panel3);
    AdrockComboBox1->setObjectName(QStringLiteral("AdrockComboBox1"));
    AdrockComboBox1->setToolTip(QStringLiteral("Zoom"));
    // Not editable, so the current text comes from kZoomItems, which is what AdrockComboBox1Change
    // matches against.
    AdrockComboBox1->setEditable(false);
    for (const ZoomItem& item : kZoomItems)
        AdrockComboBox1->addItem(QString::fromUtf8(item.text));
    AdrockComboBox1->setMinimumWidth(130);
    AdrockComboBox1->setFixedHeight(25);
    column->addWidget(AdrockComboBox1);
    return Panel3;
}

void TF_Preview::buildViewer()
{
    ppViewer1 = new TppViewer(this);
    ppViewer1->setObjectName(QStringLiteral("ppViewer1"));
    // Colours come from the window palette: dark behind the pages and base for the pages
    // themselves.
    ppViewer1->setBackgroundColor(palette().color(QPalette::Dark));
    ppViewer1->setPageColor(palette().color(QPalette::Base));
    ppViewer1->setDeadSpace(30);
    // The percentage first: setting it selects the percentage zoom, the design setting is
    // page width.
    ppViewer1->setZoomPercentage(100);
    ppViewer1->setZoomSetting(Viewer::ZoomSetting::PageWidth);
    // Closed while the pages are being made: the run stops instead of finishing unseen.
    ppViewer1->setStopCondition([this] { return ModalResult() != toolkit::mrNone; });
}

void TF_Preview::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a named action with one shortcut to PopupMenu1; separators get names too.
    auto item = [this](const char* name, const QString& caption, const QKeySequence& shortcut) {
        QAction* action = PopupMenu1->addAction(caption);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(shortcut);
        return action;
    };
    auto separator = [this](const char* name) {
        QAction* action = PopupMenu1->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    Imprime1 = item("Imprime1", QStringLiteral("Imprime"), QKeySequence(Qt::CTRL | Qt::Key_P));
    N1 = separator("N1");
    Irparapgina1 = item("Irparapgina1", QStringLiteral("Ir para página ..."),
                        QKeySequence(Qt::CTRL | Qt::Key_G));
    Zoom1 = item("Zoom1", QStringLiteral("Zoom"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    N3 = separator("N3");
    // Escape closes the window through Sair1Click, which clicks B_Sair.
    Sair1 = item("Sair1", QStringLiteral("Sair"), QKeySequence(Qt::Key_Escape));
    // The additions, after the menu's own entries.
    N4 = separator("N4");
    Localizar1 =
        item("Localizar1", QStringLiteral("Localizar ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    LocalizarProximo1 =
        item("LocalizarProximo1", QStringLiteral("Localizar próxima"), QKeySequence(Qt::Key_F3));
    LocalizarAnterior1 = item("LocalizarAnterior1", QStringLiteral("Localizar anterior"),
                              QKeySequence(Qt::SHIFT | Qt::Key_F3));
    Salvar1 = item("Salvar1", QStringLiteral("Salvar ..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    AumentarZoom1 = item("AumentarZoom1", QStringLiteral("Aumentar zoom"),
                         QKeySequence(Qt::CTRL | Qt::Key_Plus));
    // Ctrl+= is where the plus sits on keyboards that need Shift for it.
    AumentarZoom1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    DiminuirZoom1 = item("DiminuirZoom1", QStringLiteral("Diminuir zoom"),
                         QKeySequence(Qt::CTRL | Qt::Key_Minus));
    SetPopupMenu(PopupMenu1);
}

// Must run after every build step, since each line reaches a widget or action created there.
void TF_Preview::bindHandlers()
{
    OnShow = Bind(this, &TF_Preview::FormShow);
    Events(NumEdit1).OnEnter = Bind(this, &TF_Preview::NumEdit1Enter);
    Events(NumEdit1).OnExit = Bind(this, &TF_Preview::NumEdit1Exit);
    // A lambda rather than Bind, forwarding the sender, the key by reference and the shift state
    // to NumEdit1KeyDown.
    Events(NumEdit1).OnKeyDown = [this](QObject* sender, int& key, toolkit::TShiftState shift) {
        NumEdit1KeyDown(sender, key, shift);
    };
    Events(SpeedButton3).OnClick = Bind(this, &TF_Preview::SpeedButton3Click);
    Events(SpeedButton4).OnClick = Bind(this, &TF_Preview::SpeedButton4Click);
    Events(SpeedButton5).OnClick = Bind(this, &TF_Preview::SpeedButton5Click);
    Events(SpeedButton6).OnClick = Bind(this, &TF_Preview::SpeedButton6Click);
    Events(AdrockComboBox1).OnChange = Bind(this, &TF_Preview::AdrockComboBox1Change);
    Events(B_Imprime).OnClick = Bind(this, &TF_Preview::B_ImprimeClick);
    Events(B_Sair).OnClick = Bind(this, &TF_Preview::B_SairClick);
    Events(Imprime1).OnClick = Bind(this, &TF_Preview::Imprime1Click);
    Events(Sair1).OnClick = Bind(this, &TF_Preview::Sair1Click);
    Events(Irparapgina1).OnClick = Bind(this, &TF_Preview::Irparapgina1Click);
    Events(Zoom1).OnClick = Bind(this, &TF_Preview::Zoom1Click);
    Events(B_Salvar).OnClick = Bind(this, &TF_Preview::B_SalvarClick);
    // The menu entry and the tool-bar button share B_SalvarClick; the find arrows below likewise
    // share the menu's find handlers.
    Events(Salvar1).OnClick = Bind(this, &TF_Preview::B_SalvarClick);
    Events(Localizar1).OnClick = Bind(this, &TF_Preview::Localizar1Click);
    Events(LocalizarProximo1).OnClick = Bind(this, &TF_Preview::LocalizarProximo1Click);
    Events(LocalizarAnterior1).OnClick = Bind(this, &TF_Preview::LocalizarAnterior1Click);
    Events(SpeedButton8).OnClick = Bind(this, &TF_Preview::LocalizarProximo1Click);
    Events(SpeedButton7).OnClick = Bind(this, &TF_Preview::LocalizarAnterior1Click);
    Events(AumentarZoom1).OnClick = Bind(this, &TF_Preview::AumentarZoom1Click);
    Events(DiminuirZoom1).OnClick = Bind(this, &TF_Preview::DiminuirZoom1Click);
    // Typing looks the text up from the page shown; Enter goes on to the next match.
    connect(
        edtLocalizar, &QLineEdit::textEdited, this,
        toolkit::guarded(edtLocalizar, [this](const QString& text) { ppViewer1->findText(text); }));
    connect(edtLocalizar, &QLineEdit::returnPressed, this,
            toolkit::guarded(edtLocalizar, [this] { find(true); }));
    // The viewer's notifications run through the dispatch point like every other handler.
    connect(ppViewer1, &Viewer::pageChanged, this,
            toolkit::guarded(ppViewer1, [this] { ppViewer1PageChange(ppViewer1); }));
    connect(ppViewer1, &Viewer::statusChanged, this,
            toolkit::guarded(ppViewer1, [this] { ppViewer1StatusChange(ppViewer1); }));
}

void TF_Preview::routePrintDialog(TppReport* report)
{
    // The report's print dialog goes through the module's dialog service, offering the pages
    // the viewer holds as the range and a PDF file named after the report's title.
    QPointer<TppViewer> viewer(ppViewer1);
    report->setPrintDialogFunction([viewer, report](QPrinter& printer) {
        toolkit::PrintDialogRequest request;
        request.pageRange = true;
        request.minPage = 1;
        // For example, after 12 pages are generated the range is 1 to 12; with no pages yet, or no
        // viewer, the upper bound is 9999.
        request.maxPage = viewer && viewer->pageCount() > 0 ? viewer->pageCount() : 9999;
        const reporting::PageSetup& setup =
            viewer && viewer->pageCount() > 0 ? viewer->pageSetup() : report->pageSetup();
        request.pdfFileName = reportviewer::defaultFileName(setup, QStringLiteral("pdf"));
        return toolkit::ChoosePrintDestination(printer, request);
    });
}

// A null report skips the print hook but is still handed to the viewer before the window is shown
// modally.
void TF_Preview::Execute(TppReport* Report)
{
    if (Report)
        routePrintDialog(Report);
    ppViewer1->setReport(Report);
    ShowModal();
}

void TF_Preview::FormShow(QObject*)
{
    // Cleared on each showing so that the next entry into the page field generates the pages
    // again.
    Executed = false;
    // Selecting it from code does not run the zoom handler.
    AdrockComboBox1->setCurrentIndex(0);
}

// Runs when the page field gains focus; Executed is set only when generate succeeds, so a failed
// or stopped run is retried on the next entry.
void TF_Preview::NumEdit1Enter(QObject*)
{
    if (Executed)
        return;
    // The pages are made here; the viewer shows the first ones and answers the user while the
    // rest are made, and stops if the window is closed meanwhile.
    if (ppViewer1->generate())
        Executed = true;
}

void TF_Preview::NumEdit1Exit(QObject*)
{
    // The field's floating value goes through text to a 64-bit integer so the clamp below can work
    // on it; for example, 3 becomes '3' and then 3.
    const qint64 page = format::StrToInt(format::FloatToStr(NumEdit1->Value()));
    // Beyond the integer range the viewer's nearest page is the last (or the first).
    ppViewer1->gotoPage(int(std::clamp<qint64>(page, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max())));
}

// Lets the page field drive the viewer's scroll bars, so the arrow keys, Page Up/Down and Home/End
// scroll the page without moving the focus; Return commits the typed page.
void TF_Preview::NumEdit1KeyDown(QObject* Sender, int& Key, toolkit::TShiftState Shift)
{
    QScrollBar* v = ppViewer1->scrollBox()->verticalScrollBar();
    QScrollBar* h = ppViewer1->scrollBox()->horizontalScrollBar();
    // The platform's range is the whole content; the bottom leaves one client height of it.
    auto bottom = [this, v] {
        // Example: a maximum of 780, a page step of 400 and a 400-pixel viewport give 780; with a
        // 420-pixel viewport the result is 760.
        return v->maximum() + v->pageStep() - ppViewer1->scrollBox()->viewport()->height();
    };
    // Exact match, so Ctrl+Shift+Home scrolls to the top instead of going to the first page.
    const bool ctrlOnly = Shift == toolkit::TShiftState(toolkit::ssCtrl);
    switch (Key) {
    case toolkit::VK_RETURN:
        NumEdit1Exit(Sender);
        break;
    case toolkit::VK_DOWN:
        v->setValue(v->value() + v->singleStep());
        break;
    case toolkit::VK_UP:
        v->setValue(v->value() - v->singleStep());
        break;
    case toolkit::VK_RIGHT:
        h->setValue(h->value() + h->singleStep());
        break;
    case toolkit::VK_LEFT:
        h->setValue(h->value() - h->singleStep());
        break;
    case toolkit::VK_NEXT:
        // Only at the exact bottom does Page Down turn to the next page and show its top; anywhere
        // else it scrolls ten steps.
        if (v->value() == bottom()) {
            ppViewer1->nextPage();
            v->setValue(0);
        } else {
            v->setValue(v->value() + 10 * v->singleStep());
        }
        break;
    case toolkit::VK_PRIOR:
        // Mirror case: at the top, Page Up turns to the previous page and shows its bottom.
        if (v->value() == 0) {
            ppViewer1->priorPage();
            v->setValue(bottom());
        } else {
            v->setValue(v->value() - 10 * v->singleStep());
        }
        break;
    case toolkit::VK_HOME:
        if (ctrlOnly)
            ppViewer1->firstPage();
        else
            v->setValue(0);
        break;
    case toolkit::VK_END:
        if (ctrlOnly)
            ppViewer1->lastPage();
        else
            v->setValue(bottom());
        break;
    default:
        break;
    }
}

void TF_Preview::SpeedButton3Click(QObject*)
{
    ppViewer1->firstPage();
}

void TF_Preview::SpeedButton4Click(QObject*)
{
    ppViewer1->priorPage();
}

void TF_Preview::SpeedButton5Click(QObject*)
{
    ppViewer1->nextPage();
}

void TF_Preview::SpeedButton6Click(QObject*)
{
    ppViewer1->lastPage();
}

// Applies the first entry whose text matches; a text with no match leaves the zoom as it was, and
// focus goes back to the page field in either case.
void TF_Preview::AdrockComboBox1Change(QObject*)
{
    const QString text = AdrockComboBox1->currentText();
    for (const ZoomItem& item : kZoomItems) {
        if (text != QString::fromUtf8(item.text))
            continue;
        if (item.percent == 0)
            ppViewer1->setZoomSetting(item.setting);
        else
            ppViewer1->setZoomPercentage(item.percent);
        break;
    }
    FocusControl(NumEdit1);
}

// Keeps the page field on the viewer's absolute page number after every page change.
void TF_Preview::ppViewer1PageChange(QObject*)
{
    NumEdit1->SetValue(ppViewer1->absolutePageNo());
}

// Copies the viewer's status text into the status strip.
void TF_Preview::ppViewer1StatusChange(QObject*)
{
    L_Status->setText(ppViewer1->status());
}

void TF_Preview::B_ImprimeClick(QObject*)
{
    ppViewer1->print();
}

void TF_Preview::B_SairClick(QObject*)
{
    Close();
}

// Goes through the print button instead of calling the viewer here; Sair1Click does the same with
// the close button.
void TF_Preview::Imprime1Click(QObject*)
{
    Click(B_Imprime);
}

void TF_Preview::Sair1Click(QObject*)
{
    Click(B_Sair);
}

void TF_Preview::Irparapgina1Click(QObject*)
{
    FocusControl(NumEdit1);
}

void TF_Preview::Zoom1Click(QObject*)
{
    FocusControl(AdrockComboBox1);
}

// Same action as B_ImprimeClick.
void TF_Preview::SpeedButton1Click(QObject*)
{
    ppViewer1->print();
}

void TF_Preview::SpeedButton2Click(QObject*)
{
    Close();
}

void TF_Preview::Localizar1Click(QObject*)
{
    edtLocalizar->setFocus(Qt::ShortcutFocusReason);
    // Selecting the text lets a new search replace the old one as soon as the user types.
    edtLocalizar->selectAll();
}

// Typing already calls findText, so searchText matches the field afterwards; Enter or F3 then
// moves to the next match rather than starting over.
void TF_Preview::find(bool forward)
{
    // A text changed since the last search starts over from the page shown.
    if (ppViewer1->searchText() != edtLocalizar->text()) {
        ppViewer1->findText(edtLocalizar->text());
        return;
    }
    if (forward)
        ppViewer1->findNext();
    else
        ppViewer1->findPrevious();
}

void TF_Preview::LocalizarProximo1Click(QObject*)
{
    find(true);
}

void TF_Preview::LocalizarAnterior1Click(QObject*)
{
    find(false);
}

void TF_Preview::AumentarZoom1Click(QObject*)
{
    ppViewer1->zoomIn();
}

void TF_Preview::DiminuirZoom1Click(QObject*)
{
    ppViewer1->zoomOut();
}

// Derived from the page setup of the pages the viewer holds; it supplies both the save directory
// and the file name.
QString TF_Preview::DefaultFileName(const QString& suffix) const
{
    return reportviewer::defaultFileName(ppViewer1->pageSetup(), suffix);
}

// Asks for a file through the dialog service and defers the write until generation ends; the label
// of the spreadsheet filter depends on whether a SaveRun callback is set.
void TF_Preview::B_SalvarClick(QObject*)
{
    toolkit::FileDialogRequest request;
    request.title = QStringLiteral("Salvar relatório");
    // The directory part of the default name, so the dialog opens where the default file would go.
    request.directory = QFileInfo(DefaultFileName(QStringLiteral("pdf"))).absolutePath();
    request.fileName = DefaultFileName(QStringLiteral("pdf"));
    request.filter = QStringLiteral("Documento PDF (*.pdf);;Páginas em imagens PNG (*.png);;") +
                     (SaveRun ? QStringLiteral("Planilha do relatório (*.xlsx)")
                              : QStringLiteral("Planilha com as linhas do relatório (*.xlsx)"));
    request.defaultSuffix = QStringLiteral("pdf");
    // Cancelling the dialog writes nothing.
    const std::optional<QString> chosen = toolkit::dialogService().saveFileName(request);
    if (!chosen)
        return;
    // While pages are still being made, the file is written once the last one is in.
    const QString fileName = *chosen;
    // Weak pointer, since the window may be destroyed before the last page is made; in that case
    // the callback does nothing.
    QPointer<TF_Preview> self(this);
    ppViewer1->whenGenerated(toolkit::guarded(ppViewer1, [self, fileName] {
        if (!self)
            return;
        try {
            self->SaveTo(fileName);
        } catch (const toolkit::EAbort&) {
            throw;
        } catch (const std::exception& e) {
            toolkit::MessageDlg(QStringLiteral("Não foi possível salvar o relatório em '%1'.\n%2")
                                    .arg(fileName, toolkit::ExceptionMessage(e)),
                                toolkit::mtError, toolkit::mbOK);
        }
    }));
}

// Accepts any name that pageFileKind recognises, plus .xlsx in any letter case (for example,
// 'Relatorio.XLSX' gives the suffix 'xlsx'); anything else raises ReportError before a file is
// written.
void TF_Preview::SaveTo(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    const bool pages = reporting::pageFileKind(fileName).has_value();
    if (!pages && suffix != QLatin1String("xlsx"))
        throw reporting::ReportError(
            QStringLiteral("Formato de arquivo desconhecido: use .pdf, .png ou .xlsx."));
    // When SaveRun is set it handles every accepted format, page files included; otherwise pages
    // go to writePageFile and .xlsx goes to saveRows.
    if (SaveRun)
        SaveRun(fileName, ppViewer1->pages(), ppViewer1->pageSetup());
    else if (pages)
        reporting::writePageFile(ppViewer1->pages(), ppViewer1->pageSetup(), fileName);
    else
        saveRows(fileName);
}

void TF_Preview::saveRows(const QString& fileName)
{
    // The rows of the layout's main query, read again with the run's parameters when the report
    // has closed it.
    TppReport* report = ppViewer1->report();
    reporting::Pipeline* pipeline = report ? report->dataPipeline() : nullptr;
    // Only a pipeline whose cursor is a querypipeline::QueryCursor yields rows; a missing report,
    // pipeline or such a cursor raises ReportError.
    auto* cursor =
        pipeline ? dynamic_cast<querypipeline::QueryCursor*>(pipeline->cursor()) : nullptr;
    if (!cursor)
        throw reporting::ReportError(QStringLiteral("O relatório não tem linhas para a planilha."));
    db::TQuery& rows = cursor->query();
    // Remembers whether the report left the query open, so the query is returned to that state.
    const bool wasOpen = rows.Active();
    if (!wasOpen)
        rows.Open();
    // Closes the query when the scope ends, also when the export throws, and only if it was opened
    // here.
    struct CloseAgain
    {
        db::TQuery& query;
        bool close;
        ~CloseAgain()
        {
            if (close)
                query.Close();
        }
    } closeAgain{rows, !wasOpen};
    // Spreadsheet object handed to GravarPlanilhaRelatorio together with the rows and the target
    // file.
    exporting::TXLSReadWriteII5 xls;
    exporting::GravarPlanilhaRelatorio(rows, xls, fileName);
}

} // namespace keldo::preview
