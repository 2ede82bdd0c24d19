/*
 * Keeps a process-wide table of replaceable interface texts keyed by name, seeded on first use
 * from a fixed list of English defaults. Lookups fall back to the key itself; setBuiltInText
 * overrides or adds entries, defaultBuiltInText reads the seed list while ignoring overrides, and
 * resetBuiltInTexts restores the seed list.
 */
#include "toolkit_core/builtintexts.h"

#include <QHash>

namespace keldo::toolkit {

namespace {
// The list's order is the order builtInTextKeys returns.
const QList<std::pair<const char*, const char*>>& defaults()
{
    static const QList<std::pair<const char*, const char*>> list = {
        {BuiltIn::Warning, "Warning"},
        {BuiltIn::Error, "Error"},
        {BuiltIn::Information, "Information"},
        {BuiltIn::Confirm, "Confirm"},
        {BuiltIn::Yes, "&Yes"},
        {BuiltIn::No, "&No"},
        {BuiltIn::OK, "OK"},
        {BuiltIn::Cancel, "Cancel"},
        {BuiltIn::AbortText, "&Abort"},
        {BuiltIn::Retry, "&Retry"},
        {BuiltIn::Ignore, "&Ignore"},
        {BuiltIn::All, "&All"},
        {BuiltIn::NoToAll, "N&o to All"},
        {BuiltIn::YesToAll, "Yes to &All"},
        {BuiltIn::Help, "&Help"},
    };
    return list;
}

QHash<QString, QString>& texts()
{
    // The lambda runs once, on first use of the table.
    static QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        for (const auto& [key, text] : defaults())
            t.insert(QString::fromLatin1(key), QString::fromUtf8(text));
        return t;
    }();
    return table;
}
} // namespace

QString builtInText(const QString& key)
{
    // An unknown key returns itself: builtInText("Foo") gives "Foo".
    return texts().value(key, key);
}

void setBuiltInText(const QString& key, const QString& text)
{
    texts().insert(key, text);
}

QString defaultBuiltInText(const QString& key)
{
    for (const auto& [k, text] : defaults()) {
        if (key == QLatin1String(k))
            return QString::fromUtf8(text);
    }
    return key;
}

QStringList builtInTextKeys()
{
    QStringList keys;
    for (const auto& entry : defaults())
        keys << QString::fromLatin1(entry.first);
    return keys;
}

void resetBuiltInTexts()
{
    // Clearing first also drops keys added by setBuiltInText that are not in the default list.
    texts().clear();
    for (const auto& [key, text] : defaults())
        texts().insert(QString::fromLatin1(key), QString::fromUtf8(text));
}

} // namespace keldo::toolkit
