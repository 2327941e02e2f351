#pragma once
#include <QString>
#include <stdexcept>

// A failure that ends the user action it happens in and is shown by the error report:
// failed opens and queries, bad field reads, typed values that are not whole numbers,
// pictures that cannot be read. The text is the one the user sees.
class ActionError : public std::runtime_error
{
public:
    explicit ActionError(const QString &message)
        : std::runtime_error(message.toStdString())
        , text(message)
    { }
    const QString &message() const { return text; }

private:
    QString text;
};

// The text of the error raised when a text that should hold an integer does not.
inline QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("''%1'' is not a valid integer value").arg(text);
}
