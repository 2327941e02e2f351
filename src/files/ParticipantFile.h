#pragma once
#include "files/FileProblem.h"
#include "files/RowSink.h"
#include "files/TextRows.h"
#include "store/ActionError.h"

#include <QByteArray>
#include <QString>

// A participant file as rows of text cells, whatever its kind: a workbook (.xlsx, first
// worksheet), CSV, or a text file with one participant per line. The kind is told by the
// content where the content tells it (a zip archive, an old Office file) and otherwise by
// the name's extension (.csv; anything else is read as text).
//
// Every row comes out ready to become one line of the import: a line break inside a cell
// becomes a space (never a second participant), and rows with nothing but spaces are left
// out.
//
// The file is read piece by piece (a workbook's sheet as it is inflated), and a file past the
// limits of RowSink.h is refused as soon as it passes them, whatever it would unpack to. The
// reading may run on a worker thread: control (optional) carries its progress and cancel.

// Larger than any participant list; keeps a wrong pick (a video) from filling memory.
inline constexpr qint64 kMaxParticipantFileBytes = 256 * 1024 * 1024;

struct ParticipantFileContent
{
    FileProblem problem = FileProblem::None; // None: rows hold the file
    QString systemReason; // for CannotOpen: what the system said
    TextTable rows;
};

ParticipantFileContent readParticipantFile(
    const QString &path, ReadControl *control = nullptr, const ReadLimits &limits = {});
// The same for bytes already read; the name only decides between CSV and text.
ParticipantFileContent readParticipantBytes(
    const QByteArray &bytes, const QString &fileName, ReadControl *control = nullptr, const ReadLimits &limits = {});

// The message for a file that could not be read, naming the file (without its folder) and
// the reason.
QString participantFileMessage(const QString &path, const ParticipantFileContent &content);

// A participant file that cannot be read: why, and the message above.
class ParticipantFileError : public InputError
{
public:
    ParticipantFileError(const QString &path, const ParticipantFileContent &content)
        : InputError(participantFileMessage(path, content))
        , reason(content.problem)
    { }
    FileProblem problem() const { return reason; }

private:
    FileProblem reason;
};

// The rows of a file read from path; raises ParticipantFileError when the reading found a
// problem (a cancel included: a window that takes a cancel as no failure checks for it first).
TextTable participantRows(const QString &path, ParticipantFileContent content);
