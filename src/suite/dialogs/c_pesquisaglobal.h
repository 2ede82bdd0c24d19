#pragma once
// TF_PesquisaGlobal: the oldest lookup dialog. The caller writes its statement into Query, sets
// ResultField (from 1) and WordSearch (the statement then has a string parameter "WordSearch"
// that the search fills with the upper-cased text and wildcards by the chosen mode), and calls
// Open. A click on a column title re-sorts through the general statement rewriter
// (statementreorder.h). On OK, Open returns column ResultField of the current row and keeps every
// column of that row for GetResults; otherwise it returns Null and keeps the earlier row.
//
// One instance, F_PesquisaGlobal, is created at module load by the application object and freed
// by LibExit; it reads through "Data_Base". Errors: a re-sort the database refuses gives
// "Erro no filtro!" and the previous statement back; other database errors go to the application
// object's error handling, or leave Open when they come from it; GetResults with an index outside
// the kept row raises std::out_of_range ("Range check error").

#include "dialogs/lookupform.h"
#include "db/variant.h"

#include <QString>

#include <vector>

class QAction;
class QLabel;
class QRadioButton;
class QWidget;

namespace keldo::dialogs {

class TF_PesquisaGlobal : public TLookupForm
{
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(const QString& name = QStringLiteral("F_PesquisaGlobal"));

    keldo::db::Variant Open();
    // Column `index` (from 1) of the last accepted row.
    keldo::db::Variant GetResults(int index) const;

    int ResultField = 1;
    bool WordSearch = false;
    QWidget* TableForm = nullptr;

    void B_PesquisaClick(QObject* Sender);
    void FormShow(QObject* Sender);
    using TLookupForm::DBGrid1DblClick;
    using TLookupForm::DBGrid1TitleClick;
    void Pesquisar2Click(QObject* Sender);

    using TLookupForm::B_Pesquisa;
    using TLookupForm::DBGrid1;
    QLabel* Label1 = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QRadioButton* RadioButton3 = nullptr;
    // The entry of PopupMenu2.
    QAction* Pesquisar2 = nullptr;

private:
    void buildSearchPanel();
    void setSearchParameter();

    std::vector<keldo::db::Variant> Results;
};

// The module-wide instance; created at load, emptied by LibExit before it is freed.
extern TF_PesquisaGlobal* F_PesquisaGlobal;

} // namespace keldo::dialogs
