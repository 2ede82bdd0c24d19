#pragma once
// The toolkit's own texts (titles and button captions of the standard message boxes), keyed by
// the platform's names (SMsgDlgWarning, SMsgDlgYes, ...). Defaults are the platform's English
// texts; translators and the localizer replace them. Process-wide; user-interface thread only.

#include <QString>
#include <QStringList>

namespace keldo::toolkit {

namespace BuiltIn {
inline constexpr const char* Warning = "SMsgDlgWarning";
inline constexpr const char* Error = "SMsgDlgError";
inline constexpr const char* Information = "SMsgDlgInformation";
inline constexpr const char* Confirm = "SMsgDlgConfirm";
inline constexpr const char* Yes = "SMsgDlgYes";
inline constexpr const char* No = "SMsgDlgNo";
inline constexpr const char* OK = "SMsgDlgOK";
inline constexpr const char* Cancel = "SMsgDlgCancel";
inline constexpr const char* AbortText = "SMsgDlgAbort";
inline constexpr const char* Retry = "SMsgDlgRetry";
inline constexpr const char* Ignore = "SMsgDlgIgnore";
inline constexpr const char* All = "SMsgDlgAll";
inline constexpr const char* NoToAll = "SMsgDlgNoToAll";
inline constexpr const char* YesToAll = "SMsgDlgYesToAll";
inline constexpr const char* Help = "SMsgDlgHelp";
} // namespace BuiltIn

// The current text of a key; an unknown key gives the key itself.
QString builtInText(const QString& key);
void setBuiltInText(const QString& key, const QString& text);
// The platform's default text of a key; an unknown key gives the key itself.
QString defaultBuiltInText(const QString& key);
// Every key with a default text.
QStringList builtInTextKeys();
// Puts every key back to its default text.
void resetBuiltInTexts();

} // namespace keldo::toolkit
