#pragma once
#include <QString>

// The query behind the participant list: every participant in order of entry, or only the
// winners in order of their prize's id, each with the title of the prize won (empty when none).
QString NameListSql(bool winnersOnly);
