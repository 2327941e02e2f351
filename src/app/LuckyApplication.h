#pragma once
#include <QApplication>

// The application object. It is the last place an error raised by a user action can be
// caught: the error is shown by the error report and the event loop goes on.
class LuckyApplication : public QApplication
{
public:
    LuckyApplication(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};
