#pragma once
// TF_Global_Form5 (unit C_Global_Form5): the look shared by the module's non-report windows, a
// white tool-bar strip at the top under which derived windows put their contents. Layout only:
// no handlers. Derived windows add their tool-bar buttons with SpeedButton (placed at the left
// the window gives, 65 x 26) and their client contents with AddClient. Created through the
// toolkit's creation service; whoever creates a window frees it. Nothing here raises.

#include "tform.h"

class QFrame;
class QToolButton;
class QSpacerItem;
class QVBoxLayout;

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

} // namespace keldo::forms
