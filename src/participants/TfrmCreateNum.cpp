#include "participants/TfrmCreateNum.h"

#include "store/TextTrim.h"

#include "participants/NumberCandidates.h"
#include "participants/TfrmName.h"
#include "store/BulkNameWriter.h"
#include "store/LuckyHelper.h"
#include "ui/Dialogs.h"
#include "ui/DigitKeyFilter.h"
#include "ui/NumberSpinner.h"
#include "ui/SharedIcons.h"
#include "ui/UserAction.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <utility>
#include <vector>

namespace {
constexpr int kEditWidth = 130;
constexpr int kEditHeight = 22;
constexpr int kSpinnerWidth = 16;
constexpr int kLeftEdit = 123;
constexpr int kRightEdit = 399;
constexpr int kResultRowTop = 185;
constexpr int kResultRowHeight = 24; // room for the 19-pixel figures

QLabel *captionLabel(QWidget *parent, const QString &text, int left, int top, int width, int height = kEditHeight)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(left, top, width, height);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

// The figures sit in fixed gaps between their captions; a figure wider than its gap (a
// six-digit count, a long prefix) is drawn smaller rather than cut off.
constexpr int kFigurePixelSize = 19;
constexpr int kSmallestFigurePixelSize = 8;

void showFigure(QLabel *label, const QString &text)
{
    QFont font = label->font();
    int size = kFigurePixelSize;
    for (; size > kSmallestFigurePixelSize; --size) {
        font.setPixelSize(size);
        if (QFontMetrics(font).horizontalAdvance(text) <= label->width())
            break;
    }
    font.setPixelSize(size);
    label->setFont(font);
    label->setText(text);
}

QLabel *figureLabel(QWidget *parent, const QString &name, const QString &text, int left, int width)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText); // the preview shows the typed prefix and suffix as they are
    label->setGeometry(left, kResultRowTop, width, kResultRowHeight);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QFont font = label->font();
    font.setPixelSize(kFigurePixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

QLineEdit *Edit(QWidget *parent, const QString &name, int left, int top, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(left, top, kEditWidth, kEditHeight);
    return edit;
}

NumberSpinner *spinnerBeside(QLineEdit *field, const QString &name, int minimum, int maximum, QWidget *parent)
{
    auto *spinner = new NumberSpinner(field, minimum, maximum, parent);
    spinner->setObjectName(name);
    spinner->setGeometry(field->x() + field->width(), field->y(), kSpinnerWidth, kEditHeight);
    return spinner;
}

// A candidate given as text or as UTF-8.
bool titleExists(BulkNameWriter &writer, const QString &title)
{
    return writer.Exists(title);
}
bool titleExists(BulkNameWriter &writer, QByteArrayView title)
{
    return writer.existsUtf8(title);
}
void insertTitle(BulkNameWriter &writer, const QString &title)
{
    writer.Insert(title);
}
void insertTitle(BulkNameWriter &writer, QByteArrayView title)
{
    writer.insertUtf8(title);
}

// Disables the given controls while it lives and gives each its own state back afterwards,
// also when an error ends the save.
class ControlsLock
{
public:
    ControlsLock(QWidget *lockedWindow, std::initializer_list<QWidget *> controls)
        : window(lockedWindow)
    {
        focused = window->focusWidget();
        for (QWidget *control : controls) {
            states.emplace_back(control, control->isEnabled());
            control->setEnabled(false);
        }
    }
    ~ControlsLock()
    {
        for (const auto &[control, enabled] : states)
            control->setEnabled(enabled);
        if (focused && focused->isEnabled() && window->isVisible())
            focused->setFocus();
    }
    ControlsLock(const ControlsLock &) = delete;
    ControlsLock &operator=(const ControlsLock &) = delete;

private:
    QWidget *window;
    QPointer<QWidget> focused;
    std::vector<std::pair<QWidget *, bool>> states;
};
} // namespace

