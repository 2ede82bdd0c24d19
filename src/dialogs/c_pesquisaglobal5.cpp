#include "c_pesquisaglobal5.h"

#include "platform/data/tquery.h"
#include "platform/toolkit/exceptions.h"
#include "platform/toolkit/hourglass.h"
#include "platform/toolkit/keys.h"
#include "platform/toolkit/tdbgrid.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::dialogs {

using keldo::db::TQuery;
using keldo::db::Variant;
using keldo::ui::Bind;

TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;

namespace {

const QString kWhereMarker = QStringLiteral("/* Clausula WHERE */");
const QString kOrderMarker = QStringLiteral("/* Clausula ORDER BY */");

// The platform's Trim: blanks and control characters off both ends.
QString trimControls(const QString& text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ')
        ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ')
        --last;
    return text.mid(first, last - first);
}

QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Index of the last line containing `marker`; 0 when none does.
int lastLineWith(const keldo::db::TStrings& lines, const QString& marker)
{
    int found = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].contains(marker))
            found = i;
    }
    return found;
}

QToolButton* toolButton(QWidget* parent, const QString& name, const QString& caption)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(65, 26);
    QFont font = button->font();
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(palette);
    return button;
}

} // namespace

TF_PesquisaGlobal5::TF_PesquisaGlobal5(const QString& name)
    : TForm(name), m_query(std::make_unique<TQuery>())
{
    Query = m_query.get();
    Query->SetName(QStringLiteral("Query"));
    Query->SetDatabaseName(QStringLiteral("Data_Base"));
    buildWindow();
    buildMenus();
    bindHandlers();
}

TF_PesquisaGlobal5::~TF_PesquisaGlobal5()
{
    // The grid goes with the widgets after the query; unlink it first.
    DBGrid1->SetDataSet(nullptr);
}

void TF_PesquisaGlobal5::buildWindow()
{
    SetCaption(QStringLiteral("Pesquisa "));
    SetClientSize(540, 438);
    SetPosition(keldo::ui::TPosition::poScreenCenter);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    buildToolBar();
    layout->addWidget(ToolBar1);
    buildSearchPanel();
    layout->addWidget(Panel1);

    DBGrid1 = new keldo::ui::TDBGrid(this, QStringLiteral("DBGrid1"));
    QFont titleFont = DBGrid1->horizontalHeader()->font();
    titleFont.setBold(true);
    DBGrid1->horizontalHeader()->setFont(titleFont);
    DBGrid1->SetDataSet(Query);
    layout->addWidget(DBGrid1, 1);

    SetTabOrder({ComboBox1, ComboBox2, Word_Search, RadioMaiuscula, RadioMinuscula, RadioIdentico,
                 DBGrid1});
    SetActiveControl(Word_Search);
}

void TF_PesquisaGlobal5::buildToolBar()
{
    ToolBar1 = new QWidget(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setAutoFillBackground(true);
    QPalette white = ToolBar1->palette();
    white.setColor(QPalette::Window, Qt::white);
    ToolBar1->setPalette(white);
    auto* row = new QHBoxLayout(ToolBar1);
    row->setContentsMargins(1, 5, 1, 4);
    row->setSpacing(0);
    B_OK = toolButton(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    B_Cancela = toolButton(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    auto* divider = new QFrame(ToolBar1);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    divider->setFixedWidth(8);
    B_Localiza = toolButton(ToolBar1, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
    B_Localiza->setToolTip(QStringLiteral("Localiza um registro"));
    B_Localiza->setEnabled(false);
    for (QWidget* w : std::initializer_list<QWidget*>{B_OK, B_Cancela, divider, B_Localiza})
        row->addWidget(w);
    row->addStretch(1);
}

void TF_PesquisaGlobal5::buildSearchPanel()
{
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(54);
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(6, 2, 6, 2);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setMinimumWidth(140);
    ComboBox2 = new QComboBox(Panel1);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                         QStringLiteral("Contendo"), QStringLiteral("="), QStringLiteral("<"),
                         QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                         QStringLiteral("<>")});
    Word_Search = new QLineEdit(Panel1);
    Word_Search->setObjectName(QStringLiteral("Word_Search"));
    // The three case modes form one group of their own.
    auto* cases = new QWidget(Panel1);
    auto* column = new QVBoxLayout(cases);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), cases);
    RadioMaiuscula->setObjectName(QStringLiteral("RadioMaiuscula"));
    RadioMaiuscula->setChecked(true);
    RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), cases);
    RadioMinuscula->setObjectName(QStringLiteral("RadioMinuscula"));
    RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), cases);
    RadioIdentico->setObjectName(QStringLiteral("RadioIdentico"));
    for (QRadioButton* radio : {RadioMaiuscula, RadioMinuscula, RadioIdentico})
        column->addWidget(radio);
    row->addWidget(ComboBox1);
    row->addWidget(ComboBox2);
    row->addWidget(Word_Search, 1);
    row->addWidget(cases);
}

