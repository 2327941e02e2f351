#include "Dialogs.h"


#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace Dialogs {
namespace {

QWidget *dialogParent()
{
    return QApplication::activeWindow();
}

class ModalDialogs : public Backend
{
public:
    void showError(const QString &text) override
    {
        QMessageBox::critical(dialogParent(), QStringLiteral("错误"), text);
    }
    bool askConfirm(const QString &text) override
    {
        return QMessageBox::question(dialogParent(), QStringLiteral("确认"), text,
                                     QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    }
    void showDone(const QString &text) override
    {
        QMessageBox::information(dialogParent(), QStringLiteral("完成"), text);
    }
    void showPlainMessage(const QString &text) override
    {
        QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, dialogParent());
        box.exec();
    }
    void reportError(const QString &text) override
    {
        QMessageBox::critical(dialogParent(), ApplicationTitle(), text);
    }
    bool inputText(const QString &caption, const QString &prompt, QString *value) override
    {
        bool ok = false;
        const QString typed =
            QInputDialog::getText(dialogParent(), caption, prompt, QLineEdit::Normal, *value, &ok);
        if (ok)
            *value = typed;
        return ok;
    }
    QString saveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
                         const QString &initialPath) override
    {
        QFileDialog dialog(dialogParent(), caption, initialPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(defaultSuffix);
        // The program asks its own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

ModalDialogs &modalDialogs()
{
    static ModalDialogs dialogs;
    return dialogs;
}

Backend *&currentBackend()
{
    static Backend *backend = nullptr;
    return backend;
}

Backend &backend()
{
    return currentBackend() ? *currentBackend() : modalDialogs();
}

} // namespace

void SetBackend(Backend *replacement)
{
    currentBackend() = replacement;
}

QString ApplicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    return title.isEmpty() ? QStringLiteral("澄岚抽奖软件") : title;
}

void ShowError(const QString &text) { backend().showError(text); }
bool AskConfirm(const QString &text) { return backend().askConfirm(text); }
void ShowDone(const QString &text) { backend().showDone(text); }
void ShowPlainMessage(const QString &text) { backend().showPlainMessage(text); }
void ReportError(const QString &text) { backend().reportError(text); }
bool InputText(const QString &caption, const QString &prompt, QString *value)
{
    return backend().inputText(caption, prompt, value);
}
QString SaveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
                     const QString &initialPath)
{
    return backend().saveFileName(caption, filter, defaultSuffix, initialPath);
}

} // namespace Dialogs
