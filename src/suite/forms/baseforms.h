#pragma once
// The base windows of the module's non-report windows, one class line: TF_Global_Form5, then
// TF_Single_Form5 on it, then TF_Consult_Form5 on that. They share one header so that a window
// derived from the last stays within four headers of the window base.
//
// TF_Global_Form5 (unit C_Global_Form5): the look shared by the module's non-report windows, a
// white tool-bar strip at the top under which derived windows put their contents. Layout only:
// no handlers. Derived windows add their tool-bar buttons with SpeedButton (placed at the left
// the window gives, 65 x 26) and their client contents with AddClient. Created through the
// toolkit's creation service; whoever creates a window frees it. Nothing here raises.
//
// TF_Single_Form5 (unit C_Form5): the single window of the module's non-report windows. Adds the
// close button B_Sair, Esc (the shortcut of the window's menu item Sair1) doing whatever B_Sair
// does, and Enter moving to the next field: in a data grid (TDBGrid) Enter selects the next
// column instead, wrapping to the first, and in a memo it stays the memo's. Derived windows
// call the handlers here first from their own. Whoever creates a window frees it; handler
// errors go through the dispatch point to the module's error handling.
//
// TF_Consult_Form5 (unit C_Consult_Form5): the consultation window. Adds to the single window a
// locate button whose click takes the focus off the focused field, so that field's exit check
// runs before anything the derived window does; the detail, print and chart buttons, which have
// no actions in this module; and CliqueTitulo, which orders a grid's query by a clicked column.
// CliqueTitulo lets a database error of the reopened query reach the caller (the dispatch point
// then hands it to the module's error handling) with the cursor restored.

#include "toolkit/dialogservice.h"
#include "toolkit/tform.h"

class QAction;
class QFrame;
class QMenu;
class QSpacerItem;
class QToolButton;
class QVBoxLayout;

namespace keldo::toolkit {
class TDBGrid;
}

namespace keldo::forms {

class TF_Global_Form5 : public toolkit::TForm
{
    Q_OBJECT
public:
    explicit TF_Global_Form5(const QString& name = QStringLiteral("F_Global_Form5"));
    ~TF_Global_Form5() override;

    // Components, in declaration order.
    QFrame* Panel_ToolBar = nullptr;
    QFrame* Panel_TopToolBar = nullptr;
    QFrame* ToolBar1 = nullptr;
    QFrame* Bevel_Panel = nullptr;
    QFrame* Panel_Separator_1 = nullptr;

    // Puts a widget in the client area under the tool bar.
    void AddClient(QWidget* widget, int stretch = 1);

protected:
    // A flat tool-bar button of ToolBar1 at `left`: bold navy caption under its picture, no
    // focus of its own (a click leaves the focus where it is), hint shown.
    QToolButton* SpeedButton(const QString& name, int left, const QString& caption,
                             const QString& hint, const QIcon& picture);
    // A divider of ToolBar1 at `left`, `width` pixels wide.
    QFrame* ToolDivider(const QString& name, int left, int width);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutToolBar();
    QVBoxLayout* m_layout = nullptr;
    QSpacerItem* m_filler = nullptr; // keeps the tool bar at the top until a client is added
};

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
