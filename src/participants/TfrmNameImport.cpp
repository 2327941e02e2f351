#include "participants/TfrmNameImport.h"

#include "store/TextTrim.h"

#include "files/ParticipantFile.h"
#include "files/TitleColumns.h"
#include "participants/ImportLines.h"
#include "participants/ImportMemo.h"
#include "participants/TfrmName.h"
#include "store/BulkNameWriter.h"
#include "store/LuckyHelper.h"
#include "ui/Dialogs.h"
#include "ui/UserAction.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTextDocument>
#include <QThread>
#include <QTimer>

#include <memory>

namespace {
const QString kCrLf = QStringLiteral("\r\n");
const QString kParticipantFileFilter = QStringLiteral("名单文件 (*.txt *.csv *.xlsx);;所有文件 (*)");
const QString kSampleText = QStringLiteral("林晓雯\n陈志远\n周婉清（市场部）\n郭子昂");
// A reading that ends sooner shows no progress dialog at all.
constexpr int kReadProgressDelayMs = 500;

QString noteText()
{
    const QStringList lines = {
        QStringLiteral("注意: "),
        QStringLiteral("1. 把 txt 或 Excel等等 里面的名单内容复制粘贴到左下侧的输入框中；"),
        QStringLiteral("2. 一个参选人占一行，抽奖时是随机抽取的，非顺序滚动，可以不打乱名单；"),
        QStringLiteral("3. 同名同姓的参选人请务必加以区分，如：李四（财务部） 、李四（人事部）；"),
        QStringLiteral("4.为了抽奖滚动时整齐好看，保存名单前建议进行名单等长处理。"),
    };
    return lines.join(kCrLf) + kCrLf + kCrLf + kCrLf;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, int pixelSize, bool red)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    if (red) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, Qt::red);
        label->setPalette(palette);
    }
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setFixedSize(132, 33);
    button->setAutoDefault(true); // Enter on a focused button presses that button
    return button;
}

// Keeps the operator from starting a second import, clearing the text, reading a file into
// it or editing it while an import runs (it lets window messages through between chunks);
// puts everything back when the import ends, also when an error ends it.
class ControlsLockedForImport
{
public:
    ControlsLockedForImport(
        QWidget *lockedWindow, std::initializer_list<QPushButton *> lockedButtons, QPlainTextEdit *lockedMemo)
        : window(lockedWindow)
        , buttons(lockedButtons)
        , memo(lockedMemo)
        , focused(lockedWindow->focusWidget())
    {
        for (QPushButton *button : buttons)
            button->setEnabled(false);
        memo->setReadOnly(true);
    }
    ~ControlsLockedForImport()
    {
        for (QPushButton *button : buttons)
            button->setEnabled(true);
        memo->setReadOnly(false);
        // A disabled button hands its focus on; give it back to where the operator left it.
        if (focused && window->isActiveWindow())
            focused->setFocus();
    }
    ControlsLockedForImport(const ControlsLockedForImport &) = delete;
    ControlsLockedForImport &operator=(const ControlsLockedForImport &) = delete;

private:
    QWidget *window;
    QList<QPushButton *> buttons;
    QPlainTextEdit *memo;
    QPointer<QWidget> focused;
};
} // namespace

