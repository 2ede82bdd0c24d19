#pragma once
// TF_Consult_Form5 (unit C_Consult_Form5): the consultation window. Adds to the single window a
// locate button whose click takes the focus off the focused field, so that field's exit check
// runs before anything the derived window does; the detail, print and chart buttons, which have
// no actions in this module; and CliqueTitulo, which orders a grid's query by a clicked column.
// CliqueTitulo lets a database error of the reopened query reach the caller (the dispatch point
// then hands it to the module's error handling) with the cursor restored.

#include "c_form5.h"

#include "dialogservice.h"

namespace keldo::toolkit {
class TDBGrid;
}

namespace keldo::forms {

// A column of a data grid as a title-click handler receives it.
struct TColumn
{
    toolkit::TDBGrid* Grid = nullptr;
    int Index = 0;
};

class TF_Consult_Form5 : public TF_Single_Form5
{
    Q_OBJECT
public:
    explicit TF_Consult_Form5(const QString& name = QStringLiteral("F_Consult_Form5"));
    ~TF_Consult_Form5() override;

    void B_LocalizaClick(QObject* Sender);
    // Orders the query of the column's grid by the column's field: the text from the last line
    // holding the ORDER BY marker on is replaced (or, without a marker, the WHERE marker is
    // appended first), then the query is opened again.
    void CliqueTitulo(const TColumn& Column);

    // Components, in declaration order.
    QFrame* ToolButton1 = nullptr;
    QToolButton* b_detalhe = nullptr;
    QToolButton* b_grafico = nullptr;
    QToolButton* b_imprime = nullptr;
    // The print dialog's settings; no operation of this module shows it.
    toolkit::PrintDialogRequest PrintDialog1;
    QToolButton* B_Localiza = nullptr;
};

} // namespace keldo::forms
