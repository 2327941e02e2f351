/*
 * Settings window for the ceremony screen's background picture, titles, fonts, colours, margins
 * and winner masking. The constructor builds fixed-position controls, mostly through
 * createTitleGroup and createFontRow, and wires every edit and list to ContentChange, so each
 * change saves and applies at once. Each non-spontaneous showing lists the pictures and loads the
 * stored values with the loading flag raised, so changes made by the load save nothing.
 * firstLoadDone also blocks saving until a load has finished. A save reads the controls through
 * currentSettings, checks the picture, writes the settings and runs the apply action set by
 * setApplyAction.
 */
#include "display_settings/TfrmSetting.h"

#include "display_settings/DisplaySettingsRules.h"
#include "display_settings/StoredChoiceLists.h"
#include "store/ActionError.h"
#include "store/AppFolder.h"
#include "store/Clock.h"
#include "store/Settings.h"
#include "store/TextTrim.h"
#include "ui/Dialogs.h"
#include "ui/DigitKeyFilter.h"
#include "ui/NumberSpinner.h"
#include "ui/PictureFile.h"
#include "ui/SearchFileHelper.h"
#include "ui/SharedIcons.h"
#include "ui/ShellHelper.h"
#include "ui/UserAction.h"
#include "ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstdlib>
#include <cxxabi.h>
#include <typeinfo>

namespace {
constexpr int kMarginMinimum = 0;
constexpr int kMarginMaximum = 70;
constexpr int kSpinnerWidth = 17;
const QSize kSmallButton(80, 25);

QString pictureFolder()
{
    return backgroundPicturePath();
}

QLabel *Caption(QWidget *parent, const QString &text, const QRect &rect)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(rect);
    // Right-aligned, so each caption ends just before the control that follows it.
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QLabel *redLabel(QWidget *parent, const QString &name, const QString &text, int pixelSize = 0)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    // Plain text, so a status or error text is never read as rich text.
    label->setTextFormat(Qt::PlainText);
    if (pixelSize > 0) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QPoint &at)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(QRect(at, kSmallButton));
    // Focus never makes one of these buttons the Enter target; keyPressEvent sends any Enter that
    // no control took to btnSave.
    button->setAutoDefault(false);
    return button;
}

QLineEdit *titleEdit(QWidget *parent, const QString &name, const QRect &rect, int pixelSize)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(rect);
    QFont font = edit->font();
    font.setPixelSize(pixelSize);
    font.setBold(true);
    edit->setFont(font);
    return edit;
}

// The C++ name of an error's class, as the save's error box names the kind of error.
QString errorKind(const std::exception &error)
{
    const char *mangled = typeid(error).name();
    int status = 0;
    // On success (status 0) the name is returned in a malloc'd buffer; otherwise the mangled name
    // is shown as it is. std::free accepts the null left by a failure.
    char *demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString kind = QString::fromLatin1(status == 0 && demangled ? demangled : mangled);
    std::free(demangled);
    return kind;
}

QString ErrorMessage(const std::exception &error)
{
    // ActionError carries its own message text; any other error gives what(), read in the local
    // encoding.
    if (const auto *dbError = dynamic_cast<const ActionError *>(&error))
        return dbError->message();
    return QString::fromLocal8Bit(error.what());
}
} // namespace

