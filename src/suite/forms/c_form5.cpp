/*
 * Sets up the single window: its border, black window text, key preview, the close button and a
 * popup menu whose Sair action has Esc as its shortcut. It then binds the window's events to the
 * handlers here. FormKeyPress turns Enter into moving the focus, except in grids and memos.
 */
#include "forms/baseforms.h"

#include "toolkit/tapplication.h"
#include "toolkit_data/tdbgrid.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextEdit>
#include <QToolButton>

namespace keldo::forms {

using toolkit::Bind;

TF_Single_Form5::TF_Single_Form5(const QString& name) : TF_Global_Form5(name)
{
    SetBorderIcons(toolkit::biSystemMenu | toolkit::biMinimize);
    SetBorderStyle(toolkit::TFormBorderStyle::bsSizeable);
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    setPalette(palette);
    SetKeyPreview(true);

    B_Sair = SpeedButton(QStringLiteral("B_Sair"), 1, QStringLiteral("&Sair"),
                         QStringLiteral("Fechar a tela"),
                         style()->standardIcon(QStyle::SP_DialogCloseButton));
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    Sair1 = PopupMenu3->addAction(QStringLiteral("&Sair"));
    Sair1->setObjectName(QStringLiteral("Sair1"));
    // Esc reaches Sair1Click through this action's shortcut.
    Sair1->setShortcut(QKeySequence(Qt::Key_Escape));
    SetPopupMenu(PopupMenu3);

    OnCreate = Bind(this, &TF_Single_Form5::FormCreate);
    OnShow = Bind(this, &TF_Single_Form5::FormShow);
    OnDestroy = Bind(this, &TF_Single_Form5::FormDestroy);
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    Events(B_Sair).OnClick = Bind(this, &TF_Single_Form5::B_SairClick);
    Events(Sair1).OnClick = Bind(this, &TF_Single_Form5::Sair1Click);
}

TF_Single_Form5::~TF_Single_Form5() = default;

void TF_Single_Form5::FormCreate(QObject*)
{
    // Without an application object there are no pending events to process.
    if (toolkit::TApplication* app = toolkit::Application())
        app->ProcessMessages();
}

void TF_Single_Form5::FormShow(QObject*) {}

void TF_Single_Form5::FormDestroy(QObject*) {}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    // Character 13 is the carriage return that Enter produces; every other key passes through
    // untouched.
    if (Key.unicode() != 13)
        return;
    QWidget* active = ActiveControl();
    if (auto* grid = qobject_cast<toolkit::TDBGrid*>(active)) {
        // Enter walks the shown columns of a grid and wraps to the first; the grid still sees it.
        int shownBefore = 0;
        for (int column = 0; column < grid->SelectedIndex(); ++column)
            shownBefore += grid->ColumnVisible(column) ? 1 : 0;
        if (shownBefore < grid->VisibleColumnCount() - 1)
            grid->SetSelectedIndex(grid->SelectedIndex() + 1);
        else
            grid->SetSelectedIndex(0);
        return;
    }
    // A memo keeps Enter, so it still starts a new line there.
    if (qobject_cast<QPlainTextEdit*>(active) || qobject_cast<QTextEdit*>(active))
        return;
    // Clearing the key keeps the control from also receiving Enter; SelectNext(true) moves forward
    // in the tab order.
    Key = QChar(0);
    SelectNext(true);
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    Close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    // Esc does whatever the close button does, also when a derived window rebinds it.
    Click(B_Sair);
}

} // namespace keldo::forms
