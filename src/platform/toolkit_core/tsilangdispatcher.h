#pragma once
// TsiLangDispatcher: the language of every window whose translator (TsiLang) is attached to it.
// Languages are numbered from 1: 1 Portuguese, 2 Spanish, 3 English. Any number is accepted and
// passed on to the translators unchecked; a translator without texts for it shows its design
// language. Setting the language switches every attached translator at once.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace keldo::toolkit {

class TsiLang;

class TsiLangDispatcher : public QObject
{
    Q_OBJECT
public:
    explicit TsiLangDispatcher(const QString& name = QString(), QObject* parent = nullptr);
    ~TsiLangDispatcher() override;

    int ActiveLanguage() const { return m_language; }
    void SetActiveLanguage(int language);

    // Names of the languages, index 0 for language 1.
    QStringList LangNames() const { return m_names; }
    void SetLangNames(const QStringList& names) { m_names = names; }

    // Called by TsiLang::SetDispatcher.
    void attach(TsiLang* translator);
    void detach(TsiLang* translator);
    int translatorCount() const;

signals:
    void languageChanged(int language);

private:
    int m_language = 1;
    QStringList m_names;
    QList<QPointer<TsiLang>> m_translators;
};

} // namespace keldo::toolkit
