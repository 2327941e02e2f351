/*
 * Builds a dialog that previews a participant file and lets the operator tick the columns that
 * form each title and mark the first row as a header. The constructor fills the check list from
 * the proposal, shows at most kPreviewRows rows in a read-only table, and wires the header box and
 * the list to two refresh routines. showColumnCaptions relabels the list and bolds the first
 * preview row. showTitles reads the current choice back through choice(), enables OK only when a
 * column is ticked, and previews up to three composed titles.
 */
#include "ui/ColumnChoiceDialog.h"

#include "files/TitleColumns.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Spreadsheet letters of a column: 0 -> A, 26 -> AA.
QString columnLetters(int column)
{
    QString letters;
    // Bijective base 26: n starts at column + 1, each step prepends the letter for (n - 1) % 26
    // and moves on to (n - 1) / 26. Example: column 27 gives n = 28, letter B, then n = 1, letter
    // A, so "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

QLabel *plainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // file names and titles are never markup
    label->setWordWrap(true);
    return label;
}
} // namespace

ColumnChoiceDialog::ColumnChoiceDialog(
    const QString &fileName, const TextTable &fileRows, const Dialogs::ColumnChoice &proposal, QWidget *parent)
    : QDialog(parent)
    , rows(fileRows)
{
    setObjectName(QStringLiteral("dlgColumnChoice"));
    setWindowTitle(QStringLiteral("选择名单的列"));
    lblFile = plainLabel(QStringLiteral("lblFile"), this);
    lblFile->setText(
        QStringLiteral("文件“%1”有多列。请勾选组成抽奖显示内容的列，多列按从左到右的顺序以空格连接：").arg(fileName));

    chkHeader = new QCheckBox(QStringLiteral("第一行是标题（不作为参选人导入）"), this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setChecked(proposal.firstRowIsHeader);

    // One list row and one preview column per file column; list row i stands for file column i,
    // which choice() relies on when it turns ticked rows into column numbers.
    const int columns = rows.columnCount();
    lstColumns = new QListWidget(this);
    lstColumns->setObjectName(QStringLiteral("lstColumns"));
    for (int column = 0; column < columns; ++column) {
        auto *item = new QListWidgetItem(lstColumns);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // Ticks are set before itemChanged is connected, so filling the list does not run
        // showTitles early.
        item->setCheckState(proposal.columns.contains(column) ? Qt::Checked : Qt::Unchecked);
    }
    lstColumns->setMaximumHeight(140);

    // The preview holds at most kPreviewRows rows, fewer for a shorter file.
    const int shownRows = int(qMin<qsizetype>(rows.size(), kPreviewRows));
    tblPreview = new QTableWidget(shownRows, columns, this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->setSelectionMode(QAbstractItemView::NoSelection);
    for (int column = 0; column < columns; ++column)
        tblPreview->setHorizontalHeaderItem(column, new QTableWidgetItem(columnLetters(column)));
    for (int row = 0; row < shownRows; ++row) {
        for (int column = 0; column < columns; ++column)
            tblPreview->setItem(row, column, new QTableWidgetItem(rows.cell(row, column).toString()));
    }
    tblPreview->resizeColumnsToContents();

    lblTitles = plainLabel(QStringLiteral("lblTitles"), this);
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblFile);
    layout->addWidget(chkHeader);
    layout->addWidget(lstColumns);
    layout->addWidget(new QLabel(QStringLiteral("文件开头："), this));
    layout->addWidget(tblPreview, 1);
    layout->addWidget(lblTitles);
    layout->addWidget(buttons);
    resize(620, 520);

    // The header box changes both the captions and whether row 0 counts as a title, so both
    // refresh.
    connect(chkHeader, &QCheckBox::toggled, this, [this] {
        showColumnCaptions();
        showTitles();
    });
    // itemChanged also fires on text changes, which is why showColumnCaptions blocks the list's
    // signals while it relabels.
    connect(lstColumns, &QListWidget::itemChanged, this, &ColumnChoiceDialog::showTitles);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Captions and the title preview are first drawn here, once every widget they touch exists.
    showColumnCaptions();
    showTitles();
}

Dialogs::ColumnChoice ColumnChoiceDialog::choice() const
{
    Dialogs::ColumnChoice chosen;
    chosen.firstRowIsHeader = chkHeader->isChecked();
    for (int column = 0; column < lstColumns->count(); ++column) {
        if (lstColumns->item(column)->checkState() == Qt::Checked)
            chosen.columns.append(column);
    }
    return chosen;
}

void ColumnChoiceDialog::showColumnCaptions()
{
    // With a header, each column is named by it; otherwise by its first value, as a hint.
    const QStringList first = rows.value(0);
    const bool header = chkHeader->isChecked();
    // Without the blocker each setText would emit itemChanged and rerun showTitles once per
    // column.
    const QSignalBlocker blocker(lstColumns);
    for (int column = 0; column < lstColumns->count(); ++column) {
        // QStringList::value gives an empty string past the end, so a short first row or an empty
        // file leaves just the letters. Example: with a header and value 姓名 the caption is "A
        // 列：姓名"; without, "A 列（如：姓名）".
        const QString value = first.value(column);
        QString caption = columnLetters(column) + QStringLiteral(" 列");
        if (!value.isEmpty())
            caption += (header ? QStringLiteral("：") : QStringLiteral("（如：")) + value
                + (header ? QString() : QStringLiteral("）"));
        lstColumns->item(column)->setText(caption);
    }
    QFont font = tblPreview->font();
    font.setBold(header);
    // The loop does not run when the preview has no rows; item(0, column) is still checked for
    // null.
    for (int column = 0; column < tblPreview->columnCount() && tblPreview->rowCount() > 0; ++column) {
        if (QTableWidgetItem *item = tblPreview->item(0, column))
            item->setFont(font);
    }
}

void ColumnChoiceDialog::showTitles()
{
    const Dialogs::ColumnChoice chosen = choice();
    // OK is disabled while nothing is ticked, so the dialog cannot be accepted through OK with no
    // column.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!chosen.columns.isEmpty());
    if (chosen.columns.isEmpty()) {
        lblTitles->setText(QStringLiteral("请至少勾选一列。"));
        return;
    }
    // Only the start of the file: enough rows for a few titles however many rows are empty.
    const TextTable start = rows.rows(0, kPreviewRows + 1);
    // composeTitles gets the header flag, so a header row is left out; mid(0, 3) keeps at most
    // three titles, joined by slashes.
    const QStringList titles = composeTitles(start, chosen.columns, chosen.firstRowIsHeader).mid(0, 3);
    lblTitles->setText(QStringLiteral("导入后的名单如：") + titles.join(QStringLiteral(" / ")));
}