TfrmNameImport::TfrmNameImport(QWidget *mainWindowToCentreOn)
    : QWidget(mainWindowToCentreOn,
        Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint)
    , mainWindow(mainWindowToCentreOn)
{
    setUpSetupWindow(this, QStringLiteral("frmNameImport"), QStringLiteral("导入名单"));

    // Left: the note, the line counter and the memo.
    gbEditNames = new QGroupBox(QStringLiteral("第一步：编辑名单"), this);
    gbEditNames->setObjectName(QStringLiteral("gbEditNames"));
    auto *pnlTop = new QWidget(gbEditNames);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setFixedHeight(119);
    lblNote = makeLabel(pnlTop, QStringLiteral("lblNote"), noteText(), 13, true);
    lblNote->setFixedHeight(94);
    lblNote->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblNote->setWordWrap(true);
    lblRowCount = makeLabel(pnlTop, QStringLiteral("lblRowCount"), QStringLiteral("0"), 19, true);
    auto *rowCountRow = new QHBoxLayout;
    rowCountRow->addWidget(
        makeLabel(pnlTop, QStringLiteral("lblRowCountCaption"), QStringLiteral("当前总行数:"), 0, false));
    rowCountRow->addWidget(lblRowCount);
    rowCountRow->addStretch();
    auto *topLayout = new QVBoxLayout(pnlTop);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    topLayout->addWidget(lblNote);
    topLayout->addLayout(rowCountRow);
    topLayout->addStretch();

    mmName = new ImportMemo(gbEditNames);
    mmName->setObjectName(QStringLiteral("mmName"));
    mmName->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    mmName->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    mmName->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    mmName->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QFont memoFont(QStringLiteral("Tahoma"));
    memoFont.setPixelSize(19);
    memoFont.setBold(true);
    mmName->setFont(memoFont);

    auto *editLayout = new QVBoxLayout(gbEditNames);
    editLayout->setContentsMargins(5, 10, 5, 5);
    editLayout->setSpacing(0);
    editLayout->addWidget(pnlTop);
    editLayout->addWidget(mmName, 1);

    // Right: the three counters of the last import and the two buttons.
    gbImportNames = new QGroupBox(QStringLiteral("第二步：导入名单"), this);
    gbImportNames->setObjectName(QStringLiteral("gbImportNames"));
    gbImportNames->setFixedWidth(185);
    lblSaveCount = makeLabel(gbImportNames, QStringLiteral("lblSaveCount"), QStringLiteral("0"), 16, true);
    lblRepeatCount = makeLabel(gbImportNames, QStringLiteral("lblRepeatCount"), QStringLiteral("0"), 16, true);
    lblEmptyCount = makeLabel(gbImportNames, QStringLiteral("lblEmptyCount"), QStringLiteral("0"), 16, true);
    auto *counters = new QGridLayout;
    counters->setVerticalSpacing(12);
    const struct
    {
        const char *name;
        QString caption;
        QLabel *counter;
    } rows[] = {
        {"lblSaveCaption", QStringLiteral("成功导入记录:"), lblSaveCount},
        {"lblRepeatCaption", QStringLiteral("排除重复记录:"), lblRepeatCount},
        {"lblEmptyCaption", QStringLiteral("排除空行记录:"), lblEmptyCount},
    };
    for (int row = 0; row < 3; ++row) {
        counters->addWidget(
            makeLabel(gbImportNames, QString::fromLatin1(rows[row].name), rows[row].caption, 0, false), row, 0);
        counters->addWidget(rows[row].counter, row, 1);
    }
    counters->setColumnStretch(1, 1);
    btnImport = makeButton(gbImportNames, QStringLiteral("btnImport"), QStringLiteral("导入左侧名单"));
    btnImport->setDefault(true); // Enter that no control takes imports (keyPressEvent)
    btnClean = makeButton(gbImportNames, QStringLiteral("btnClean"), QStringLiteral("清空左侧名单"));
    btnReadFile = makeButton(gbImportNames, QStringLiteral("btnReadFile"), QStringLiteral("从文件读取…"));
    auto *importLayout = new QVBoxLayout(gbImportNames);
    importLayout->setContentsMargins(5, 5, 5, 5);
    importLayout->setSpacing(12);
    importLayout->addSpacing(8);
    importLayout->addLayout(counters);
    importLayout->addSpacing(16);
    importLayout->addWidget(btnImport, 0, Qt::AlignHCenter);
    importLayout->addWidget(btnClean, 0, Qt::AlignHCenter);
    importLayout->addWidget(btnReadFile, 0, Qt::AlignHCenter);
    // Only while an import runs: it ends after the chunk being written, which stays saved.
    btnStop = makeButton(gbImportNames, QStringLiteral("btnStop"), QStringLiteral("停止导入"));
    btnStop->setEnabled(false);
    importLayout->addWidget(btnStop, 0, Qt::AlignHCenter);
    importLayout->addStretch();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(gbEditNames, 1);
    layout->addWidget(gbImportNames);
    resize(764, 456);

    connect(mmName, &QPlainTextEdit::textChanged, this, &TfrmNameImport::mmNameChange);
    connect(btnImport, &QPushButton::clicked, this, &TfrmNameImport::btnImportClick);
    connect(btnClean, &QPushButton::clicked, this, &TfrmNameImport::btnCleanClick);
    connect(btnReadFile, &QPushButton::clicked, this, &TfrmNameImport::btnReadFileClick);
    connect(btnStop, &QPushButton::clicked, this, [this] { stopRequested = true; });

    mmName->setPlainText(kSampleText);
    mmName->setFocus();
}

TfrmNameImport::~TfrmNameImport() = default;

void TfrmNameImport::setNameList(TfrmName *list)
{
    nameList = list;
}

void TfrmNameImport::showEvent(QShowEvent *event)
{
    centreOnFirstShow(this, mainWindow, &placed);
    QWidget::showEvent(event);
}

void TfrmNameImport::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took (the memo takes its own) is the default button's.
    if (!pressDefaultButtonOnEnter(event, btnImport))
        QWidget::keyPressEvent(event);
}

void TfrmNameImport::mmNameChange()
{
    // The raw text: the document's plain text would turn a no-break space into a space,
    // which the trim would then remove; the counter must count what the import will read.
    lblRowCount->setText(QString::number(countImportLines(mmName->document()->toRawText())));
}

void TfrmNameImport::btnCleanClick()
{
    if (importGuard.Running())
        return;
    mmName->clear();
    lblRowCount->setText(QStringLiteral("0"));
}

