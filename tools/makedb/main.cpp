// makedb: lays down a new, encrypted lottery database.
//   makedb [--sample] <path/to/Data.dll>
// The key is taken from LUCKYDRAW_DB_KEY when set, else the program's default.
// An existing file is never overwritten.
#include "dbinit/DatabaseInit.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool withSample = args.removeAll(QStringLiteral("--sample")) > 0;
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: makedb [--sample] <path/to/Data.dll>\n");
        return 2;
    }
    QString error;
    if (!createLotteryDatabase(args.first(), withSample, &error)) {
        std::fprintf(stderr, "makedb: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("makedb: created %s%s\n", qPrintable(args.first()), withSample ? " with a sample event" : "");
    return 0;
}
