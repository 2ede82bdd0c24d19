#pragma once
// TcxLocalizer: translates the toolkit's built-in texts (builtintexts.h) from a translation file.
// File format (UTF-8, optional byte-order mark): one "[language]" section per language, in the
// order the localizer lists them, each with "KEY=text" lines whose keys are built-in text keys;
// blank lines and lines starting with ';' or '#' are ignored. While active, the texts of the
// selected language replace the built-in ones; switching it off puts the defaults back.

#include <QHash>
#include <QObject>
#include <QStringList>

#include <stdexcept>

namespace keldo::toolkit {

class ELocalizerError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TcxLocalizer : public QObject
{
    Q_OBJECT
public:
    explicit TcxLocalizer(const QString& name = QString(), QObject* parent = nullptr);
    ~TcxLocalizer() override;

    // Loads the file. A missing file is not an error: returns false and changes nothing. A file
    // that cannot be read or has a line that is neither a section, a KEY=text line, a comment nor
    // blank throws ELocalizerError naming the file and the line; nothing changes then.
    bool LoadFromFile(const QString& fileName);
    QString FileName() const { return m_fileName; }

    QStringList Languages() const { return m_languages; }
    // Index into Languages(), counted from 0; a new value is held within the list's bounds
    // (-1 while the list is empty).
    int LanguageIndex() const { return m_index; }
    void SetLanguageIndex(int index);

    bool Active() const { return m_active; }
    void SetActive(bool active);

    // The text of a key in the selected language, or an empty string.
    QString Translation(const QString& key) const;

private:
    void apply();
    void restore();

    QString m_fileName;
    QStringList m_languages;
    QList<QHash<QString, QString>> m_texts;
    QStringList m_applied;
    int m_index = -1;
    bool m_active = false;
};

} // namespace keldo::toolkit
