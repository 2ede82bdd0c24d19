#pragma once
// What the lookup dialogs of the module share: the markers of the search and order blocks in a
// lookup query's text, the search predicate with its case modes, the title-click ordering, the
// operator list, the count that accepts a single match, and the look of their tool-bar buttons.
// Free functions over the query's lines; they raise only what the query raises (EDatabaseError)
// and, for several matches, the silent abort.

#include <QString>
#include <QStringList>

class QAction;
class QMenu;
class QRadioButton;
class QToolButton;
class QWidget;

namespace keldo::db {
class TQuery;
class TStrings;
} // namespace keldo::db

namespace keldo::dialogs {

QString whereMarker();
QString orderMarker();

// The platform's Trim: blanks and control characters off both ends.
QString trimControls(const QString& text);
// The name as a quoted identifier, inner double quotes doubled.
QString quotedName(QString name);
// Index of the last line containing `marker`; 0 when none does.
int lastLineWith(const keldo::db::TStrings& lines, const QString& marker);

// Comparison part of a search predicate for an operator item and a search value: a quoted literal
// (quotes doubled) after LIKE or the operator.
QString Predicado(const QString& operador, const QString& valor);

// The operator items in the order of the word-search dialog ("Iniciado" first).
QStringList operatorItems();

enum class TCaseMode
{
    Upper,
    Lower,
    Identical
};
// The case mode the three radio buttons choose (upper, lower, otherwise identical).
TCaseMode caseMode(const QRadioButton* upper, const QRadioButton* lower);

// Replaces the search block (WHERE marker up to the ORDER BY marker) with the marker and the
// predicate line for `column`, `text`, the case mode and the operator item.
void replaceSearchBlock(keldo::db::TStrings& lines, const QString& column, const QString& text,
                        TCaseMode mode, const QString& operador);
// Replaces the order block (ORDER BY marker to the end) with an ascending order by `field`.
void replaceOrderBlock(keldo::db::TStrings& lines, const QString& field);

// Counts the rows of the open query up to two: two or more go back to the first row and end the
// action with the silent abort; otherwise returns 0 or 1.
int countSingleMatch(keldo::db::TQuery& query);

// A tool-bar button of the lookup dialogs (bold navy caption, no focus).
QToolButton* lookupToolButton(QWidget* parent, const QString& name, const QString& caption);

// The white tool bar of the lookup dialogs: "&OK", "&Cancela" and, when asked for, a divider and
// "&Localizar" (hint "Localiza um registro", disabled until there is a search text).
struct TLookupToolBar
{
    QWidget* bar = nullptr;
    QToolButton* ok = nullptr;
    QToolButton* cancel = nullptr;
    QToolButton* localiza = nullptr;
};
TLookupToolBar makeLookupToolBar(QWidget* parent, bool withLocaliza);

// The three case-mode buttons in a column of their own, "&Maiúsculas" checked.
struct TCaseButtons
{
    QWidget* group = nullptr;
    QRadioButton* upper = nullptr;
    QRadioButton* lower = nullptr;
    QRadioButton* identical = nullptr;
};
TCaseButtons makeCaseButtons(QWidget* parent);

// The two popup menus of the lookup dialogs: PopupMenu1 with the search entry (F3), a separator
// when asked for, "OK" (Enter) and "Cancela" (Esc); PopupMenu2 with one entry that searches on
// Enter. The caller attaches them to its controls.
struct TLookupMenus
{
    QMenu* menu1 = nullptr;
    QAction* search = nullptr;
    QAction* ok = nullptr;
    QAction* cancel = nullptr;
    QMenu* menu2 = nullptr;
    QAction* find = nullptr;
};
struct TLookupMenuCaptions
{
    QString search;   // the F3 entry of PopupMenu1 (object name "Pesquisar1")
    bool separator;   // between it and "OK"
    QString find;     // the entry of PopupMenu2
    QString findName; // its object name
};
TLookupMenus makeLookupMenus(QWidget* parent, const TLookupMenuCaptions& captions);

} // namespace keldo::dialogs
