#pragma once
// TsiLang: the translator of one window. It holds, per component of the window (found by object
// name; an empty name is the window itself), the caption, hint or text in each language, and
// also built-in toolkit texts (builtintexts.h) such as message-box titles. Attached to a
// dispatcher it takes the dispatcher's language at once and follows every later change. A
// language without a column in the tables shows the design language (column of language 1).
// Only the properties given here are ever touched.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

namespace keldo::toolkit {

class TsiLangDispatcher;

class TsiLang : public QObject
{
    Q_OBJECT
public:
    enum class Item
    {
        Caption,
        Hint,
        Text,
        BuiltIn
    };

    // `window` is the root searched for components; the translator is its child.
    TsiLang(QObject* window, const QString& name);
    ~TsiLang() override;

    // Texts per language, index 0 for language 1.
    void AddCaption(const QString& component, const QStringList& texts);
    void AddHint(const QString& component, const QStringList& texts);
    void AddText(const QString& component, const QStringList& texts);
    void AddBuiltIn(const QString& key, const QStringList& texts);

    TsiLangDispatcher* Dispatcher() const { return m_dispatcher; }
    void SetDispatcher(TsiLangDispatcher* dispatcher);

    int Language() const { return m_language; }
    void SetLanguage(int language);
    // Re-applies the current language (after components were added to the window).
    void Apply();

    // Called by a dispatcher being destroyed.
    void dispatcherGone(TsiLangDispatcher* dispatcher);

private:
    struct Entry
    {
        Item item;
        QString name;
        QStringList texts;
    };
    void add(Item item, const QString& name, const QStringList& texts);
    void applyEntry(const Entry& entry, const QString& text);
    QObject* findComponent(const QString& name) const;

    QPointer<QObject> m_window;
    QPointer<TsiLangDispatcher> m_dispatcher;
    QList<Entry> m_entries;
    int m_language = 1;
};

} // namespace keldo::toolkit
