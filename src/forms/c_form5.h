#pragma once
// TF_Single_Form5 (unit C_Form5): the single window of the module's non-report windows. Adds the
// close button B_Sair, Esc (the shortcut of the window's menu item Sair1) doing whatever B_Sair
// does, and Enter moving to the next field: in a data grid (TDBGrid) Enter selects the next
// column instead, wrapping to the first, and in a memo it stays the memo's. Derived windows
// call the handlers here first from their own. Whoever creates a window frees it; handler
// errors go through the dispatch point to the module's error handling.

#include "c_global_form5.h"

class QAction;
class QMenu;
class QToolButton;

namespace keldo::forms {

class TF_Single_Form5 : public TF_Global_Form5
{
    Q_OBJECT
public:
    explicit TF_Single_Form5(const QString& name = QStringLiteral("F_Single_Form5"));
    ~TF_Single_Form5() override;

    void FormCreate(QObject* Sender);
    void FormShow(QObject* Sender);
    void FormDestroy(QObject* Sender);
    void FormKeyPress(QObject* Sender, QChar& Key);
    void B_SairClick(QObject* Sender);
    void Sair1Click(QObject* Sender);

    // Components, in declaration order.
    QToolButton* B_Sair = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QAction* Sair1 = nullptr;
};

} // namespace keldo::forms
