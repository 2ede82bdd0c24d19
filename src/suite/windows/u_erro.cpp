/*
 * Sorts each error by a case-sensitive search for the accounting marker. An ordinary message gets
 * its shown text from a database function. An accounting message instead runs a record, list and
 * clear sequence. Each database step runs in its own short-lived query on the module's connection,
 * and any exception from those steps is caught here and passed to showUntranslated, so Translate
 * itself lets nothing escape. setMemoText and MemoText convert line breaks between the CR LF of
 * messages and the LF of the memo, so text copied out has CR LF lines again.
 */
#include "windows/u_erro.h"

#include "windows/u_processarcontabilizacaoinconsistencia.h"

#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"
#include "toolkit_core/exceptions.h"
#include "toolkit/tapplication.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"
#include "data/u_keldo.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <memory>

namespace keldo::windows {

using toolkit::Bind;

TF_Erro* F_Erro = nullptr;

namespace {

const QString kAccountingMarker = QStringLiteral("CTB_ONLINE");
const QString kCrLf = QStringLiteral("\r\n");

// Returns a query that is not yet opened and belongs to the caller; freeing the returned pointer
// frees the query.
std::unique_ptr<keldo::db::TQuery> newQuery(const QString& sql)
{
    auto query = std::make_unique<keldo::db::TQuery>();
    query->SetDatabaseName(keldo::data::kConnectionName);
    query->SQL().SetText(sql);
    return query;
}

// For statements that return no rows; the temporary query is freed at the end of the statement,
// also when ExecSQL throws.
void execute(const QString& sql)
{
    newQuery(sql)->ExecSQL();
}

// Binds the message to the function's single parameter and reads its one column; a result with no
// row gives an empty string, which translateOrdinary then shows as an empty memo.
QString translated(const QString& message)
{
    // Destroyed on every path, also when the statement fails.
    const std::unique_ptr<keldo::db::TQuery> query =
        newQuery(QStringLiteral("select keldo.pkg_erro.mensagem_erro(:1) mensagem from dual"));
    query->ParamByName(QStringLiteral("1")).AsString(message);
    query->Open();
    return query->IsEmpty() ? QString() : query->FieldByName(QStringLiteral("mensagem")).AsString();
}

// Rethrows the stored exception to read its text; anything not derived from std::exception gets a
// fixed text. The pointer must not be null, since rethrowing a null exception_ptr is undefined;
// every caller passes a caught or checked one.
QString messageOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return toolkit::ExceptionMessage(e);
    } catch (...) {
        return QStringLiteral("Erro desconhecido");
    }
}

// The label is a child of `parent`, which frees it, and the picture is scaled to fill `geometry`.
QLabel* picture(QWidget* parent, const QString& name, const QString& resource, QRect geometry)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setPixmap(QPixmap(resource));
    label->setScaledContents(true);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setGeometry(geometry);
    return label;
}

} // namespace

// The widgets must exist before the bindings that name them; the OK button and the Fechar entry
// share one handler.
TF_Erro::TF_Erro() : TForm(QStringLiteral("F_Erro"))
{
    buildWindow();
    Events(SpeedButton1).OnClick = Bind(this, &TF_Erro::SpeedButton1Click);
    Events(Fechar1).OnClick = Bind(this, &TF_Erro::SpeedButton1Click);
    Events(Copiarinformaestcnicas1).OnClick = Bind(this, &TF_Erro::Copiarinformaestcnicas1Click);
}

TF_Erro::~TF_Erro() = default;

