#include "store/DatabaseUpgrade.h"

#include "store/SqliteHelper.h"

namespace {
// Added after the first version; the same text is in the schema for new databases.
const char *const kAddedObjects[] = {
    // Winners taken back because they were not there to collect: kept out of every later draw.
    // Title and PrizeTitle are copies, so the list still reads right after a rename.
    "create table if not exists tb_Void (\n"
    "  id         integer primary key autoincrement,\n"
    "  NameID     integer not null,\n"
    "  PrizeID    integer,\n"
    "  Title      text    not null default '',\n"
    "  PrizeTitle text    not null default '',\n"
    "  VoidTime   text    not null default ''\n"
    ")",
    "create index if not exists ix_Void_NameID on tb_Void(NameID)",
    // The last line of the draw record that the database has committed with it (one row).
    "create table if not exists tb_RecordMark (\n"
    "  id       integer primary key check (id = 1),\n"
    "  Seq      integer not null,\n"
    "  LineHash text    not null\n"
    ")",
};
} // namespace

void upgradeDatabase()
{
    SqlTransaction transaction;
    for (const char *statement : kAddedObjects)
        executeBound(QString::fromLatin1(statement)); // a failure raises; the transaction rolls back
    transaction.Commit();
}

QStringList missingProgramObjects()
{
    ResultTable present = queryBound(sqlText({QStringLiteral(" select name "), QStringLiteral(" from sqlite_master "),
        QStringLiteral(" where type in ('table', 'view') ")}));
    QStringList names;
    for (; !present.AtEnd(); present.Next())
        names << present.FieldText(0);
    QStringList missing;
    for (const QString &required :
        {QStringLiteral("tb_Prize"), QStringLiteral("tb_Name"), QStringLiteral("vb_Prize_HadNum")}) {
        if (!names.contains(required))
            missing << required;
    }
    return missing;
}
