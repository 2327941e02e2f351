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

// What the user gave cannot be used (a file that cannot be read): shown with ShowError,
// titled "错误", as a window shows its own checks, rather than by the error report.
class InputError : public ActionError
{
public:
    using ActionError::ActionError;
};

// A change the store did not make, with nothing of it written. The window that asked for it
// may go on (reload what is stored, say that it failed): see changeMade in SqliteHelper.h.
class ChangeNotMade : public ActionError
{
public:
    using ActionError::ActionError;
};

// A statement that failed: its text is shown in a plain message box, as ExecuteSql always
// showed it, rather than by the error report.
class StatementError : public ChangeNotMade
{
public:
    using ChangeNotMade::ChangeNotMade;
};

// The operator called the change off when asked (no backup could be made before it): there
// is nothing more to show.
class ChangeCalledOff : public ChangeNotMade
{
public:
    ChangeCalledOff()
        : ChangeNotMade(QString())
    { }
};

// The text of the error raised when a text that should hold an integer does not.
inline QString notAnIntegerMessage(const QString &text)
{
    return QStringLiteral("''%1'' is not a valid integer value").arg(text);
}
