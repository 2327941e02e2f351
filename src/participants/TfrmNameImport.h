#pragma once
#include <QPointer>
#include <QWidget>

class TfrmName;

// The bulk import ("导入名单"): a pasted list, one participant per line, stored line by line.
// Shown without blocking from the participant list; closing only hides it.
class TfrmNameImport : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmNameImport(QWidget *mainWindow = nullptr);
    ~TfrmNameImport() override;

    // The list reloaded after every import.
    void SetNameList(TfrmName *list);

private:
    QPointer<TfrmName> nameList;
    QPointer<QWidget> mainWindow;
};
