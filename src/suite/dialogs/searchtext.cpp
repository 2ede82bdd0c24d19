/*
 * Edits the text of lookup queries held as TStrings lines and builds the shared widgets of the
 * lookup dialogs. Two comment markers split a query's lines into a search block (WHERE marker up
 * to the ORDER BY marker) and an order block (ORDER BY marker to the end). replaceSearchBlock and
 * replaceOrderBlock each find their marker with lastLineWith, cut the old block out and put back
 * the marker with one new clause. The search clause joins the column, wrapped in UPPER or LOWER as
 * caseMode chooses, with the comparison Predicado builds from an operatorItems entry. The make
 * functions return structs of widget pointers parented to the given widget.
 */
#include "dialogs/searchtext.h"

#include "toolkit_core/exceptions.h"
#include "db/tquery.h"
#include "db/tstrings.h"

#include <QAction>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QMenu>
#include <QPalette>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace keldo::dialogs {

QString whereMarker()
{
    return QStringLiteral("/* Clausula WHERE */");
}

QString orderMarker()
{
    return QStringLiteral("/* Clausula ORDER BY */");
}

// Every code unit at or below the space character counts as blank, so tabs, CR and LF go too: "\t
// ab \r\n" gives "ab", and an all-blank text gives an empty string.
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

// Example: the name a"b gives "a""b" inside outer double quotes.
QString quotedName(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

int lastLineWith(const keldo::db::TStrings& lines, const QString& marker)
{
    int found = 0;
    for (int i = 0; i < lines.Count(); ++i) {
        if (lines[i].contains(marker))
            found = i;
    }
    return found;
}

// The value is trimmed and its single quotes doubled before it is wrapped. The three word items
// become LIKE patterns, and any other item is written as the operator itself. Example:
// ("Iniciado", " O'Neil ") gives LIKE 'O''Neil%', and ("<=", "10") gives <= '10'.
QString Predicado(const QString& operador, const QString& valor)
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

QStringList operatorItems()
{
    return {QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
            QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
            QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>")};
}

// Upper is read first, so it wins if both are checked; with neither checked the mode is Identical.
TCaseMode caseMode(const QRadioButton* upper, const QRadioButton* lower)
{
    if (upper->isChecked())
        return TCaseMode::Upper;
    return lower->isChecked() ? TCaseMode::Lower : TCaseMode::Identical;
}

// Example: for the lines SELECT, FROM, WHERE marker, old WHERE, ORDER BY marker and ORDER BY,
// where is 2 and order is 4. Two deletions at index 2 drop the old marker and predicate, and the
// inserts at 2 and 3 put the ORDER BY marker back at index 4.
void replaceSearchBlock(keldo::db::TStrings& lines, const QString& column, const QString& text,
                        TCaseMode mode, const QString& operador)
{
    const int where = lastLineWith(lines, whereMarker());
    const int order = lastLineWith(lines, orderMarker());
    lines.BeginUpdate();
    // Every deletion is at the same index because the following lines move up; when the ORDER BY
    // marker is not after the WHERE marker nothing is removed.
    for (int i = 0; order > where && i < order - where; ++i)
        lines.Delete(where);
    const QString quoted = quotedName(column);
    QString value = text;
    // In Identical mode the column and the value go into the predicate unchanged.
    QString expression = quoted;
    // Both sides change case by the full Unicode rules: the database's UPPER and LOWER do, so
    // changing only a to z here would make accented letters typed in lower case unfindable in
    // upper-case mode.
    if (mode == TCaseMode::Upper) {
        value = value.toUpper();
        expression = QStringLiteral("UPPER(") + quoted + QLatin1Char(')');
    } else if (mode == TCaseMode::Lower) {
        value = value.toLower();
        expression = QStringLiteral("LOWER(") + quoted + QLatin1Char(')');
    }
    lines.Insert(where, whereMarker());
    lines.Insert(where + 1, QStringLiteral("WHERE ") + expression + QLatin1Char(' ') +
                                Predicado(operador, value));
    lines.EndUpdate();
}

// Deletes from the ORDER BY marker's line to the end, then appends the marker and an ORDER BY with
// no direction, e.g. field Nome gives ORDER BY "Nome".
void replaceOrderBlock(keldo::db::TStrings& lines, const QString& field)
{
    lines.BeginUpdate();
    const int order = lastLineWith(lines, orderMarker());
    while (lines.Count() > order)
        lines.Delete(order);
    lines.Add(orderMarker());
    lines.Add(QStringLiteral("ORDER BY ") + quotedName(field));
    lines.EndUpdate();
}

// With one row the loop runs to Eof and returns 1, leaving the query past its last row. At the
// second row it rewinds to the first row and raises the silent abort, so the caller's code after
// the call does not run.
int countSingleMatch(keldo::db::TQuery& query)
{
    int count = 0;
    if (query.IsEmpty())
        return 0;
    for (query.First(); !query.Eof(); query.Next()) {
        if (++count == 2) {
            query.First();
            keldo::toolkit::Abort();
        }
    }
    return count;
}

// The fixed 65 by 26 size keeps all the buttons alike, and the no-focus policy leaves keyboard
// focus in the dialog's input controls.
QToolButton* lookupToolButton(QWidget* parent, const QString& name, const QString& caption)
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
    // Navy while usable; a disabled button keeps the style's grey so that it reads as disabled.
    QPalette palette = button->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::ButtonText, QColor(0x00, 0x00, 0x80));
    button->setPalette(palette);
    return button;
}

