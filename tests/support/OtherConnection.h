#pragma once
#include <QString>

#include <chrono>
#include <thread>

struct sqlite3;

// A second, real connection to a database file, as a backup tool, a virus scanner or a
// second copy of the program would hold one: it can keep a read or a write transaction
// open, and let it go after a while from a thread of its own while the program waits.
class OtherConnection
{
public:
    explicit OtherConnection(const QString &databasePath);
    ~OtherConnection(); // waits for a pending release, then closes
    OtherConnection(const OtherConnection &) = delete;
    OtherConnection &operator=(const OtherConnection &) = delete;

    bool holdRead(); // a read transaction: writers cannot commit while it is open
    bool holdExclusive(); // nobody else can read or write
    void release();
    void releaseAfter(std::chrono::milliseconds delay);

private:
    void joinPending();

    sqlite3 *db = nullptr;
    std::thread releaser;
};
