#pragma once
#include <QLockFile>
#include <QString>

// The data folder, relative to the application folder.
inline const QString kDataFolder = QStringLiteral("Data");

// Keeps a second running copy of the program off a data folder that this one uses: two
// copies writing one database and one draw record would interleave their stops. The lock is
// a file in the data folder; a lock left by a program that was killed is taken over.
class DataFolderLock
{
public:
    enum class Outcome {
        Acquired,
        HeldByAnother, // another running program uses the folder
        NotPossible, // the folder takes no lock file (read-only medium): the run goes on without
    };

    explicit DataFolderLock(const QString &dataFolder);
    DataFolderLock(const DataFolderLock &) = delete;
    DataFolderLock &operator=(const DataFolderLock &) = delete;

    Outcome TryAcquire();
    // What the program says when another copy holds the folder: the folder and that copy's
    // process id, in Chinese.
    QString heldMessage() const;

    static QString lockFileName(); // inside the data folder

private:
    bool holderIsGone() const;

    QString folder;
    QLockFile lock;
};