// A top-level window owned by the main window, with only a title, a system menu and a close
// button; the fixed-size hint removes resizing on Windows.
TfrmSetting::TfrmSetting(QWidget *mainWindowToCentreOn)
    : QWidget(mainWindowToCentreOn,
        Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , mainWindow(mainWindowToCentreOn)
{
    setUpSetupWindow(this, QStringLiteral("frmSetting"), QStringLiteral("系统设置"));
    // Every child below is placed by absolute geometry inside this 527 by 445 area.
    setFixedSize(527, 445);

    auto *backgroundGroup = new QGroupBox(QStringLiteral("背景图片"), this);
    backgroundGroup->setGeometry(14, 6, 497, 69);
    Caption(backgroundGroup, QStringLiteral("背景图片:"), {4, 22, 64, 22});
    cbbBackgroundPicList = new QComboBox(backgroundGroup);
    cbbBackgroundPicList->setObjectName(QStringLiteral("cbbBackgroundPicList"));
    cbbBackgroundPicList->setGeometry(72, 22, 180, 22);
    cbbBackgroundPicList->setEditable(false);
    lblFileSize = redLabel(backgroundGroup, QStringLiteral("lblFileSize"), QStringLiteral("0 KB"));
    lblFileSize->setGeometry(255, 26, 76, 15);
    btnRefreshBackgroundPicList = Button(
        backgroundGroup, QStringLiteral("btnRefreshBackgroundPicList"), QStringLiteral("刷新图片列表"), {333, 21});
    btnOpenBackgroundFolder =
        Button(backgroundGroup, QStringLiteral("btnOpenBackgroundFolder"), QStringLiteral("打开图片夹"), {414, 21});
    lblBglMsg = redLabel(backgroundGroup, QStringLiteral("lblBglMsg"),
        QStringLiteral("把图片放在【背景图片】文件夹下，图片不能大于 200 KB，否则程序会很占系统资源！"));
    lblBglMsg->move(16, 48);
    // Sized after the move, so the long hint takes its natural width rather than a fixed
    // rectangle.
    lblBglMsg->adjustSize();

    auto *mainTitleGroup = new QGroupBox(QStringLiteral("主标题区"), this);
    mainTitleGroup->setGeometry(14, 81, 497, 108);
    // The braced pair is the title edit's look (its height and font pixel size); the last number
    // is the y of the margin row.
    mainTitle = createTitleGroup(mainTitleGroup, QStringLiteral("主标题:"), QStringLiteral("MainTitle"), {24, 13}, 78);
    edtMainTitle = mainTitle.text;

    auto *subTitleGroup = new QGroupBox(QStringLiteral("副标题区"), this);
    subTitleGroup->setGeometry(14, 195, 497, 108);
    subTitle = createTitleGroup(subTitleGroup, QStringLiteral("副标题:"), QStringLiteral("SubTitle"), {22, 12}, 77);
    edtSubTitle = subTitle.text;

    cbbMainTitleFont = mainTitle.font;
    cbbMainTitleFontSize = mainTitle.fontSize;
    clrbxMainTitleFontColor = mainTitle.fontColor;
    // margins is ordered top, bottom, left, right, the order in which createTitleGroup fills it.
    edtMainTitleTop = mainTitle.margins[0];
    edtMainTitleBottom = mainTitle.margins[1];
    edtMainTitleLeft = mainTitle.margins[2];
    edtMainTitleRight = mainTitle.margins[3];
    cbbSubTitleFont = subTitle.font;
    cbbSubTitleFontSize = subTitle.fontSize;
    clrbxSubTitleFontColor = subTitle.fontColor;
    edtSubTitleTop = subTitle.margins[0];
    edtSubTitleBottom = subTitle.margins[1];
    edtSubTitleLeft = subTitle.margins[2];
    edtSubTitleRight = subTitle.margins[3];

    auto *luckyGroup = new QGroupBox(QStringLiteral("抽奖显示区"), this);
    luckyGroup->setGeometry(14, 309, 497, 69);
    // The lucky group has only a font row, with no title edit or margins.
    createFontRow(luckyGroup, 28, &cbbLuckyFont, &cbbLuckyFontSize, &clrbxLuckyFontColor, QStringLiteral("Lucky"));

    chkMaskWinnerInfo = new QCheckBox(QStringLiteral("中奖者信息遮挡"), this);
    chkMaskWinnerInfo->setObjectName(QStringLiteral("chkMaskWinnerInfo"));
    chkMaskWinnerInfo->setGeometry(24, 383, 300, 22);
    chkMaskWinnerInfo->setToolTip(QStringLiteral("抽奖屏幕上的姓名和号码只显示一部分（如 张＊丰、138****8000）；"
                                                 "名单、导出和抽奖记录仍是完整信息"));

    lblMsg = redLabel(this, QStringLiteral("lblMsg"), QString(), 13);
    lblMsg->setGeometry(13, 412, 235, 17);
    btnDefault = Button(this, QStringLiteral("btnDefault"), QStringLiteral("恢复默认"), {253, 407});
    btnSave = Button(this, QStringLiteral("btnSave"), QStringLiteral("应用"), {342, 407});
    btnSave->setIcon(buttonIcon(ButtonIconAt::Save));
    btnSave->setDefault(true); // Enter anywhere in the window applies (keyPressEvent)
    btnCancel = Button(this, QStringLiteral("btnCancel"), QStringLiteral("关闭"), {431, 407});
    btnCancel->setIcon(buttonIcon(ButtonIconAt::Delete));

    // Every edit and list of the three title and name groups saves on change, once loaded.
    for (QLineEdit *edit : {edtMainTitle, edtSubTitle})
        connect(edit, &QLineEdit::textChanged, this, &TfrmSetting::ContentChange);
    // marginEdits is filled by createMarginEdit inside the two createTitleGroup calls above, so
    // this loop must run after both groups are built.
    for (QLineEdit *edit : std::as_const(marginEdits))
        connect(edit, &QLineEdit::textChanged, this, &TfrmSetting::ContentChange);
    // currentIndexChanged also fires when loadSettings clears and refills the size lists; the
    // loading flag absorbs those changes.
    for (QComboBox *list : std::initializer_list<QComboBox *>{cbbMainTitleFont, cbbMainTitleFontSize,
             clrbxMainTitleFontColor, cbbSubTitleFont, cbbSubTitleFontSize, clrbxSubTitleFontColor, cbbLuckyFont,
             cbbLuckyFontSize, clrbxLuckyFontColor})
        connect(list, &QComboBox::currentIndexChanged, this, &TfrmSetting::ContentChange);
    connect(chkMaskWinnerInfo, &QCheckBox::toggled, this, &TfrmSetting::chkMaskWinnerInfoClick);
    // activated fires only for a pick made by the user, not for the selection made during a load,
    // so the picture is checked only when chosen by hand.
    connect(cbbBackgroundPicList, &QComboBox::activated, this, &TfrmSetting::cbbBackgroundPicListSelect);
    connect(btnSave, &QPushButton::clicked, this, &TfrmSetting::btnSaveClick);
    connect(btnDefault, &QPushButton::clicked, this, &TfrmSetting::btnDefaultClick);
    connect(btnRefreshBackgroundPicList, &QPushButton::clicked, this, &TfrmSetting::btnRefreshBackgroundPicListClick);
    connect(btnOpenBackgroundFolder, &QPushButton::clicked, this, &TfrmSetting::btnOpenBackgroundFolderClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfrmSetting::btnCancelClick);
}

TfrmSetting::~TfrmSetting() = default;

TfrmSetting::TitleControls TfrmSetting::createTitleGroup(
    QGroupBox *group, const QString &caption, const QString &prefix, TitleEditLook look, int marginRow)
{
    TitleControls controls{};
    // The title edit runs from x 62 to 62 + 418 = 480, the same right edge as the colour list of
    // the font row (350 + 130).
    Caption(group, caption, {4, 21, 54, look.height});
    controls.text = titleEdit(group, QStringLiteral("edt") + prefix, {62, 21, 418, look.height}, look.pixelSize);
    // In both title groups the font row sits at y 50, below the title edit.
    createFontRow(group, 50, &controls.font, &controls.fontSize, &controls.fontColor, prefix);
    Caption(group, QStringLiteral("区域内边距:"), {4, marginRow, 80, 22});
    // The four margin edits are at x 104, 208, 313 and 417, each with its caption just to its
    // left.
    controls.margins[0] =
        createMarginEdit(group, QStringLiteral("edt%1Top").arg(prefix), QStringLiteral("上"), 104, marginRow);
    controls.margins[1] =
        createMarginEdit(group, QStringLiteral("edt%1Bottom").arg(prefix), QStringLiteral("下"), 208, marginRow);
    controls.margins[2] =
        createMarginEdit(group, QStringLiteral("edt%1Left").arg(prefix), QStringLiteral("左"), 313, marginRow);
    controls.margins[3] =
        createMarginEdit(group, QStringLiteral("edt%1Right").arg(prefix), QStringLiteral("右"), 417, marginRow);
    return controls;
}

void TfrmSetting::createFontRow(
    QGroupBox *group, int y, FontListBox **font, QComboBox **fontSize, ColorListBox **fontColor, const QString &prefix)
{
    Caption(group, QStringLiteral("字体:"), {4, y, 54, 22});
    *font = new FontListBox(group);
    (*font)->setObjectName(QStringLiteral("cbb%1Font").arg(prefix));
    (*font)->setGeometry(62, y, 150, 22);
    Caption(group, QStringLiteral("字号:"), {213, y, 38, 22});
    *fontSize = new QComboBox(group);
    (*fontSize)->setObjectName(QStringLiteral("cbb%1FontSize").arg(prefix));
    (*fontSize)->setGeometry(255, y, 50, 22);
    (*fontSize)->setEditable(false);
    Caption(group, QStringLiteral("颜色:"), {308, y, 38, 22});
    *fontColor = new ColorListBox(group);
    (*fontColor)->setObjectName(QStringLiteral("clrbx%1FontColor").arg(prefix));
    (*fontColor)->setGeometry(350, y, 130, 22);
}

QLineEdit *TfrmSetting::createMarginEdit(QGroupBox *group, const QString &name, const QString &caption, int x, int y)
{
    // The caption is 14 px wide and starts 18 px left of the edit, leaving a 4 px gap; for the top
    // margin it spans 86 to 100, before the edit at 104.
    Caption(group, caption, {x - 18, y, 14, 22});
    auto *edit = new QLineEdit(QStringLiteral("0"), group);
    edit->setObjectName(name);
    edit->setGeometry(x, y, 50, 22);
    // Only the key filter decides what is typed; an input method would go around it.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    // The window watches this edit's keys; eventFilter swallows those that isNonDigitKey rejects.
    edit->installEventFilter(this);
    // The spinner keeps the edit between 0 and 70 and sits flush against the edit's right side at
    // x + 50, 17 px wide.
    auto *spinner = new NumberSpinner(edit, kMarginMinimum, kMarginMaximum, group);
    // mid(3) drops the three-letter edit prefix, so edtMainTitleTop gets the spinner
    // udMainTitleTop.
    spinner->setObjectName(QStringLiteral("ud") + name.mid(3));
    spinner->setGeometry(x + edit->width(), y, kSpinnerWidth, 22);
    // Both the key filter and the change wiring find the margin edits through this list.
    marginEdits << edit;
    return edit;
}

void TfrmSetting::setApplyAction(std::function<void()> action)
{
    applyAction = std::move(action);
}

// ---- showing and loading ------------------------------------------------------------------

void TfrmSetting::showEvent(QShowEvent *event)
{
    centreOnFirstShow(this, mainWindow, &placed);
    QWidget::showEvent(event);
    // Only a showing of the hidden window reloads; the system's own re-showings do not.
    if (!event->spontaneous())
        FormShow();
}

void TfrmSetting::FormShow()
{
    listPictures();
    // The picture list is filled first, so the load can select the stored picture. An error thrown
    // by the load, such as an unreadable colour from showColor, is passed to runUserAction.
    runUserAction([this] { loadSettings(); });
}

void TfrmSetting::listPictures()
{
    ListFolderFiles(pictureFolder(), cbbBackgroundPicList);
}

void TfrmSetting::loadSettings()
{
    loading = true;
    // The guard lowers loading however the function leaves, including when showColor throws, so a
    // failed load does not leave every later change ignored.
    struct EndOfLoad
    {
        bool &flag;
        ~EndOfLoad() { flag = false; }
    } endOfLoad{loading};

    const QStringList sizes = fontSizeEntries();
    for (QComboBox *list : {cbbMainTitleFontSize, cbbSubTitleFontSize, cbbLuckyFontSize}) {
        list->clear();
        list->addItems(sizes);
        // Index 0 is "15" until showSettings selects the stored size.
        list->setCurrentIndex(0);
    }
    // Its own key, shown first: a colour that stops the load below does not leave it stale.
    chkMaskWinnerInfo->setChecked(readMaskWinnerInfo());

    showSettings(readDisplaySettings(kCeremonyDisplayDefaults));
    // Set only after showSettings has returned; a load that throws leaves the flag as it was.
    firstLoadDone = true;
}

void TfrmSetting::showSettings(const DisplaySettings &settings)
{
    // Shown in the order read, so a colour that stops the load leaves the controls after it
    // as they were.
    SelectComboItem(cbbBackgroundPicList, settings.backgroundPic);
    // Only the size is shown here, with no limit check. An empty name gives the folder path
    // itself, which fileSizeKb counts as 0 when it cannot be opened as a file.
    lblFileSize->setText(fileSizeText(fileSizeKb(pictureFolder() + settings.backgroundPic)));
    loadTitle(mainTitle, settings.mainTitle);
    loadTitle(subTitle, settings.subTitle);
    cbbLuckyFont->setFontName(settings.luckyFont);
    SelectComboItem(cbbLuckyFontSize, settings.luckyFontSize);
    showColor(clrbxLuckyFontColor, settings.luckyFontColor);
}

void TfrmSetting::loadTitle(const TitleControls &controls, const TitleSettings &values)
{
    // Filled in the order text, font, size, colour, margins, so a colour error leaves the margins
    // of this title unfilled.
    controls.text->setText(values.text);
    controls.font->setFontName(values.font);
    SelectComboItem(controls.fontSize, values.fontSize);
    showColor(controls.fontColor, values.fontColor);
    controls.margins[0]->setText(values.top);
    controls.margins[1]->setText(values.bottom);
    controls.margins[2]->setText(values.left);
    controls.margins[3]->setText(values.right);
}

void TfrmSetting::showColor(ColorListBox *list, const QString &text)
{
    // setColorText fails only for text it cannot parse; the throw stops the load with the parser's
    // own message.
    if (!list->setColorText(text))
        throw ActionError(parseColorSetting(text).errorMessage());
}

// ---- saving -------------------------------------------------------------------------------

DisplaySettings TfrmSetting::currentSettings() const
{
    auto title = [](const TitleControls &controls) {
        TitleSettings values;
        // The edits' texts go through trimLowCodes. The lists give their entry or, when the stored
        // value is not offered, the stored text.
        values.text = trimLowCodes(controls.text->text());
        values.font = controls.font->fontName();
        values.fontSize = controls.fontSize->currentText();
        values.fontColor = controls.fontColor->colorText();
        values.top = trimLowCodes(controls.margins[0]->text());
        values.bottom = trimLowCodes(controls.margins[1]->text());
        values.left = trimLowCodes(controls.margins[2]->text());
        values.right = trimLowCodes(controls.margins[3]->text());
        return values;
    };
    DisplaySettings settings;
    // When no picture is selected, the saved name is empty rather than the text of some entry.
    settings.backgroundPic =
        cbbBackgroundPicList->currentIndex() >= 0 ? cbbBackgroundPicList->currentText() : QString();
    settings.mainTitle = title(mainTitle);
    settings.subTitle = title(subTitle);
    settings.luckyFont = cbbLuckyFont->fontName();
    settings.luckyFontSize = cbbLuckyFontSize->currentText();
    settings.luckyFontColor = clrbxLuckyFontColor->colorText();
    return settings;
}

bool TfrmSetting::checkBackgroundPicture(const QString &pictureName)
{
    const QString path = pictureFolder() + pictureName;
    // The size is shown even for a picture that is then refused; 204,801 bytes show as 201 KB and
    // fail the 200 KB limit.
    const qint64 sizeKb = fileSizeKb(path);
    lblFileSize->setText(fileSizeText(sizeKb));
    if (pictureTooLarge(sizeKb)) {
        Dialogs::ShowError(kPictureTooLargeMessage);
        return false;
    }
    // A file that is no picture would stop the ceremony screen's settings at every start.
    if (!pictureName.isEmpty() && QFileInfo(path).isFile()) {
        // Reached only for a named file that exists; an empty name or a missing file passes
        // without this test.
        QPixmap picture;
        QString error;
        if (!loadPictureFile(path, &picture, &error)) {
            Dialogs::ShowError(QStringLiteral("背景图片无法打开，请换一张图片！\n") + error);
            return false;
        }
    }
    return true;
}

void TfrmSetting::saveAndApply()
{
    try {
        const DisplaySettings settings = currentSettings();
        // A refused picture stops the whole save, so changes to other controls are not written
        // either until a later save passes.
        if (!checkBackgroundPicture(settings.backgroundPic))
            return;
        writeDisplaySettings(settings);
        // The status line changes only after the write has returned without throwing.
        lblMsg->setText(savedStatusText(CurrentDateTime()));
        if (applyAction)
            applyAction();
    } catch (const std::exception &error) {
        Dialogs::ShowError(saveErrorText(errorKind(error), ErrorMessage(error)));
    }
}

// ---- events -------------------------------------------------------------------------------

void TfrmSetting::ContentChange()
{
    // Changes made during a load, or before the first load has finished, come from the window
    // itself and save nothing.
    if (firstLoadDone && !loading)
        saveAndApply();
}

void TfrmSetting::chkMaskWinnerInfoClick()
{
    // The mask flag is written on its own, apart from the display settings, and then applied the
    // same way.
    if (!firstLoadDone || loading)
        return;
    try {
        writeMaskWinnerInfo(chkMaskWinnerInfo->isChecked());
        lblMsg->setText(savedStatusText(CurrentDateTime()));
        if (applyAction)
            applyAction();
    } catch (const std::exception &error) {
        Dialogs::ShowError(saveErrorText(errorKind(error), ErrorMessage(error)));
    }
}

void TfrmSetting::cbbBackgroundPicListSelect(int index)
{
    // The picture is checked even before the first load, so its size shows. A refused picture
    // stays selected in the list, but nothing is written.
    if (!checkBackgroundPicture(cbbBackgroundPicList->itemText(index)))
        return;
    if (firstLoadDone)
        saveAndApply();
}

bool TfrmSetting::edtMainTitleTopKeyPress(const QKeyEvent *event) const
{
    // True means the filter swallows the key, so only keys that isNonDigitKey accepts reach a
    // margin edit.
    return isNonDigitKey(event);
}

bool TfrmSetting::eventFilter(QObject *watched, QEvent *event)
{
    // qobject_cast gives null for anything that is not a QLineEdit, and null is never in
    // marginEdits.
    if (event->type() == QEvent::KeyPress && marginEdits.contains(qobject_cast<QLineEdit *>(watched)))
        return edtMainTitleTopKeyPress(static_cast<QKeyEvent *>(event));
    return QWidget::eventFilter(watched, event);
}

void TfrmSetting::keyPressEvent(QKeyEvent *event)
{
    // Enter that no control took is the default button's: "应用".
    if (!pressDefaultButtonOnEnter(event, btnSave))
        QWidget::keyPressEvent(event);
}

void TfrmSetting::btnSaveClick()
{
    saveAndApply();
}

void TfrmSetting::btnDefaultClick()
{
    if (!Dialogs::AskConfirm(
            QStringLiteral("将把抽奖界面的背景、标题、字体、颜色和边距恢复为默认值并立即应用，是否继续？")))
        return;
    {
        // One save for the whole change, not one per control.
        loading = true;
        struct EndOfLoad
        {
            bool &flag;
            ~EndOfLoad() { flag = false; }
        } endOfLoad{loading};
        // The guard's scope closes before saveAndApply, so the defaults are shown without any
        // control saving, then written by a single save.
        showSettings(kCeremonyDisplayDefaults);
    }
    saveAndApply();
}

void TfrmSetting::btnRefreshBackgroundPicListClick()
{
    listPictures();
}

void TfrmSetting::btnOpenBackgroundFolderClick()
{
    // The operator can add pictures there, then use the refresh button to list them.
    ShellOpen(pictureFolder());
}

void TfrmSetting::btnCancelClick()
{
    // close() only hides the window; the object lives for the whole run, and its next showing
    // reloads.
    close();
}
