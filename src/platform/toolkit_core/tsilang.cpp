/*
 * Keeps, per window, a list of entries (kind, component name, texts per language) and writes the
 * current language's text into the matching properties. The Add methods record or replace entries.
 * SetLanguage, called directly or by the dispatcher, runs Apply, which picks one column per entry.
 * applyEntry then finds the component under the window by object name and sets its property, and
 * finally the window receives a LanguageChange event.
 */
#include "toolkit_core/tsilang.h"

#include "toolkit_core/builtintexts.h"
#include "toolkit_core/tsilangdispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMetaProperty>

namespace keldo::toolkit {

namespace {
bool hasProperty(const QObject* o, const char* name)
{
    return o->metaObject()->indexOfProperty(name) >= 0;
}

// The property that shows a component's caption: the title of the window itself, of a group box
// or of a menu, otherwise its text.
const char* captionProperty(const QObject* o, bool isWindow)
{
    if (isWindow && hasProperty(o, "windowTitle"))
        return "windowTitle";
    // An object with both a title and a text property gets its text.
    if (hasProperty(o, "title") && !hasProperty(o, "text"))
        return "title";
    return "text";
}
} // namespace

TsiLang::TsiLang(QObject* window, const QString& name) : QObject(window), m_window(window)
{
    setObjectName(name);
}

TsiLang::~TsiLang()
{
    if (m_dispatcher)
        m_dispatcher->detach(this);
}

void TsiLang::AddCaption(const QString& component, const QStringList& texts)
{
    add(Item::Caption, component, texts);
}

void TsiLang::AddHint(const QString& component, const QStringList& texts)
{
    add(Item::Hint, component, texts);
}

void TsiLang::AddText(const QString& component, const QStringList& texts)
{
    add(Item::Text, component, texts);
}

void TsiLang::AddBuiltIn(const QString& key, const QStringList& texts)
{
    add(Item::BuiltIn, key, texts);
}

void TsiLang::add(Item item, const QString& name, const QStringList& texts)
{
    for (auto& e : m_entries) {
        // Adding the same kind and name again replaces the texts in place, so an entry is never
        // listed twice and keeps its first position.
        if (e.item == item && e.name == name) {
            e.texts = texts;
            return;
        }
    }
    m_entries.append({item, name, texts});
}

void TsiLang::SetDispatcher(TsiLangDispatcher* dispatcher)
{
    if (m_dispatcher == dispatcher)
        return;
    if (m_dispatcher)
        m_dispatcher->detach(this);
    m_dispatcher = dispatcher;
    if (m_dispatcher) {
        m_dispatcher->attach(this);
        // Attaching takes the dispatcher's current language at once, which also applies every
        // entry.
        SetLanguage(m_dispatcher->ActiveLanguage());
    }
}

void TsiLang::dispatcherGone(TsiLangDispatcher* dispatcher)
{
    // Only the dispatcher this translator points to is forgotten, so the destructor then has no
    // dispatcher to detach from.
    if (m_dispatcher == dispatcher)
        m_dispatcher = nullptr;
}

void TsiLang::SetLanguage(int language)
{
    m_language = language;
    Apply();
}

void TsiLang::Apply()
{
    for (const auto& e : std::as_const(m_entries)) {
        if (e.texts.isEmpty())
            continue;
        const int column = m_language - 1;
        const bool known = column >= 0 && column < e.texts.size();
        // Language 2 with two texts uses column 1; language 3 with two texts, or language 0, falls
        // back to column 0.
        applyEntry(e, e.texts.at(known ? column : 0));
    }
    if (m_window) {
        // Lets a window refresh texts it builds itself (changeEvent with LanguageChange).
        QEvent changed(QEvent::LanguageChange);
        QCoreApplication::sendEvent(m_window, &changed);
    }
}

void TsiLang::applyEntry(const Entry& entry, const QString& text)
{
    if (entry.item == Item::BuiltIn) {
        setBuiltInText(entry.name, text);
        return;
    }
    QObject* target = findComponent(entry.name);
    if (!target)
        return;
    switch (entry.item) {
    case Item::Caption:
        target->setProperty(captionProperty(target, target == m_window), text);
        break;
    case Item::Hint:
        target->setProperty("toolTip", text);
        break;
    case Item::Text:
        // A component without a text property, such as a plain-text editor, gets plainText.
        target->setProperty(hasProperty(target, "text") ? "text" : "plainText", text);
        break;
    case Item::BuiltIn:
        break;
    }
}

QObject* TsiLang::findComponent(const QString& name) const
{
    if (!m_window)
        return nullptr;
    // An empty name or the window's own name addresses the window; otherwise the first matching
    // descendant is used.
    if (name.isEmpty() || m_window->objectName() == name)
        return m_window;
    return m_window->findChild<QObject*>(name);
}

} // namespace keldo::toolkit
