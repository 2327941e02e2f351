#pragma once
#include <QString>
#include <QVector>

// How far each prize is drawn, for the operator's console: places in all, drawn and left.
struct PrizeProgress
{
    qint64 id = 0;
    QString title; // the award ("一等奖")
    qint64 allNum = 0;
    qint64 hadNum = 0;
    qint64 left() const { return allNum > hadNum ? allNum - hadNum : 0; }
};

// Every prize in the order of the prize list. Raises ActionError when the database cannot be read.
QVector<PrizeProgress> readPrizeProgress();