void TF_PesquisaGlobal5::buildMenus()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setObjectName(QStringLiteral("Pesquisar1"));
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    PopupMenu1->addSeparator();
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    OK1->setObjectName(QStringLiteral("OK1"));
    OK1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    Cancela1->setObjectName(QStringLiteral("Cancela1"));
    Cancela1->setShortcut(QKeySequence(Qt::Key_Escape));
    SetPopupMenu(PopupMenu1);

    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    Localizar1 = PopupMenu2->addAction(QStringLiteral("Localizar"));
    Localizar1->setObjectName(QStringLiteral("Localizar1"));
    Localizar1->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    SetPopupMenu(PopupMenu2, Word_Search);
}

void TF_PesquisaGlobal5::bindHandlers()
{
    Events(B_OK).OnClick = Bind(this, &TF_PesquisaGlobal5::B_OKClick);
    Events(B_Cancela).OnClick = Bind(this, &TF_PesquisaGlobal5::B_CancelaClick);
    Events(B_Localiza).OnClick = Bind(this, &TF_PesquisaGlobal5::B_LocalizaClick);
    Events(OK1).OnClick = Bind(this, &TF_PesquisaGlobal5::OK1Click);
    Events(Cancela1).OnClick = Bind(this, &TF_PesquisaGlobal5::Cancela1Click);
    Events(Pesquisar1).OnClick = Bind(this, &TF_PesquisaGlobal5::Pesquisar1Click);
    Events(Localizar1).OnClick = Bind(this, &TF_PesquisaGlobal5::Localizar1Click);
    Events(Word_Search).OnChange = Bind(this, &TF_PesquisaGlobal5::Word_SearchChange);
    Events(Word_Search).OnKeyDown = [this](QObject* sender, int& key,
                                           keldo::ui::TShiftState shift) {
        Word_SearchKeyDown(sender, key, shift);
    };
    DBGrid1->OnDblClick = Bind(this, &TF_PesquisaGlobal5::DBGrid1DblClick);
    DBGrid1->OnTitleClick = [this](int column) { DBGrid1TitleClick(column); };
    Query->AfterOpen = [this](TQuery& dataSet) { QueryAfterOpen(dataSet); };
    OnShow = Bind(this, &TF_PesquisaGlobal5::FormShow);
}

Variant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField,
                                 int DefaultOperator, pgStyle Style, const QString& OrderField)
{
    Query->Close();
    keldo::db::TStrings& lines = Query->SQL();
    lines.BeginUpdate();
    lines.Clear();
    lines.Add(QStringLiteral("SELECT * FROM ("));
    lines.Add(SQL);
    lines.Add(QStringLiteral(")"));
    lines.Add(kWhereMarker);
    lines.Add(kOrderMarker);
    const QString order = trimControls(OrderField);
    if (!order.isEmpty())
        lines.Add(QStringLiteral("ORDER BY \"") + order + QLatin1Char('"'));
    lines.EndUpdate();
    Query->Open();

    // The query is closed on every way out, also when the modal showing raises.
    struct CloseQuery
    {
        TQuery* query;
        ~CloseQuery() { query->Close(); }
    } closeQuery{Query};

    const bool wordSearch = Style == pgWordSearch;
    B_Localiza->setVisible(wordSearch);
    Panel1->setVisible(wordSearch);
    Pesquisar1->setEnabled(wordSearch);
    if (wordSearch) {
        fillColumnList(DefaultField);
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    m_tag = wordSearch ? 1 : 0;

    Variant result;
    if (ShowModal() == keldo::ui::mrOk && Query->Active() && !Query->IsEmpty())
        result = Query->Fields(ResultField - 1).Value();
    return result;
}

void TF_PesquisaGlobal5::fillColumnList(int DefaultField)
{
    ComboBox1->clear();
    const QStringList names = Query->FieldNames();
    ComboBox1->addItems(names);
    int rowid = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (names[i].toUpper() == QLatin1String("ROWID"))
            rowid = i;
    }
    // Counted over every column, the ROWID one included; removing it keeps the same column
    // selected.
    ComboBox1->setCurrentIndex(DefaultField - 1);
    if (rowid >= 0)
        ComboBox1->removeItem(rowid);
}

