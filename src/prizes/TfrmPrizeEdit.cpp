/*
 * Runs the modal form that adds or edits one prize. The list either fills it from a grid row or
 * leaves it blank; the operator edits the fields and picks a picture from the picture folder; save
 * checks, stores and reports the prize. The save button's caption is the mode, lblID holds the
 * edited prize's id and loadedPictureName holds the picture the row named. Each change to either
 * number field recomputes the draw plan shown under the picture. Accept and reject both pass
 * through done, which resets the fields so the next opening starts blank with counts of 1.
 */
#include "prizes/TfrmPrizeEdit.h"

#include "prizes/PrizeGridColumns.h"
#include "prizes/PrizeRules.h"
#include "store/AppFolder.h"
#include "store/PrizeStore.h"
#include "store/SqliteHelper.h"
#include "ui/DigitKeyFilter.h"
#include "ui/GridData.h"
#include "ui/NumberSpinner.h"
#include "ui/PictureFile.h"
#include "ui/SearchFileHelper.h"
#include "ui/SharedIcons.h"
#include "ui/ShellHelper.h"
#include "ui/UserAction.h"
#include "ui/WindowPlacement.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Both must match the captions the prize list sets, since btnSave's text is compared with
// kEditCaption to choose update or insert.
const QString kAddCaption = QStringLiteral("增加");
const QString kEditCaption = QStringLiteral("修改");

QString pictureFolder()
{
    return prizePicturePath();
}

QLabel *redLabel(QWidget *parent, const QString &name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(13);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}
} // namespace

