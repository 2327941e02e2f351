/*
 * Routes every message, question and file or list dialog through one Backend: the public functions
 * call backend(), which uses the backend installed by setBackend or, when none is set, a single
 * ModalDialogs kept for the program's life. ModalDialogs builds each Qt dialog on the stack, gives
 * it a parent from dialogParent and places it with placeForOperator before exec, so with two or
 * more screens it opens on the operator's screen. Each method waits for the modal dialog to close
 * and writes results through its out-parameters only when the dialog was accepted.
 */
#include "ui/Dialogs.h"

#include "ui/ColumnChoiceDialog.h"
#include "ui/ScreenChoice.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace Dialogs {
namespace {

// Messages and questions are for the operator: with the ceremony on a projector they open
// over a window on the operator's screen, or centred on that screen, never in front of the hall.
QWidget *dialogParent()
{
    // With one screen there is no hall display to avoid, so the active window, which may be null,
    // becomes the parent.
    QWidget *active = QApplication::activeWindow();
    if (QGuiApplication::screens().size() < 2)
        return active;
    const QScreen *operatorScreen = OperatorScreen();
    // A parent on the projector screen would open the dialog there; null instead leaves placement
    // to placeForOperator.
    if (active && active->screen() == operatorScreen)
        return active;
    return nullptr;
}

void placeForOperator(QWidget *dialog)
{
    // A parented dialog opens over its parent and a single screen needs no placing; only a
    // parentless dialog with several screens is centred.
    if (dialog->parentWidget() || QGuiApplication::screens().size() < 2)
        return;
    // adjustSize first gives the dialog its real size, so the centring uses it.
    dialog->adjustSize();
    centreOnOperatorScreen(dialog); // a moved dialog keeps its place when shown
}

// Texts may carry file names and participants' titles: never read them as markup.
QMessageBox::StandardButton showBox(QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    // The box lives on the stack; exec's int result is cast back to the button pressed.
    QMessageBox box(icon, title, text, buttons, dialogParent());
    box.setTextFormat(Qt::PlainText);
    placeForOperator(&box);
    return QMessageBox::StandardButton(box.exec());
}

// The extension of a filter entry with one pattern, "Excel 工作簿(*.xlsx)" -> "xlsx"; "" else.
QString filterSuffix(const QString &filter)
{
    // Matches only a filter ending in one "(*.ext)" pattern of letters and digits; "(*.xlsx
    // *.xls)" or "(*.*)" gives no capture, hence an empty string.
    static const QRegularExpression pattern(QStringLiteral("\\(\\*\\.([A-Za-z0-9]+)\\)$"));
    return pattern.match(filter).captured(1);
}

class ModalDialogs : public Backend
{
public:
    void showError(const QString &text) override { showBox(QMessageBox::Critical, QStringLiteral("错误"), text); }
    bool askConfirm(const QString &text) override
    {
        // Only Yes counts; No or closing the box gives false.
        return showBox(QMessageBox::Question, QStringLiteral("确认"), text, QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    }
    void showDone(const QString &text) override { showBox(QMessageBox::Information, QStringLiteral("完成"), text); }
    // Plain messages and error reports carry the application's title rather than a fixed word.
    void showPlainMessage(const QString &text) override { showBox(QMessageBox::NoIcon, applicationTitle(), text); }
    void reportError(const QString &text) override { showBox(QMessageBox::Critical, applicationTitle(), text); }
    bool inputText(const QString &caption, const QString &prompt, QString *value) override
    {
        QInputDialog dialog(dialogParent());
        dialog.setWindowTitle(caption);
        dialog.setLabelText(prompt);
        // The dialog starts from the caller's text; *value stays as it was when cancelled.
        dialog.setTextValue(*value);
        placeForOperator(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *value = dialog.textValue();
        return true;
    }
    QString saveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
        const QString &initialPath, QString *selectedFilter) override
    {
        QFileDialog dialog(dialogParent(), caption, initialPath, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // This suffix applies until another filter entry is chosen.
        dialog.setDefaultSuffix(defaultSuffix);
        // A name typed without extension gets the one of the kind of file chosen.
        QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString &chosen) {
            const QString suffix = filterSuffix(chosen);
            // An entry with several patterns keeps whatever suffix was set last.
            if (!suffix.isEmpty())
                dialog.setDefaultSuffix(suffix);
        });
        // The program asks its own overwrite question.
        dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
        placeForOperator(&dialog);
        // Cancel and an empty selection both give an empty string, and *selectedFilter is then
        // left untouched.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        // selectedFilter may be null when the caller has no use for it.
        if (selectedFilter)
            *selectedFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().constFirst();
    }
    QString openFileName(const QString &caption, const QString &filter) override
    {
        QFileDialog dialog(dialogParent(), caption, QString(), filter);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        placeForOperator(&dialog);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
    bool chooseColumns(const QString &fileName, const TextTable &rows, ColumnChoice *choice) override
    {
        // The caller's *choice is the proposal the dialog starts from; it is overwritten only on
        // OK.
        ColumnChoiceDialog dialog(fileName, rows, *choice, dialogParent());
        placeForOperator(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        *choice = dialog.choice();
        return true;
    }
    bool chooseItems(
        const QString &caption, const QString &prompt, const QStringList &items, QList<int> *chosen) override
    {
        QDialog dialog(dialogParent());
        dialog.setWindowTitle(caption);
        auto *label = new QLabel(prompt, &dialog);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        auto *list = new QListWidget(&dialog);
        list->setObjectName(QStringLiteral("lstItems"));
        for (const QString &item : items) {
            auto *row = new QListWidgetItem(item, list);
            row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            row->setCheckState(Qt::Unchecked);
        }
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
        buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
        QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        auto *layout = new QVBoxLayout(&dialog);
        layout->addWidget(label);
        layout->addWidget(list);
        layout->addWidget(buttons);
        dialog.resize(420, 480);
        placeForOperator(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        // Earlier contents of *chosen are dropped; indexes are appended in list order.
        chosen->clear();
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                chosen->append(i);
        }
        return true;
    }
};

ModalDialogs &modalDialogs()
{
    // Made on first use and kept until the program ends; it holds no state, so one object serves
    // every call.
    static ModalDialogs dialogs;
    return dialogs;
}

Backend *&currentBackend()
{
    // Null means no replacement; setBackend writes this pointer and backend() reads it on every
    // call.
    static Backend *backend = nullptr;
    return backend;
}

Backend &backend()
{
    // Checked on each call, so a backend set or cleared between calls takes effect at once.
    return currentBackend() ? *currentBackend() : modalDialogs();
}

} // namespace

void setBackend(Backend *replacement)
{
    // The pointer is stored, not owned; it must be cleared before the object it points to is
    // destroyed.
    currentBackend() = replacement;
}

QString applicationTitle()
{
    const QString title = QGuiApplication::applicationDisplayName();
    // An unset display name falls back to the program's fixed title.
    return title.isEmpty() ? QStringLiteral("澄岚抽奖软件") : title;
}

// Each public function from here on forwards its arguments unchanged to the current backend.
void ShowError(const QString &text)
{
    backend().showError(text);
}
bool AskConfirm(const QString &text)
{
    return backend().askConfirm(text);
}
void ShowDone(const QString &text)
{
    backend().showDone(text);
}
void ShowPlainMessage(const QString &text)
{
    backend().showPlainMessage(text);
}
void ReportError(const QString &text)
{
    backend().reportError(text);
}
bool InputText(const QString &caption, const QString &prompt, QString *value)
{
    return backend().inputText(caption, prompt, value);
}
QString SaveFileName(const QString &caption, const QString &filter, const QString &defaultSuffix,
    const QString &initialPath, QString *selectedFilter)
{
    return backend().saveFileName(caption, filter, defaultSuffix, initialPath, selectedFilter);
}
QString OpenFileName(const QString &caption, const QString &filter)
{
    return backend().openFileName(caption, filter);
}
bool ChooseItems(const QString &caption, const QString &prompt, const QStringList &items, QList<int> *chosen)
{
    return backend().chooseItems(caption, prompt, items, chosen);
}

bool ChooseColumns(const QString &fileName, const TextTable &rows, ColumnChoice *choice)
{
    return backend().chooseColumns(fileName, rows, choice);
}

} // namespace Dialogs