QString TF_PesquisaGlobal5::Predicado(const QString& operador, const QString& valor) const
{
    QString v = trimControls(valor);
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    if (operador == QLatin1String("Contendo"))
        return QStringLiteral("LIKE '%") + v + QStringLiteral("%'");
    if (operador == QLatin1String("Iniciado"))
        return QStringLiteral("LIKE '") + v + QStringLiteral("%'");
    if (operador == QLatin1String("Finalizado"))
        return QStringLiteral("LIKE '%") + v + QLatin1Char('\'');
    return operador + QStringLiteral(" '") + v + QLatin1Char('\'');
}

void TF_PesquisaGlobal5::B_OKClick(QObject*)
{
    SetModalResult(keldo::ui::mrOk);
}

void TF_PesquisaGlobal5::B_CancelaClick(QObject*)
{
    SetModalResult(keldo::ui::mrCancel);
}

void TF_PesquisaGlobal5::DBGrid1DblClick(QObject*)
{
    Click(B_OK);
}

void TF_PesquisaGlobal5::OK1Click(QObject*)
{
    Click(B_OK);
}

void TF_PesquisaGlobal5::Cancela1Click(QObject*)
{
    Click(B_Cancela);
}

void TF_PesquisaGlobal5::Pesquisar1Click(QObject*)
{
    Click(B_Localiza);
}

void TF_PesquisaGlobal5::Localizar1Click(QObject*)
{
    // Several matches end the search with the silent abort, which also skips the focus move.
    Click(B_Localiza);
    if (isVisible())
        SetActiveControl(DBGrid1);
}

void TF_PesquisaGlobal5::B_LocalizaClick(QObject*)
{
    keldo::db::TStrings& lines = Query->SQL();
    {
        keldo::ui::HourglassCursor hourglass;
        const int where = lastLineWith(lines, kWhereMarker);
        const int order = lastLineWith(lines, kOrderMarker);
        lines.BeginUpdate();
        for (int i = 0; order > where && i < order - where; ++i)
            lines.Delete(where);
        const QString column = quotedName(ComboBox1->currentText());
        QString value = Word_Search->text();
        QString expression = column;
        // Both sides change case by the full Unicode rules: the database's UPPER and LOWER do,
        // so changing only a to z here would make accented letters typed in lower case
        // unfindable in upper-case mode.
        if (RadioMaiuscula->isChecked()) {
            value = value.toUpper();
            expression = QStringLiteral("UPPER(") + column + QLatin1Char(')');
        } else if (RadioMinuscula->isChecked()) {
            value = value.toLower();
            expression = QStringLiteral("LOWER(") + column + QLatin1Char(')');
        }
        lines.Insert(where, kWhereMarker);
        lines.Insert(where + 1, QStringLiteral("WHERE ") + expression + QLatin1Char(' ') +
                                    Predicado(ComboBox2->currentText(), value));
        lines.EndUpdate();
        Query->Open();
    }
    int count = 0;
    if (!Query->IsEmpty()) {
        for (Query->First(); !Query->Eof(); Query->Next()) {
            if (++count == 2) {
                Query->First();
                keldo::ui::Abort();
            }
        }
    }
    if (count == 1)
        Click(B_OK);
}

void TF_PesquisaGlobal5::Word_SearchChange(QObject*)
{
    B_Localiza->setEnabled(!Word_Search->text().isEmpty());
}

void TF_PesquisaGlobal5::Word_SearchKeyDown(QObject*, int& Key, keldo::ui::TShiftState)
{
    if (Key == keldo::ui::VK_RETURN)
        Click(B_Localiza);
}

void TF_PesquisaGlobal5::DBGrid1TitleClick(int Column)
{
    keldo::ui::HourglassCursor hourglass;
    const QString field = Query->Fields(Column).FieldName();
    keldo::db::TStrings& lines = Query->SQL();
    lines.BeginUpdate();
    const int order = lastLineWith(lines, kOrderMarker);
    while (lines.Count() > order)
        lines.Delete(order);
    lines.Add(kOrderMarker);
    lines.Add(QStringLiteral("ORDER BY ") + quotedName(field));
    lines.EndUpdate();
    Query->Open();
}

void TF_PesquisaGlobal5::QueryAfterOpen(TQuery& DataSet)
{
    for (int i = 0; i < DataSet.FieldCount(); ++i) {
        if (DataSet.Fields(i).FieldName().toUpper() == QLatin1String("ROWID"))
            DBGrid1->SetColumnVisible(i, false);
    }
}

void TF_PesquisaGlobal5::FormShow(QObject*)
{
    if (m_tag == 1) {
        SetActiveControl(Word_Search);
        Word_Search->selectAll();
    } else {
        SetActiveControl(DBGrid1);
    }
}

} // namespace keldo::dialogs