// localiza stays nullptr unless withLocaliza is true. The trailing stretch keeps the buttons
// packed at the left.
TLookupToolBar makeLookupToolBar(QWidget* parent, bool withLocaliza)
{
    TLookupToolBar tools;
    tools.bar = new QWidget(parent);
    tools.bar->setObjectName(QStringLiteral("ToolBar1"));
    tools.bar->setAutoFillBackground(true);
    QPalette white = tools.bar->palette();
    white.setColor(QPalette::Window, Qt::white);
    tools.bar->setPalette(white);
    auto* row = new QHBoxLayout(tools.bar);
    row->setContentsMargins(1, 5, 1, 4);
    row->setSpacing(0);
    tools.ok = lookupToolButton(tools.bar, QStringLiteral("B_OK"), QStringLiteral("&OK"));
    tools.cancel =
        lookupToolButton(tools.bar, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"));
    row->addWidget(tools.ok);
    row->addWidget(tools.cancel);
    if (withLocaliza) {
        auto* divider = new QFrame(tools.bar);
        divider->setFrameShape(QFrame::VLine);
        divider->setFrameShadow(QFrame::Sunken);
        divider->setFixedWidth(8);
        tools.localiza =
            lookupToolButton(tools.bar, QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"));
        tools.localiza->setToolTip(QStringLiteral("Localiza um registro"));
        tools.localiza->setEnabled(false);
        row->addWidget(divider);
        row->addWidget(tools.localiza);
    }
    row->addStretch(1);
    return tools;
}

// The three radio buttons share one parent widget, so Qt's auto-exclusive behaviour lets only one
// be checked; upper starts checked, so caseMode reads Upper until the user changes it.
TCaseButtons makeCaseButtons(QWidget* parent)
{
    TCaseButtons buttons;
    buttons.group = new QWidget(parent);
    auto* column = new QVBoxLayout(buttons.group);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    buttons.upper = new QRadioButton(QStringLiteral("&Maiúsculas"), buttons.group);
    buttons.upper->setObjectName(QStringLiteral("RadioMaiuscula"));
    buttons.upper->setChecked(true);
    buttons.lower = new QRadioButton(QStringLiteral("Mi&núsculas"), buttons.group);
    buttons.lower->setObjectName(QStringLiteral("RadioMinuscula"));
    buttons.identical = new QRadioButton(QStringLiteral("&Idêntico"), buttons.group);
    buttons.identical->setObjectName(QStringLiteral("RadioIdentico"));
    for (QRadioButton* radio : {buttons.upper, buttons.lower, buttons.identical})
        column->addWidget(radio);
    return buttons;
}

// OK in PopupMenu1 and the find entry in PopupMenu2 both take Return and Enter as shortcuts;
// captions.findName becomes the find entry's object name.
TLookupMenus makeLookupMenus(QWidget* parent, const TLookupMenuCaptions& captions)
{
    TLookupMenus menus;
    menus.menu1 = new QMenu(parent);
    menus.menu1->setObjectName(QStringLiteral("PopupMenu1"));
    menus.search = menus.menu1->addAction(captions.search);
    menus.search->setObjectName(QStringLiteral("Pesquisar1"));
    menus.search->setShortcut(QKeySequence(Qt::Key_F3));
    if (captions.separator)
        menus.menu1->addSeparator();
    menus.ok = menus.menu1->addAction(QStringLiteral("OK"));
    menus.ok->setObjectName(QStringLiteral("OK1"));
    menus.ok->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    menus.cancel = menus.menu1->addAction(QStringLiteral("Cancela"));
    menus.cancel->setObjectName(QStringLiteral("Cancela1"));
    menus.cancel->setShortcut(QKeySequence(Qt::Key_Escape));

    menus.menu2 = new QMenu(parent);
    menus.menu2->setObjectName(QStringLiteral("PopupMenu2"));
    menus.find = menus.menu2->addAction(captions.find);
    menus.find->setObjectName(captions.findName);
    menus.find->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    return menus;
}

} // namespace keldo::dialogs
