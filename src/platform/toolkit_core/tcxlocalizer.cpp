/*
 * Loads a translation file into one text table per language and, while active, writes the selected
 * table into the built-in texts. LoadFromFile parses the whole file before replacing the file
 * name, languages and tables, so a parse error leaves the old state untouched. apply and restore
 * keep m_applied as the list of keys this localizer has overwritten. Switching the language or
 * deactivating then puts only those keys back to their defaults.
 */
#include "toolkit_core/tcxlocalizer.h"

#include "toolkit_core/builtintexts.h"

#include <QFile>
#include <QFileInfo>

namespace keldo::toolkit {

namespace {
struct Parsed
{
    QStringList languages;
    QList<QHash<QString, QString>> texts;
};

Parsed parse(const QString& fileName, const QString& content)
{
    Parsed result;
    const QStringList lines = content.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines.at(i).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) ||
            line.startsWith(QLatin1Char('#')))
            continue;
        // The line number counts from 1 and includes blank and comment lines, so it matches the
        // line shown in an editor.
        auto fail = [&](const char* why) {
            throw ELocalizerError(QStringLiteral("%1, line %2: %3")
                                      .arg(fileName)
                                      .arg(i + 1)
                                      .arg(QString::fromLatin1(why))
                                      .toStdString());
        };
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 3)
                fail("malformed section name");
            // Languages and tables are appended together, so index i of one matches index i of the
            // other; a repeated section name gives a second entry.
            result.languages << line.mid(1, line.size() - 2).trimmed();
            result.texts.append(QHash<QString, QString>());
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // eq <= 0 rejects both a line without '=' (-1) and one starting with '=' (empty key); the
        // text after '=' may be empty.
        if (eq <= 0)
            fail("expected KEY=text");
        if (result.languages.isEmpty())
            fail("text outside a language section");
        result.texts.last().insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return result;
}
} // namespace

TcxLocalizer::TcxLocalizer(const QString& name, QObject* parent) : QObject(parent)
{
    setObjectName(name);
}

TcxLocalizer::~TcxLocalizer()
{
    if (m_active)
        restore();
}

bool TcxLocalizer::LoadFromFile(const QString& fileName)
{
    if (!QFileInfo(fileName).isFile())
        return false;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ELocalizerError(
            QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    QString content = QString::fromUtf8(file.readAll());
    if (content.startsWith(QChar(0xFEFF)))
        content.remove(0, 1);
    Parsed parsed = parse(fileName, content);
    m_fileName = fileName;
    m_languages = parsed.languages;
    m_texts = parsed.texts;
    // A previous index is held within the new list: with three languages, index 5 becomes 2 and -1
    // becomes 0.
    m_index = m_languages.isEmpty() ? -1 : std::clamp(m_index, 0, int(m_languages.size()) - 1);
    if (m_active)
        apply();
    return true;
}

void TcxLocalizer::SetLanguageIndex(int index)
{
    m_index = m_languages.isEmpty() ? -1 : std::clamp(index, 0, int(m_languages.size()) - 1);
    if (m_active)
        apply();
}

void TcxLocalizer::SetActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    if (active)
        apply();
    else
        restore();
}

QString TcxLocalizer::Translation(const QString& key) const
{
    if (m_index < 0 || m_index >= m_texts.size())
        return QString();
    return m_texts.at(m_index).value(key);
}

void TcxLocalizer::apply()
{
    // Restoring first returns to their defaults the keys of the previous language that the new
    // table lacks.
    restore();
    if (m_index < 0 || m_index >= m_texts.size())
        return;
    const auto& table = m_texts.at(m_index);
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        setBuiltInText(it.key(), it.value());
        m_applied << it.key();
    }
}

void TcxLocalizer::restore()
{
    // Puts the defaults back only for the keys this localizer changed.
    for (const QString& key : std::as_const(m_applied))
        setBuiltInText(key, defaultBuiltInText(key));
    m_applied.clear();
}

} // namespace keldo::toolkit