void TfrmNameImport::btnReadFileClick()
{
    if (importGuard.Running() || reading)
        return;
    const QString path = Dialogs::OpenFileName(QStringLiteral("从文件读取名单"), kParticipantFileFilter);
    if (path.isEmpty())
        return;
    std::optional<TextTable> read;
    // A file that cannot be read has been shown, and the operator may stop the reading: the
    // memo stays as it was, with nothing more to say.
    if (!runUserAction([&] { read = readInBackground(path); }) || !read)
        return;
    const TextTable &rows = *read;
    Dialogs::ColumnChoice choice{{0}, false};
    if (rows.columnCount() > 1) {
        choice.firstRowIsHeader = true; // lists kept in a spreadsheet mostly start with captions
        choice.columns = {proposedTitleColumn(rows.value(0))};
        if (!Dialogs::ChooseColumns(QFileInfo(path).fileName(), rows, &choice))
            return;
    }
    // Text the operator typed or pasted is not replaced without a word; the sample lines the
    // window starts with are nobody's work.
    const QString memoText = mmName->toPlainText();
    if (!memoText.trimmed().isEmpty() && memoText != kSampleText
        && !Dialogs::AskConfirm(QStringLiteral("左侧输入框中已有名单，读取的文件将替换这些内容。是否继续？")))
        return;
    // The operator sees the lines and may edit them before "导入左侧名单".
    mmName->setListText(composeTitleLines(rows, choice.columns, choice.firstRowIsHeader));
}

std::optional<TextTable> TfrmNameImport::readInBackground(const QString &path)
{
    // A large file takes seconds: it is read on a worker thread while this one keeps the
    // windows painted, and a reading that lasts shows its progress and can be cancelled.
    reading = true;
    ControlsLockedForImport locked(this, {btnImport, btnClean, btnReadFile}, mmName);
    ReadControl control;
    ParticipantFileContent content;
    std::unique_ptr<QThread> worker(QThread::create([&] { content = readParticipantFile(path, &control); }));

    QProgressDialog progress(
        QStringLiteral("正在读取文件“%1”…").arg(QFileInfo(path).fileName()), QStringLiteral("取消"), 0, 1000, this);
    progress.setObjectName(QStringLiteral("dlgReadProgress"));
    progress.setWindowTitle(QStringLiteral("从文件读取"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumDuration(kReadProgressDelayMs);
    progress.setValue(0); // starts the delay after which the dialog shows
    QTimer tick;
    tick.setInterval(50);
    connect(&tick, &QTimer::timeout, &progress, [&] {
        if (progress.wasCanceled()) {
            control.cancelled = true;
            return;
        }
        progress.setValue(control.permille.load());
    });
    connect(&progress, &QProgressDialog::canceled, &progress, [&] { control.cancelled = true; });

    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    tick.start();
    loop.exec();
    worker->wait();
    reading = false;
    if (control.cancelled)
        return std::nullopt;
    return participantRows(path, std::move(content));
}

void TfrmNameImport::btnImportClick()
{
    importGuard.Run([this] { importLines(); });
}

void TfrmNameImport::importLines()
{
    ControlsLockedForImport locked(this, {btnImport, btnClean, btnReadFile}, mmName);
    stopRequested = false;
    btnStop->setEnabled(true);
    struct StopOff
    {
        QPushButton *button;
        ~StopOff() { button->setEnabled(false); }
    } stopOff{btnStop};
    const auto showCounts = [this](const BulkNameWriter::Tally &counts) {
        lblSaveCount->setText(QString::number(counts.saved));
        lblRepeatCount->setText(QString::number(counts.repeats));
        lblEmptyCount->setText(QString::number(counts.skipped));
    };
    showCounts({});

    // Lines of the text, not of the screen: a long name that the memo wraps is one participant.
    const QStringList lines = splitImportLines(mmName->document()->toRawText());
    const qint64 lastIdBefore = lastNameId(); // to show the rows this run adds
    QStringList failureReports;
    {
        BulkNameWriter writer;
        writer.expectTitles(lines.size());
        try {
            for (const QString &line : lines) {
                const QString title = trimLowCodes(line);
                if (title.isEmpty())
                    writer.countSkipped();
                else if (writer.Exists(title)) // rows stored earlier in this import included
                    writer.countRepeat();
                else
                    writer.Insert(title);
                if (writer.chunkDue()) {
                    // The counters show only what is on disk, and no transaction stays open while
                    // other windows' messages run.
                    writer.endChunk();
                    showCounts(writer.Committed());
                    QCoreApplication::processEvents();
                    if (stopRequested)
                        break;
                }
            }
            writer.endChunk();
        } catch (const ActionError &error) {
            // The open chunk is rolled back; what was committed stays, is shown and is counted.
            showCounts(writer.Committed());
            throw ActionError(writer.interruptedReport(error.message(), lines.size()));
        }
        showCounts(writer.Committed());
        failureReports = writer.FailureReports();
        if (stopRequested)
            failureReports << writer.stoppedReport(lines.size());
    }
    // One message per kind of failure, however many lines failed that way.
    for (const QString &report : failureReports)
        Dialogs::ShowPlainMessage(report);
    if (nameList)
        nameList->showAddedSince(lastIdBefore);
}
