/*
 * Builds the oldest lookup dialog on TLookupForm. The constructor adds a panel with three
 * match-mode radio buttons, the search text and the search button, then binds the handlers.
 * FormShow and B_PesquisaClick both fill the WordSearch parameter from the text and the mode, then
 * reopen the caller's Query. Open runs the dialog modally and copies the current row into Results
 * on OK. TCloseOnExit closes Query on every way out of Open.
 */
#include "dialogs/c_pesquisaglobal.h"

#include "dialogs/searchtext.h"

#include "toolkit_data/tdbgrid.h"
#include "db/tfield.h"
#include "db/tparam.h"
#include "db/tquery.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace keldo::dialogs {

using keldo::db::Variant;
using keldo::toolkit::Bind;

TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {

TLookupSettings pesquisaGlobalSettings()
{
    return {
        .clientWidth = 426,
        .clientHeight = 336,
        .titleOrder = TTitleOrder::Statement,
        .menus = {QStringLiteral("&Pesquisar"), false, QStringLiteral("&Localizar"),
                  QStringLiteral("Pesquisar2")},
        // The grid's menu only: Esc and F3 do nothing while the search panel has the focus.
        .gridMenu = true,
        // Enter in the search text is the panel menu's.
        .enterSearches = false,
    };
}

} // namespace

TF_PesquisaGlobal::TF_PesquisaGlobal(const QString& name)
    : TLookupForm(name, pesquisaGlobalSettings())
{
    buildSearchPanel();
    finishWindow();
    // Pesquisar2 is made the same action object as Localizar1, so the PopupMenu2 entry triggers
    // the base form's find action.
    Pesquisar2 = Localizar1;
    SetTabOrder({Word_Search, B_Pesquisa, RadioButton1, RadioButton2, RadioButton3, DBGrid1});

    Events(B_Pesquisa).OnClick = Bind(this, &TF_PesquisaGlobal::B_PesquisaClick);
    OnShow = Bind(this, &TF_PesquisaGlobal::FormShow);
}

void TF_PesquisaGlobal::buildSearchPanel()
{
    auto* rows = new QVBoxLayout(Panel1);
    rows->setContentsMargins(6, 2, 6, 2);
    rows->setSpacing(2);
    auto* modes = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Modo de Pesquisa:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    modes->addWidget(Label1);
    const struct
    {
        QRadioButton** button;
        const char* name;
        QString caption;
        QString hint;
    } buttons[] = {
        {&RadioButton1, "RadioButton1", QStringLiteral("Conteúdo"),
         QStringLiteral("Considera o conteúdo do campo para executar a pesquisa")},
        {&RadioButton2, "RadioButton2", QStringLiteral("Iniciado por"),
         QStringLiteral("Considera o início do campo para executar a pesquisa")},
        {&RadioButton3, "RadioButton3", QStringLiteral("Finalizado por"),
         QStringLiteral("Considera o final do campo para executar a pesquisa")},
    };
    // Each table entry creates its button into the member its pointer names, so RadioButton1 to
    // RadioButton3 are filled in table order.
    for (const auto& b : buttons) {
        *b.button = new QRadioButton(b.caption, Panel1);
        (*b.button)->setObjectName(QLatin1String(b.name));
        (*b.button)->setToolTip(b.hint);
        modes->addWidget(*b.button);
    }
    // "Conteúdo", the contains mode, is the one checked at construction.
    RadioButton1->setChecked(true);
    modes->addStretch(1);
    auto* search = new QHBoxLayout;
    addSearchText(search);
    addSearchButton(search);
    rows->addLayout(modes);
    rows->addLayout(search);
}

Variant TF_PesquisaGlobal::Open()
{
    // Query is closed on every exit from Open, a thrown error included.
    const TCloseOnExit closeQuery{Query};
    Variant result;
    // Results is replaced only on OK with the query still open, so a cancel keeps the earlier row.
    // ResultField counts from 1, hence the minus one.
    if (ShowModal() == keldo::toolkit::mrOk && Query->Active()) {
        result = Query->Fields(ResultField - 1).Value();
        Results.assign(std::size_t(Query->FieldCount()), Variant());
        for (int i = 0; i < Query->FieldCount(); ++i)
            Results[std::size_t(i)] = Query->Fields(i).Value();
    }
    return result;
}

Variant TF_PesquisaGlobal::GetResults(int index) const
{
    // Valid indexes run from 1 to the size of the kept row. With three columns kept, 0 and 4 both
    // throw.
    if (index < 1 || std::size_t(index) > Results.size())
        throw std::out_of_range("Range check error");
    return Results[std::size_t(index - 1)];
}

void TF_PesquisaGlobal::setSearchParameter()
{
    // The caller's statement upper-cases its column for the comparison; the text follows suit by
    // the same full Unicode rules the database applies.
    const QString text = trimControls(Word_Search->text().toUpper());
    QString pattern;
    // For text that upper-cases to "ABC", the patterns are "%ABC%" for RadioButton1, "ABC%" for
    // RadioButton2, and "%ABC" for RadioButton3 or for no button checked.
    if (RadioButton1->isChecked())
        pattern = QLatin1Char('%') + text + QLatin1Char('%');
    else if (RadioButton2->isChecked())
        pattern = text + QLatin1Char('%');
    else
        pattern = QLatin1Char('%') + text;
    Query->ParamByName(QStringLiteral("WordSearch")).AsString(pattern);
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    setSearchParameter();
    // Closing first makes Open run the statement again with the new parameter, even when Query was
    // already open.
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    // Without WordSearch, Pesquisar1 and the panel are off and the parameter is never set.
    Pesquisar1->setEnabled(WordSearch);
    // The text is cleared on every showing. The first opening therefore uses "%%" or "%",
    // depending on the mode left checked from the last call.
    Word_Search->clear();
    Panel1->setVisible(WordSearch);
    if (WordSearch) {
        SetActiveControl(Word_Search);
        setSearchParameter();
    } else {
        SetActiveControl(DBGrid1);
    }
    Query->Close();
    Query->Open();
}

void TF_PesquisaGlobal::Pesquisar2Click(QObject* Sender)
{
    // Forwards to the base form's find handler.
    Localizar1Click(Sender);
}

} // namespace keldo::dialogs
