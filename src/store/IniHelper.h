#pragma once
#include <QString>

// The settings file and its one section.
inline const QString kConfigFile = QStringLiteral("Data\\Config.ini");
inline const QString kMainSection = QStringLiteral("Main");

// One key of a settings file per call; nothing is cached, so every read sees the last write.
// Section and key names match without regard to letter case. The file is UTF-8 text; every
// line that is not the key being written (other keys, comments, blank lines) is kept.
// The file argument "Data\\Config.ini" is taken relative to the application folder; any other
// is used as it is. No operation raises: a failure gives "" / -1 / false.

QString IniReadString(const QString &section, const QString &key, const QString &defaultValue, const QString &file);
// Decimal, or hexadecimal after "0x" or "$"; a value that does not convert gives the default.
int IniReadInteger(const QString &section, const QString &key, int defaultValue, const QString &file);
// Read as an integer (default 1 or 0); true when it is not 0.
bool IniReadBool(const QString &section, const QString &key, bool defaultValue, const QString &file);
bool IniWriteString(const QString &section, const QString &key, const QString &value, const QString &file);
bool IniWriteBool(const QString &section, const QString &key, bool value, const QString &file);

// The integer forms a settings value may take: decimal within the 32-bit range, or up to
// 32 bits of hexadecimal after "0x" or "$" ("$FFFFFFFF" is -1); an optional sign first,
// blanks around. Anything else is not an integer.
bool parseSettingsInteger(const QString &text, qint32 *value);