void TF_Erro::buildWindow()
{
    SetCaption(QStringLiteral("Mensagem"));
    SetBorderStyle(toolkit::TFormBorderStyle::bsNone);
    SetClientSize(479, 208);
    SetPosition(toolkit::TPosition::poScreenCenter);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    // Created first, the background lies under every sibling created after it, so the icon, memo
    // and button are drawn over it.
    Image1 = picture(this, QStringLiteral("Image1"), QStringLiteral(":/forms/erro_fundo.png"),
                     QRect(0, 0, 479, 208));
    Image2 = picture(this, QStringLiteral("Image2"), QStringLiteral(":/forms/erro_icone.png"),
                     QRect(164, 14, 53, 57));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(159, 71, 305, 90);
    Memo1->setFrameShape(QFrame::NoFrame);
    Memo1->setReadOnly(true);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A long message can still be read to its end.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QPalette navy = Memo1->palette();
    navy.setColor(QPalette::Text, QColor(0x00, 0x00, 0x80));
    Memo1->setPalette(navy);
    Memo1->setFont(font);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setText(QStringLiteral("&OK"));
    SpeedButton1->setGeometry(270, 169, 100, 25);
    SpeedButton1->setAutoRaise(true);
    // The button takes no focus, so the focus stays on the memo, the only control in the tab
    // order.
    SpeedButton1->setFocusPolicy(Qt::NoFocus);
    SpeedButton1->setCursor(Qt::PointingHandCursor);
    QFont bold = font;
    bold.setBold(true);
    SpeedButton1->setFont(bold);
    QPalette buttonText = SpeedButton1->palette();
    buttonText.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    SpeedButton1->setPalette(buttonText);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Copiarinformaestcnicas1 = PopupMenu1->addAction(QStringLiteral("Copiar informações técnicas"));
    Copiarinformaestcnicas1->setObjectName(QStringLiteral("Copiarinformaestcnicas1"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    // Enter of the main keys and of the keypad are the same key to the user.
    Fechar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    SetPopupMenu(PopupMenu1, Memo1);
    SetTabOrder({Memo1});
}

// Sender is not used. A message containing the marker anywhere in its text takes the accounting
// path.
void TF_Erro::Translate(QObject*, const std::exception& E)
{
    const QString message = toolkit::ExceptionMessage(E);
    if (message.contains(kAccountingMarker, Qt::CaseSensitive))
        translateAccounting(message);
    else
        translateOrdinary(message);
}

// The raw text is kept before the lookup. If the lookup throws, showUntranslated replaces it with
// the message plus the second error and shows the raw message instead.
void TF_Erro::translateOrdinary(const QString& message)
{
    sMensagemTecnica = message;
    QString shown;
    try {
        shown = translated(message);
    } catch (...) {
        showUntranslated(message, messageOf(std::current_exception()));
        return;
    }
    setMemoText(shown);
    ShowModal();
}

// Recording, listing and clearing run in that order. If recording fails, nothing else runs. A
// failure while listing is held so that the list window is still released and the clearing still
// runs; of the two, the first failure is the one shown. sMensagemTecnica changes only when a step
// fails.
void TF_Erro::translateAccounting(const QString& message)
{
    try {
        execute(QStringLiteral("BEGIN") +
                QStringLiteral("  KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;") +
                QStringLiteral("END;"));
    } catch (...) {
        showUntranslated(message, messageOf(std::current_exception()));
        return;
    }
    std::exception_ptr failure;
    TF_ProcessarContabilizacaoInconsistencia* list = nullptr;
    try {
        list = toolkit::Application()->CreateForm<TF_ProcessarContabilizacaoInconsistencia>();
        list->Q_Inconsistencia->Close();
        list->Q_Inconsistencia->Open();
        // The list window is shown only when the recorded table has rows; otherwise it is created,
        // opened and released unseen.
        if (!list->Q_Inconsistencia->IsEmpty())
            list->ShowModal();
    } catch (...) {
        failure = std::current_exception();
    }
    // Released and cleared whatever happened above.
    if (list)
        list->Release();
    try {
        execute(QStringLiteral("BEGIN") +
                QStringLiteral("  KELDO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;") +
                QStringLiteral("  DELETE KELDO_FIS.INCONSISTENCIA_CONTABILIZACAO;") +
                QStringLiteral("END;"));
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        showUntranslated(message, messageOf(failure));
}

void TF_Erro::showUntranslated(const QString& message, const QString& failure)
{
    // For message M and failure F the text is M, two CR LF, the prefix and then F.
    sMensagemTecnica =
        message + kCrLf + kCrLf + QStringLiteral("Erro ao tratar a mensagem: ") + failure;
    setMemoText(message);
    ShowModal();
}

void TF_Erro::setMemoText(const QString& text)
{
    QString lines = text;
    // CR LF is replaced before any lone CR, so each pair becomes one line break instead of two.
    lines.replace(kCrLf, QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    Memo1->setPlainText(lines);
}

QString TF_Erro::MemoText() const
{
    return Memo1->toPlainText().replace(QLatin1Char('\n'), kCrLf);
}

void TF_Erro::SpeedButton1Click(QObject*)
{
    // Setting the modal result ends ShowModal in whichever translation path showed the window.
    SetModalResult(toolkit::mrOk);
}

void TF_Erro::Copiarinformaestcnicas1Click(QObject*)
{
    // Five parts, each followed by CR LF: a heading, the shown text, an empty line, a second
    // heading and the technical text.
    const QStringList items = {QStringLiteral("****** Mensagem Exibida ******"), MemoText(),
                               QString(), QStringLiteral("****** Mensagem Técnica ******"),
                               sMensagemTecnica};
    QString text;
    for (const QString& item : items)
        text += item + kCrLf;
    toolkit::dialogService().setClipboardText(text);
}

} // namespace keldo::windows
