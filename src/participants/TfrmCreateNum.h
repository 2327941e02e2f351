#pragma once
#include <QDialog>
#include <QPointer>

class TfrmName;

// The number generator ("自动生成号码"): every number of a range as a participant, with a
// fixed width, a prefix, a suffix and an optional excluded digit string. Opened modally
// from the participant list; stays open after a save.
class TfrmCreateNum : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmCreateNum(QWidget *mainWindow = nullptr);
    ~TfrmCreateNum() override;

    // The list reloaded after every save.
    void SetNameList(TfrmName *list);

private:
    QPointer<TfrmName> nameList;
    QPointer<QWidget> mainWindow;
};
