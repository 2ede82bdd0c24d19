/*
 * Holds the shared language number and the list of attached translators. Each change is pushed to
 * every live translator before languageChanged is emitted.
 */
#include "toolkit_core/tsilangdispatcher.h"

#include "toolkit_core/tsilang.h"

namespace keldo::toolkit {

TsiLangDispatcher::TsiLangDispatcher(const QString& name, QObject* parent)
    : QObject(parent), m_names{QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
                               QStringLiteral("English")}
{
    setObjectName(name);
}

TsiLangDispatcher::~TsiLangDispatcher()
{
    // Each live translator forgets this dispatcher, so its later SetDispatcher or destruction does
    // not call detach here.
    for (const auto& t : std::as_const(m_translators)) {
        if (t)
            t->dispatcherGone(this);
    }
}

void TsiLangDispatcher::SetActiveLanguage(int language)
{
    // The number is stored first, so a translator or listener reading ActiveLanguage during the
    // change sees the new value.
    m_language = language;
    // A translator may be destroyed by a window reacting to the change: iterate over a copy.
    const auto translators = m_translators;
    for (const auto& t : translators) {
        if (t)
            t->SetLanguage(language);
    }
    emit languageChanged(language);
}

void TsiLangDispatcher::attach(TsiLang* translator)
{
    if (!translator || m_translators.contains(translator))
        return;
    m_translators.append(translator);
}

void TsiLangDispatcher::detach(TsiLang* translator)
{
    m_translators.removeAll(translator);
}

int TsiLangDispatcher::translatorCount() const
{
    int n = 0;
    for (const auto& t : m_translators)
        n += t ? 1 : 0;
    return n;
}

} // namespace keldo::toolkit