TfrmCreateNum::TfrmCreateNum(QWidget *mainWindowToCentreOn)
    : QDialog(
        mainWindowToCentreOn, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , mainWindow(mainWindowToCentreOn)
{
    setUpSetupWindow(this, QStringLiteral("frmCreateNum"), QStringLiteral("自动生成号码"));
    setFixedSize(568, 299);

    gbParams = new QGroupBox(QStringLiteral("参数设置"), this);
    gbParams->setObjectName(QStringLiteral("gbParams"));
    gbParams->setGeometry(8, 8, 552, 225);

    captionLabel(gbParams, QStringLiteral("起始数字:"), 16, 33, kLeftEdit - 16);
    edtStartNum = Edit(gbParams, QStringLiteral("edtStartNum"), kLeftEdit, 33, QStringLiteral("1"));
    udStartNum = spinnerBeside(edtStartNum, QStringLiteral("udStartNum"), 1, 100000, gbParams);
    captionLabel(gbParams, QStringLiteral("结束数字:"), 288, 33, kRightEdit - 288);
    edtEndNum = Edit(gbParams, QStringLiteral("edtEndNum"), kRightEdit, 33, QStringLiteral("100"));
    udEndNum = spinnerBeside(edtEndNum, QStringLiteral("udEndNum"), 1, 100000, gbParams);

    captionLabel(gbParams, QStringLiteral("前缀(可选):"), 16, 77, kLeftEdit - 16);
    edtPrefix = Edit(gbParams, QStringLiteral("edtPrefix"), kLeftEdit, 77, QString());
    captionLabel(gbParams, QStringLiteral("后缀(可选):"), 288, 77, kRightEdit - 288);
    edtSuffix = Edit(gbParams, QStringLiteral("edtSuffix"), kRightEdit, 77, QString());

    chkRemoveStr = new QCheckBox(QStringLiteral("排除包含的数字:"), gbParams);
    chkRemoveStr->setObjectName(QStringLiteral("chkRemoveStr"));
    chkRemoveStr->setGeometry(16, 122, kLeftEdit - 16, kEditHeight);
    chkRemoveStr->setChecked(true);
    edtRemoveStr = Edit(gbParams, QStringLiteral("edtRemoveStr"), kLeftEdit, 122, QStringLiteral("4"));
    captionLabel(gbParams, QStringLiteral("固定位数(不足补0):"), 288, 122, kRightEdit - 288);
    edtFixLong = Edit(gbParams, QStringLiteral("edtFixLong"), kRightEdit, 122, QStringLiteral("3"));
    udFixLong = spinnerBeside(edtFixLong, QStringLiteral("udFixLong"), 1, 20, gbParams);

    for (QLineEdit *field : {edtStartNum, edtEndNum, edtFixLong})
        field->setMaxLength(10);
    for (QLineEdit *field : {edtStartNum, edtEndNum, edtRemoveStr, edtFixLong}) {
        // Only the key filter decides what is typed; an input method would go around it.
        field->setAttribute(Qt::WA_InputMethodEnabled, false);
        field->installEventFilter(this);
    }

    captionLabel(gbParams, QStringLiteral("生成数据:"), 14, kResultRowTop, 73 - 14, kResultRowHeight);
    lblPreviewData = figureLabel(gbParams, QStringLiteral("lblPreviewData"), QStringLiteral("001 - 100"), 73, 266 - 73);
    captionLabel(gbParams, QStringLiteral("已保存:"), 266, kResultRowTop, 313 - 266, kResultRowHeight);
    lblSaveCount = figureLabel(gbParams, QStringLiteral("lblSaveCount"), QStringLiteral("0"), 313, 372 - 313);
    captionLabel(gbParams, QStringLiteral("已重复:"), 372, kResultRowTop, 419 - 372, kResultRowHeight);
    lblRepeatCount = figureLabel(gbParams, QStringLiteral("lblRepeatCount"), QStringLiteral("0"), 419, 474 - 419);
    captionLabel(gbParams, QStringLiteral("已排除:"), 474, kResultRowTop, 520 - 474, kResultRowHeight);
    lblRemoveCount = figureLabel(gbParams, QStringLiteral("lblRemoveCount"), QStringLiteral("0"), 520, 552 - 520);

    btnOK = new QPushButton(buttonIcon(ButtonIconAt::Save), QStringLiteral("保存"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(382, 256, 80, 25);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(buttonIcon(ButtonIconAt::Delete), QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(480, 256, 80, 25);
    btnCancel->setAutoDefault(false);
    // Shown only while a save runs: it ends after the chunk being written, which stays saved.
    btnStop = new QPushButton(QStringLiteral("停止"), this);
    btnStop->setObjectName(QStringLiteral("btnStop"));
    btnStop->setGeometry(284, 256, 80, 25);
    btnStop->setAutoDefault(false);
    btnStop->hide();

    for (QLineEdit *field : {edtStartNum, edtEndNum, edtPrefix, edtSuffix})
        connect(field, &QLineEdit::textChanged, this, &TfrmCreateNum::edtStartNumChange);
    connect(edtFixLong, &QLineEdit::textChanged, this, &TfrmCreateNum::edtFixLongChange);
    connect(chkRemoveStr, &QCheckBox::toggled, this, &TfrmCreateNum::chkRemoveStrClick);
    connect(btnOK, &QPushButton::clicked, this, &TfrmCreateNum::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmCreateNum::btnCancelClick);
    connect(btnStop, &QPushButton::clicked, this, [this] { stopRequested = true; });

    setTabOrder(edtStartNum, edtEndNum);
    setTabOrder(edtEndNum, edtPrefix);
    setTabOrder(edtPrefix, edtSuffix);
    setTabOrder(edtSuffix, chkRemoveStr);
    setTabOrder(chkRemoveStr, edtRemoveStr);
    setTabOrder(edtRemoveStr, edtFixLong);
    setTabOrder(edtFixLong, btnOK);
    setTabOrder(btnOK, btnCancel);
}

TfrmCreateNum::~TfrmCreateNum() = default;

void TfrmCreateNum::setNameList(TfrmName *list)
{
    nameList = list;
}

void TfrmCreateNum::edtStartNumChange()
{
    runUserAction([this] { UpdatePreview(); });
}

void TfrmCreateNum::edtFixLongChange()
{
    runUserAction([this] { UpdatePreview(); });
}

void TfrmCreateNum::UpdatePreview()
{
    const QString startText = edtStartNum->text();
    const QString endText = edtEndNum->text();
    const QString prefix = trimLowCodes(edtPrefix->text());
    const QString suffix = trimLowCodes(edtSuffix->text());
    const PreviewWidth width = previewWidth(endText, edtFixLong->text());
    if (width.raised) {
        // Writing the field runs the preview again through its change event, now with the
        // raised width: that run shows the range.
        edtFixLong->setText(QString::number(width.width));
        return;
    }
    const int start = parseWholeNumber(startText);
    const int end = parseWholeNumber(endText);
    showFigure(lblPreviewData,
        numberCandidate(prefix, start, width.width, suffix) + QStringLiteral(" - ")
            + numberCandidate(prefix, end, width.width, suffix));
}

bool TfrmCreateNum::edtStartNumKeyPress(const QKeyEvent *event) const
{
    return isNonDigitKey(event);
}

bool TfrmCreateNum::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && (watched == edtStartNum || watched == edtEndNum || watched == edtRemoveStr || watched == edtFixLong))
        return edtStartNumKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void TfrmCreateNum::chkRemoveStrClick()
{
    edtRemoveStr->setEnabled(chkRemoveStr->isChecked());
}

void TfrmCreateNum::btnOKClick()
{
    saving.Run([this] {
        // While the save lets window messages through, nothing may change what it works on
        // or start a second save.
        ControlsLock locked(this,
            {edtStartNum, edtEndNum, edtPrefix, edtSuffix, chkRemoveStr, edtRemoveStr, edtFixLong, udStartNum, udEndNum,
                udFixLong, btnOK, btnCancel});
        generate();
    });
}

void TfrmCreateNum::generate()
{
    // Every conversion comes before the first candidate: a field that holds no number
    // stores nothing.
    const int start = parseWholeNumber(trimLowCodes(edtStartNum->text()));
    const int end = parseWholeNumber(trimLowCodes(edtEndNum->text()));
    const QString prefix = trimLowCodes(edtPrefix->text());
    const QString suffix = trimLowCodes(edtSuffix->text());
    const QString excludedText = trimLowCodes(edtRemoveStr->text());
    const bool excluding = chkRemoveStr->isChecked();
    const int width = saveWidth(parseWholeNumber(trimLowCodes(edtFixLong->text())), end);

    const qint64 count = rangeCount(start, end);
    if (count > kLargeRangeCount && !Dialogs::AskConfirm(largeRangeQuestion(count)))
        return;

    const qint64 lastIdBefore = lastNameId(); // to show the rows this run adds
    stopRequested = false;
    btnStop->show();
    struct StopHidden
    {
        QPushButton *button;
        ~StopHidden() { button->hide(); }
    } stopHidden{btnStop};
    {
        BulkNameWriter writer;
        // The numbers of a range give pairwise different titles, even ignoring letter case:
        // only stored titles of their form can be repeats.
        writer.expectDistinctTitles(count, numberCandidateForm(prefix, suffix));
        auto showCommitted = [&] {
            const BulkNameWriter::Tally &tally = writer.Committed();
            showCounts(tally.saved, tally.repeats, tally.skipped);
        };
        auto handle = [&](const auto &candidate, const auto &excluded) {
            // A title already present counts as a repeat even when it holds the excluded text.
            if (titleExists(writer, candidate))
                writer.countRepeat();
            else if (excluding && containsExcludedText(candidate, excluded))
                writer.countSkipped();
            else
                insertTitle(writer, candidate);
        };
        // Written straight into UTF-8, the form the store takes, unless some text has none.
        const bool asUtf8 = prefix.isValidUtf16() && suffix.isValidUtf16() && excludedText.isValidUtf16();
        NumberCandidateBytes candidates(asUtf8 ? prefix : QString(), width, asUtf8 ? suffix : QString());
        const QByteArray excludedUtf8 = excludedText.toUtf8();
        try {
            // 64 bits: the range may end at 2147483647, where an int would wrap round.
            for (qint64 number = start; number <= qint64(end); ++number) {
                if (asUtf8)
                    handle(candidates.at(number), QByteArrayView(excludedUtf8));
                else
                    handle(numberCandidate(prefix, number, width, suffix), excludedText);
                if (writer.chunkDue()) {
                    // No transaction may stay open while messages run.
                    writer.endChunk();
                    showCommitted();
                    QCoreApplication::processEvents();
                    if (stopRequested)
                        break;
                }
            }
            writer.endChunk();
        } catch (const ActionError &error) {
            // The open chunk is rolled back; what was committed stays, is shown and is counted.
            showCommitted();
            throw ActionError(writer.interruptedReport(error.message(), count));
        } catch (...) {
            showCommitted();
            throw;
        }
        showCommitted();
        QStringList failureReports = writer.FailureReports();
        if (stopRequested)
            failureReports << writer.stoppedReport(count);
        for (const QString &report : failureReports)
            Dialogs::ShowPlainMessage(report);
        // While the writer lives, its page cache still holds the rows just written.
        if (nameList)
            nameList->showAddedSince(lastIdBefore);
    }
}

void TfrmCreateNum::showCounts(qint64 saved, qint64 repeats, qint64 excluded)
{
    showFigure(lblSaveCount, QString::number(saved));
    showFigure(lblRepeatCount, QString::number(repeats));
    showFigure(lblRemoveCount, QString::number(excluded));
}

void TfrmCreateNum::btnCancelClick()
{
    reject();
}

void TfrmCreateNum::done(int result)
{
    // A running save keeps its window: closing it would end the modal state while the loop
    // still writes, and the participant list could be changed under it.
    if (saving.Running())
        return;
    QDialog::done(result);
}

void TfrmCreateNum::closeEvent(QCloseEvent *event)
{
    if (saving.Running()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmCreateNum::showEvent(QShowEvent *event)
{
    centreOnWindow(this, mainWindow);
    QDialog::showEvent(event);
}
