#pragma once
#include <QString>
#include <QStringView>

#include <functional>

// The query behind the participant list: every participant in order of entry, or only the
// winners in order of their prize's id, each with the title of the prize won (empty when none).
QString nameListSql(bool winnersOnly);

// Steps that query: onRow gets the participant's id, title and prize title, valid only
// during the call (see queryRowTexts). Failures are raised as ActionError.
void queryNameList(bool winnersOnly, const std::function<void(const QStringView *fields)> &onRow);