TfrmPrizeEdit::TfrmPrizeEdit(QWidget *mainWindowToCentreOn)
    : QDialog(
        mainWindowToCentreOn, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , mainWindow(mainWindowToCentreOn)
{
    setUpSetupWindow(this, QStringLiteral("frmPrizeEdit"), QStringLiteral("编辑奖项"));
    // The size is fixed and the controls are placed by absolute geometry rather than by layouts.
    setFixedSize(575, 360);

    imgPrize = new QLabel(this);
    imgPrize->setObjectName(QStringLiteral("imgPrize"));
    imgPrize->setGeometry(13, 11, 250, 250);
    imgPrize->setScaledContents(true); // the preview is stretched to fill the box
    imgPrize->setFrameShape(QFrame::StyledPanel);

    // Places a caption at x 288 and returns its row's y, 16 + 39 × index: row 0 sits at 16 and row
    // 4, the picture, at 172.
    auto fieldRow = [this](int index, const QString &caption) {
        const int y = 16 + 39 * index;
        auto *label = new QLabel(caption, this);
        label->setGeometry(288, y, 60, 22);
        return y;
    };
    auto addEdit = [this](const QString &name, int y, int width) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setGeometry(348, y, width, 22);
        return edit;
    };
    constexpr int kFieldWidth = 178;
    constexpr int kSpinnerWidth = 17;
    edtTitle = addEdit(QStringLiteral("edtTitle"), fieldRow(0, QStringLiteral("奖项名称:")), kFieldWidth);
    edtAllNum =
        addEdit(QStringLiteral("edtAllNum"), fieldRow(1, QStringLiteral("中奖名额:")), kFieldWidth - kSpinnerWidth);
    edtPerNum =
        addEdit(QStringLiteral("edtPerNum"), fieldRow(2, QStringLiteral("每次抽取:")), kFieldWidth - kSpinnerWidth);
    edtPrizeTitle = addEdit(QStringLiteral("edtPrizeTitle"), fieldRow(3, QStringLiteral("奖品名称:")), kFieldWidth);
    ud1 = new NumberSpinner(edtAllNum, 1, 100, this);
    ud1->setObjectName(QStringLiteral("ud1"));
    // geometry().right() is x + width - 1. For the 161-wide field at 348 that is 508, so +1 puts
    // the spinner flush at x 509.
    ud1->setGeometry(edtAllNum->geometry().right() + 1, edtAllNum->y(), kSpinnerWidth, 22);
    ud2 = new NumberSpinner(edtPerNum, 1, 100, this);
    ud2->setObjectName(QStringLiteral("ud2"));
    ud2->setGeometry(edtPerNum->geometry().right() + 1, edtPerNum->y(), kSpinnerWidth, 22);
    for (QLineEdit *numberField : {edtAllNum, edtPerNum}) {
        // Set before the textChanged connection below, so the form opens with the plan text still
        // "暂无说明".
        numberField->setText(QStringLiteral("1"));
        // Only the key filter decides what is typed; an input method would go around it.
        numberField->setAttribute(Qt::WA_InputMethodEnabled, false);
        // Key presses of both number fields reach eventFilter first.
        numberField->installEventFilter(this);
        // Both fields share one handler, since the plan depends on the pair.
        connect(numberField, &QLineEdit::textChanged, this, &TfrmPrizeEdit::edtAllNumChange);
    }

    const int pictureY = fieldRow(4, QStringLiteral("奖品图片:"));
    cbbPicName = new QComboBox(this);
    cbbPicName->setObjectName(QStringLiteral("cbbPicName"));
    cbbPicName->setGeometry(348, pictureY, kFieldWidth, 22);
    cbbPicName->setEditable(false);
    cbbPicName->setToolTip(QStringLiteral("显示【奖品图片】文件夹下的图片"));
    // activated fires only for the operator's pick, not for setCurrentIndex calls such as those in
    // fillPictureList and FormClose.
    connect(cbbPicName, &QComboBox::activated, this, &TfrmPrizeEdit::cbbPicNameChange);

    btnOpenPicFolder = new QPushButton(QStringLiteral("打开图片夹"), this);
    btnOpenPicFolder->setObjectName(QStringLiteral("btnOpenPicFolder"));
    btnOpenPicFolder->setGeometry(348, pictureY + 32, 85, 25);
    btnRefreshPicList = new QPushButton(QStringLiteral("刷新图片列表"), this);
    btnRefreshPicList->setObjectName(QStringLiteral("btnRefreshPicList"));
    btnRefreshPicList->setGeometry(441, pictureY + 32, 85, 25);
    // Not auto-default, so Enter keeps pressing btnSave, the default button, even after one of
    // these was clicked.
    for (QPushButton *button : {btnOpenPicFolder, btnRefreshPicList})
        button->setAutoDefault(false);

    auto *planCaption = new QLabel(QStringLiteral("抽奖说明:"), this);
    planCaption->setGeometry(13, 272, 60, 22);
    planCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrizeTimes = redLabel(this, QStringLiteral("lblPrizeTimes"), QStringLiteral("暂无说明"));
    lblPrizeTimes->setGeometry(73, 271, 490, 32); // room for a second line should a text need it
    lblPrizeTimes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblPrizeTimes->setWordWrap(true);

    auto *rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setFrameShadow(QFrame::Sunken);
    rule->setGeometry(0, 304, 575, 2);

    lblMsg = redLabel(this, QStringLiteral("lblMsg"), QString());
    lblMsg->setGeometry(13, 322, 360, 22);
    // Hidden; holds the id of the prize being edited, and reads "0" until LoadPrizeRow sets it.
    lblID = new QLabel(QStringLiteral("0"), this);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->setVisible(false);

    btnSave = new QPushButton(buttonIcon(ButtonIconAt::Save), kAddCaption, this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(396, 320, 80, 25);
    btnSave->setDefault(true);
    btnCancel = new QPushButton(buttonIcon(ButtonIconAt::Delete), QStringLiteral("取消"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(482, 320, 80, 25);
    btnCancel->setAutoDefault(false);
    connect(btnOpenPicFolder, &QPushButton::clicked, this, &TfrmPrizeEdit::btnOpenPicFolderClick);
    connect(btnRefreshPicList, &QPushButton::clicked, this, &TfrmPrizeEdit::btnRefreshPicListClick);
    connect(btnSave, &QPushButton::clicked, this, &TfrmPrizeEdit::btnSaveClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmPrizeEdit::btnCancelClick);

    setTabOrder(edtTitle, edtAllNum);
    setTabOrder(edtAllNum, edtPerNum);
    setTabOrder(edtPerNum, edtPrizeTitle);
    setTabOrder(edtPrizeTitle, cbbPicName);

    FormCreate();
}

void TfrmPrizeEdit::FormCreate()
{
    fillPictureList();
}

void TfrmPrizeEdit::setSaveCaption(const QString &caption)
{
    btnSave->setText(caption);
}

void TfrmPrizeEdit::LoadPrizeRow(const TGridData &row)
{
    // Every field, the hidden id included, comes from the PrizeColumn cells of the list's row.
    lblID->setText(row.Cell(PrizeColumn::Id));
    edtTitle->setText(row.Cell(PrizeColumn::Title));
    // Setting a count to a different text fires textChanged, so the plan follows the loaded prize.
    edtAllNum->setText(row.Cell(PrizeColumn::AllNum));
    edtPerNum->setText(row.Cell(PrizeColumn::PerNum));
    edtPrizeTitle->setText(row.Cell(PrizeColumn::PrizeTitle));
    const QString pictureName = row.Cell(PrizeColumn::PicName);
    // Kept for pictureNameToStore, for when the list has no item selected for this name.
    loadedPictureName = pictureName;
    SelectComboItem(cbbPicName, pictureName);
    // The preview follows the stored name even when the list no longer offers it.
    runUserAction([&] { showPicture(pictureName); });
}

void TfrmPrizeEdit::fillPictureList()
{
    ListFolderFiles(pictureFolder(), cbbPicName);
    // The no-picture item is appended after the folder's files.
    cbbPicName->addItem(kNoPictureItem);
    // No item is selected, and pictureNameToStore treats that differently from choosing the
    // no-picture item.
    cbbPicName->setCurrentIndex(-1);
}

void TfrmPrizeEdit::showPicture(const QString &pictureName)
{
    // The two are joined by plain concatenation, so pictureFolder() must end with a separator for
    // the path to name a file inside it.
    const QString path = pictureFolder() + pictureName;
    // A name that is no file (gone, or a folder of that name) shows no picture.
    if (pictureName.isEmpty() || !QFileInfo(path).isFile()) {
        imgPrize->clear();
        return;
    }
    imgPrize->setPixmap(loadPictureFileOrRaise(path)); // raises for an unknown extension: the preview stays
}

// Gives one of three results: the kept loaded name, an empty name for no picture, or the selected
// file's name.
QString TfrmPrizeEdit::pictureNameToStore() const
{
    if (cbbPicName->currentIndex() < 0) {
        // A prize whose picture the list does not offer (a file added or renamed since the
        // list was read) still shows it in the preview: saving other fields must not drop it.
        return btnSave->text() == kEditCaption ? loadedPictureName : QString();
    }
    const QString name = cbbPicName->currentText();
    // Choosing the no-picture item stores an empty name, the same as never choosing in add mode.
    return name == kNoPictureItem ? QString() : name;
}

void TfrmPrizeEdit::edtAllNumChange()
{
    runUserAction([this] {
        // Both fields are parsed first. An empty or non-numeric field raises inside runUserAction
        // before either label is set, so both keep their old text.
        const int allNum = parsePrizeNumber(edtAllNum->text());
        const int perNum = parsePrizeNumber(edtPerNum->text());
        // Example: 10 and 3 give an empty message and a plan of 4 rounds with a last round of 1. A
        // per-round count of 0 gives that complaint and "设置有误".
        const DrawPlan plan = drawPlanFor(allNum, perNum);
        lblMsg->setText(plan.message);
        lblPrizeTimes->setText(plan.planText);
    });
}

bool TfrmPrizeEdit::edtAllNumKeyPress(const QKeyEvent *event) const
{
    // True means eventFilter swallows the key, so it never reaches the field.
    return isNonDigitKey(event);
}

bool TfrmPrizeEdit::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the two number fields are filtered; every other event takes the normal
    // path.
    if ((watched == edtAllNum || watched == edtPerNum) && event->type() == QEvent::KeyPress)
        return edtAllNumKeyPress(static_cast<QKeyEvent *>(event));
    return QDialog::eventFilter(watched, event);
}

void TfrmPrizeEdit::cbbPicNameChange(int index)
{
    // A negative index clears the preview.
    runUserAction([&] { showPicture(index < 0 ? QString() : cbbPicName->itemText(index)); });
}

void TfrmPrizeEdit::btnOpenPicFolderClick()
{
    ShellOpen(pictureFolder());
}

void TfrmPrizeEdit::btnRefreshPicListClick()
{
    fillPictureList();
}

void TfrmPrizeEdit::btnSaveClick()
{
    // 0 means nothing was saved. It stays 0 on a check problem or when the store call raises, and
    // then the dialog stays open.
    qint64 savedId = 0;
    runUserAction([&] {
        // Checked before parsing, so the two parses below cannot raise.
        const QString problem = prizeSaveProblem(edtTitle->text(), edtAllNum->text(), edtPerNum->text());
        if (!problem.isEmpty()) {
            lblMsg->setText(problem);
            return;
        }
        PrizeFields prize;
        prize.title = edtTitle->text();
        prize.allNum = parsePrizeNumber(edtAllNum->text());
        prize.perNum = parsePrizeNumber(edtPerNum->text());
        prize.prizeTitle = edtPrizeTitle->text();
        prize.picName = pictureNameToStore();
        // The mode comes from the caption the list set: "修改" updates the prize with lblID's id,
        // and any other caption inserts.
        const bool editing = btnSave->text() == kEditCaption;
        const qint64 id = editing ? idFromText(lblID->text()) : 0;
        changeMade([&] {
            if (editing) {
                updatePrize(id, prize);
                savedId = id;
            } else {
                savedId = insertPrize(prize);
            }
        });
        if (savedId == 0)
            lblMsg->setText(QStringLiteral("保存失败！"));
    });
    if (savedId == 0)
        return;
    // accept runs done, which clears the fields and hides the dialog before the list reloads on
    // prizeSaved.
    accept();
    emit prizeSaved(savedId);
}

void TfrmPrizeEdit::btnCancelClick()
{
    reject();
}

// accept, reject and closing the window all end here, so FormClose resets the fields on every way
// out.
void TfrmPrizeEdit::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfrmPrizeEdit::FormClose()
{
    edtTitle->clear();
    // A count that was not already 1 fires edtAllNumChange, so lblMsg and the plan end up matching
    // counts of 1 and 1.
    edtAllNum->setText(QStringLiteral("1"));
    edtPerNum->setText(QStringLiteral("1"));
    edtPrizeTitle->clear();
    // The hidden id, the caption and loadedPictureName are not reset; the list sets the caption
    // before each opening.
    cbbPicName->setCurrentIndex(-1);
    imgPrize->clear();
}

void TfrmPrizeEdit::showEvent(QShowEvent *event)
{
    centreOnWindow(this, mainWindow);
    edtTitle->setFocus();
    QDialog::showEvent(event);
}
