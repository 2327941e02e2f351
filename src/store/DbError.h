#pragma once
#include <QString>
#include <stdexcept>

// A failure raised by the data layer: failed opens and queries, bad field reads,
// values that do not convert. The text is the one the user sees.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message)
        : std::runtime_error(message.toStdString())
        , text(message)
    { }
    const QString &message() const { return text; }

private:
    QString text;
};

// The text of the error raised when a text that should hold an integer does not.
inline QString NotAnIntegerMessage(const QString &text)
{
    return QStringLiteral("''%1'' is not a valid integer value").arg(text);
}
