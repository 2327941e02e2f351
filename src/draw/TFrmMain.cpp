#include "draw/TFrmMain.h"

#include "draw/Anchoring.h"
#include "draw/DialogPrompts.h"
#include "draw/MultiLineLabel.h"
#include "draw/SoundCues.h"
#include "draw/TitleMask.h"
#include "draw/WorkingSet.h"
#include "store/AppFolder.h"
#include "store/Clock.h"
#include "store/ColorTable.h"
#include "store/DrawRecord.h"
#include "store/LuckyHelper.h"
#include "store/RandomSource.h"
#include "store/Settings.h"
#include "store/SqliteHelper.h"
#include "store/TextTrim.h"
#include "ui/Dialogs.h"
#include "ui/OperatorWarnings.h"
#include "ui/PictureFile.h"
#include "ui/ScreenChoice.h"
#include "ui/ScreenColor.h"
#include "ui/SharedIcons.h"
#include "ui/UserAction.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPropertyAnimation>
#include <QProxyStyle>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {
const QSize kDesignClientSize(856, 462);
const QString kCaption = QStringLiteral("澄岚抽奖软件");
const QString kVersion = QStringLiteral("V16.02.10");
const QString kPrompt = QStringLiteral("请按空格键开始抽奖");
constexpr int kMenuIconVoid = 9; // a person with a red bar
constexpr int kMenuIconRestore = 10; // a database drum with a turning arrow
constexpr int kMenuIconScreens = 11; // two screens, the larger one lit
constexpr int kMenuIconConsole = 12; // a desk screen with a play button and sliders
constexpr int kPrizePanelGap = 20; // between the columns of names and the prize panel

QFont pixelFont(const QString &face, int pixels, bool bold = false)
{
    QFont font(face);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Settings sizes are points; a negative size is a character height in pixels, 0 keeps the font's.
void setFontSize(QFont *font, int size)
{
    if (size > 0)
        font->setPointSize(size);
    else if (size < 0)
        font->setPixelSize(-size);
}

void setLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A colour setting's colour; a value that is neither a colour name nor a number is reported.
bool settingColor(const ColorSetting &setting, QColor *color)
{
    if (!setting.valid) {
        Dialogs::ShowError(setting.errorMessage());
        return false;
    }
    *color = toQColor(setting.color);
    return true;
}

// One of the two titles from its settings: text, bold font and colour, then centred on the
// screen's width at its design top, moved by the four margins; shown unless the results
// board is up, which the titles would cover. False when its colour stopped it (already
// reported).
bool applyTitleSettings(QLabel *title, const TitleLook &look, int designTop, int screenWidth, bool show)
{
    title->setText(look.text);
    QFont font(look.font);
    setFontSize(&font, look.fontSize);
    font.setBold(true);
    title->setFont(font);
    QColor color;
    if (!settingColor(look.fontColor, &color))
        return false;
    setLabelColor(title, color);
    title->adjustSize();
    title->move((screenWidth - title->width()) / 2 + look.left - look.right, look.top + designTop - look.bottom);
    if (show)
        title->show();
    return true;
}
// The style of the window's menu: its icons are drawn at their own 28 x 28, not at the
// style's small icon size.
class MenuIconStyle : public QProxyStyle
{
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_SmallIconSize)
            return 28;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

TFrmMain::TFrmMain(CuePlayer *player, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(kCaption);
    AppendVersionToCaption();

    QFont menuFont = QApplication::font("QMenu");
    menuFont.setPointSize(11);
    QApplication::setFont(menuFont, "QMenu");

    // The window itself takes the keys; no control on it takes the focus. Qt paints every
    // widget off screen first, so the rolling names and the board do not flicker.
    setFocusPolicy(Qt::StrongFocus);
    resize(kDesignClientSize);
    createControls();
    createMenu();
    createTimers();

    // A projector plugged in or out: the ceremony goes to the screen the choice now gives.
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &TFrmMain::moveToCeremonyScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
        // After Qt has moved the window off the screen that went away.
        QTimer::singleShot(0, this, &TFrmMain::moveToCeremonyScreen);
    });

    // What the draw tells the operator during the ceremony (a prize nobody can be drawn for
    // any more, one that cannot be planned) goes to the console while it is open.
    OperatorPrompts prompts = dialogPrompts();
    prompts.showError = OperatorWarnings::Show;
    draw = new DrawSession(player, prompts, this);
    draw->setStopCapacity([this](int count) { return StopCapacity(count); });
    connectSession();
    DrawRecord::setFailureHandler([](const QString &message) { OperatorWarnings::Show(message); });
}

void TFrmMain::connectSession()
{
    connect(draw, &DrawSession::menuChanged, this, &TFrmMain::SyncMenu);
    connect(draw, &DrawSession::announcementChanged, this, &TFrmMain::showAnnouncement);
    connect(draw, &DrawSession::roundPlanned, this, [this] {
        lblMainTitle->show();
        lblSubTitle->show();
        lblCurrentPrize->show();
    });
    connect(draw, &DrawSession::titlesShown, this, [this] {
        lblMainTitle->show();
        lblSubTitle->show();
        lblCurrentPrize->show();
    });
    connect(draw, &DrawSession::announcementLineShown, lblCurrentPrize, &QWidget::show);
    connect(draw, &DrawSession::allDrawn, this, [this] {
        lblPrizeTitle->setText(QString());
        imgPrizePic->clear();
    });
    connect(draw, &DrawSession::roundStarted, this, &TFrmMain::showStartedRound);
    connect(draw, &DrawSession::rollingStopped, tmrPreview, &QTimer::stop);
    connect(draw, &DrawSession::namesFrozen, this, [this](const QStringList &titles) { namesOnScreen = titles; });
    connect(draw, &DrawSession::namesStopped, this, &TFrmMain::showStoppedNames);
    connect(draw, &DrawSession::resultsShown, this, &TFrmMain::showResultsBoard);
    connect(draw, &DrawSession::boardScrolling, this, [this](bool scrolling) {
        if (scrolling)
            tmrLucky->start();
        else
            tmrLucky->stop();
    });
    connect(draw, &DrawSession::promptShown, this, &TFrmMain::showPrompt);
    SyncMenu();
}

void TFrmMain::SyncMenu()
{
    NShowLuckyName->setEnabled(draw->canShowResults());
    NReturnBack->setEnabled(draw->canReturnFromBoard());
    NVoidWinner->setEnabled(!draw->lastStoppedWinners().isEmpty());
}

TFrmMain::~TFrmMain() = default;

void TFrmMain::AppendVersionToCaption()
{
    setWindowTitle(windowTitle() + QLatin1Char(' ') + kVersion);
}

void TFrmMain::place(QWidget *control, const QRect &designRect, unsigned anchors)
{
    control->setGeometry(designRect);
    anchorsOf.insert(control, anchors);
}

void TFrmMain::createControls()
{
    auto picture = [this](const char *name) {
        auto *box = new QLabel(this);
        box->setObjectName(QLatin1String(name));
        box->setScaledContents(true);
        return box;
    };
    auto label = [this](const char *name, const QFont &font, const QColor &color, const QString &text) {
        auto *caption = new QLabel(text, this);
        caption->setObjectName(QLatin1String(name));
        caption->setTextFormat(Qt::PlainText); // titles and settings are shown as typed, never as markup
        caption->setFont(font);
        setLabelColor(caption, color);
        return caption;
    };

    imgBottom = picture("imgBottom");
    imgBottom->setPixmap(QPixmap(QStringLiteral(":/builtin/bottom.jpg")));
    place(imgBottom, {0, 427, 856, 35}, AnchorLeft | AnchorRight | AnchorBottom);
    imgBg = picture("imgBg");
    imgBg->setPixmap(QPixmap(QStringLiteral(":/builtin/background.jpg")));
    place(imgBg, {0, 0, 856, 427}, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    lblMainTitle = label("lblMainTitle", pixelFont(QStringLiteral("Tahoma"), 47, true), Qt::white, QString());
    place(lblMainTitle, {280, 65, 302, 57}, AnchorTop);
    lblMainTitle->hide();
    lblSubTitle = label("lblSubTitle", pixelFont(QStringLiteral("Tahoma"), 33, true), Qt::yellow, QString());
    place(lblSubTitle, {360, 123, 136, 40}, AnchorTop);
    lblSubTitle->hide();

    lblLucky = new MultiLineLabel(this);
    lblLucky->setObjectName(QStringLiteral("lblLucky"));
    lblLucky->setFont(pixelFont(QStringLiteral("Tahoma"), 40));
    lblLucky->setTextColor(Qt::yellow);
    lblLucky->setText(kPrompt);
    luckySettingsFont = lblLucky->font();
    place(lblLucky, QRect(QPoint(249, 233), lblLucky->size()), 0);
    lblLucky->hide();

    lblCurrentPrize = label("lblCurrentPrize", pixelFont(QStringLiteral("Tahoma"), 17), Qt::yellow, kCaption);
    lblCurrentPrize->adjustSize();
    place(lblCurrentPrize, QRect(QPoint(375, 436), lblCurrentPrize->size()), AnchorBottom);
    lblTime = label("lblTime", pixelFont(QStringLiteral("Tahoma"), 16), Qt::white, QStringLiteral("00:00:00"));
    place(lblTime, {6, 435, 66, 19}, AnchorLeft | AnchorBottom);
    lblTips =
        label("lblTips", pixelFont(QStringLiteral("Tahoma"), 16), Qt::white, QStringLiteral("所有功能尽在右键菜单中"));
    place(lblTips, {673, 435, 176, 19}, AnchorRight | AnchorBottom);
    // The fonts found here may run wider than the design's: grow to the text, keeping the
    // edge each label is anchored to.
    lblTime->resize(std::max(lblTime->width(), lblTime->sizeHint().width()), lblTime->height());
    const int tipsRight = lblTips->geometry().right();
    lblTips->resize(std::max(lblTips->width(), lblTips->sizeHint().width()), lblTips->height());
    lblTips->move(tipsRight - lblTips->width() + 1, lblTips->y());

    lblPrizeTitle = new MultiLineLabel(this);
    lblPrizeTitle->setObjectName(QStringLiteral("lblPrizeTitle"));
    lblPrizeTitle->setCentred(false);
    lblPrizeTitle->setFont(pixelFont(QStringLiteral("Tekton Pro"), 19));
    lblPrizeTitle->setTextColor(Qt::yellow);
    lblPrizeTitle->setLongLines(MultiLineLabel::LongLines::Wrap);
    lblPrizeTitle->setText(QString(12, QLatin1Char(' ')));
    place(lblPrizeTitle, QRect(QPoint(592, 110), lblPrizeTitle->size()), AnchorRight);
    imgPrizePic = picture("imgPrizePic");
    place(imgPrizePic, {592, 139, 253, 209}, AnchorRight);

    for (QWidget *control :
        {static_cast<QWidget *>(imgBg), static_cast<QWidget *>(lblLucky), static_cast<QWidget *>(lblMainTitle),
            static_cast<QWidget *>(lblSubTitle), static_cast<QWidget *>(imgPrizePic)})
        control->installEventFilter(this);
}

void TFrmMain::createMenu()
{
    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    auto *iconStyle = new MenuIconStyle;
    iconStyle->setParent(pmMain);
    pmMain->setStyle(iconStyle);
    auto item = [this](QAction *&action, const char *name, const QString &caption, int icon) {
        action = pmMain->addAction(caption);
        action->setObjectName(QLatin1String(name));
        if (icon >= 0)
            action->setIcon(menuIcon(icon));
    };
    item(NPrize, "NPrize", QStringLiteral("第一步：设置奖项"), 0);
    item(NName, "NName", QStringLiteral("第二步：设置名单 "), 1);
    item(NOpenPrizeTask, "NOpenPrizeTask", QStringLiteral("第三步：开始抽奖"), 2);
    pmMain->addSeparator();
    item(NShowLuckyName, "NShowLuckyName", QStringLiteral("显示中奖名单"), 3);
    item(NReturnBack, "NReturnBack", QStringLiteral("返回抽奖界面"), -1);
    item(NExportLucky, "NExportLucky", QStringLiteral("导出中奖名单"), 4);
    item(NPrizeAgain, "NPrizeAgain", QStringLiteral("重新开始抽奖"), 5);
    item(NVoidWinner, "NVoidWinner", QStringLiteral("作废本轮中奖者并重抽…"), kMenuIconVoid);
    pmMain->addSeparator();
    item(NFullWindow, "NFullWindow", QStringLiteral("进入全屏显示 (&ESC)"), 6);
    item(NSetting, "NSetting", QStringLiteral("系统设置"), 7);
    // Items added later go here, so the first ones keep the places operators know.
    item(NRestoreBackup, "NRestoreBackup", QStringLiteral("恢复备份…"), kMenuIconRestore);
    // Which screen the hall sees; its list is made afresh each time the menu opens.
    NScreens = pmMain->addMenu(QStringLiteral("放映屏幕"));
    NScreens->setObjectName(QStringLiteral("NScreens"));
    NScreens->menuAction()->setObjectName(QStringLiteral("NScreens"));
    NScreens->setIcon(menuIcon(kMenuIconScreens));
    connect(pmMain, &QMenu::aboutToShow, this, &TFrmMain::fillScreenMenu);
    fillScreenMenu();
    item(NConsole, "NConsole", QStringLiteral("抽奖控制台"), kMenuIconConsole);
    pmMain->addSeparator();
    item(NCloseAll, "NCloseAll", QStringLiteral("退出程序"), 8);

    // The windows behind these items are set as they come to exist.
    NPrize->setEnabled(false);
    NName->setEnabled(false);
    NExportLucky->setEnabled(false);
    NSetting->setEnabled(false);
    NRestoreBackup->setEnabled(false);
    NConsole->setEnabled(false);

    connect(NPrize, &QAction::triggered, this, [this] { showOwnedWindow(prizeListWindow); });
    connect(NName, &QAction::triggered, this, [this] { showOwnedWindow(nameListWindow); });
    connect(NOpenPrizeTask, &QAction::triggered, this, [this] { draw->Run([this] { draw->planFromTheStart(); }); });
    connect(NShowLuckyName, &QAction::triggered, this, [this] { draw->Run([this] { PrepareNextDraw(); }); });
    connect(NReturnBack, &QAction::triggered, this, [this] { draw->Run([this] { NReturnBackClick(); }); });
    connect(NExportLucky, &QAction::triggered, this, [this] {
        if (exportWinners)
            runUserAction(exportWinners);
    });
    connect(NPrizeAgain, &QAction::triggered, this, [this] { draw->Run([this] { NPrizeAgainClick(); }); });
    connect(NVoidWinner, &QAction::triggered, this, [this] { draw->Run([this] { NVoidWinnerClick(); }); });
    connect(NFullWindow, &QAction::triggered, this, [this] { ToggleFullScreen(); });
    connect(NSetting, &QAction::triggered, this, [this] { showOwnedWindow(settingsWindow); });
    connect(NRestoreBackup, &QAction::triggered, this, [this] {
        if (restoreBackup)
            draw->Run([this] { restoreBackup(); });
    });
    connect(NConsole, &QAction::triggered, this, [this] { showOwnedWindow(consoleWindow); });
    connect(NCloseAll, &QAction::triggered, this, [this] {
        close();
        QCoreApplication::quit();
    });
}

void TFrmMain::createTimers()
{
    auto timer = [this](const char *name, int interval) {
        auto *t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        return t;
    };
    tmrPreview = timer("tmrPreview", 100);
    tmrLucky = timer("tmrLucky", 20);
    tmrTime = timer("tmrTime", 1000);
    tmrClearMemory = timer("tmrClearMemory", 5000);
    connect(tmrPreview, &QTimer::timeout, this, &TFrmMain::tmrPreviewTimer);
    connect(tmrLucky, &QTimer::timeout, this, &TFrmMain::tmrLuckyTimer);
    connect(tmrTime, &QTimer::timeout, this, &TFrmMain::tmrTimeTimer);
    connect(tmrClearMemory, &QTimer::timeout, this, &TFrmMain::tmrClearMemoryTimer);
    tmrTime->start();
    tmrClearMemory->start();
}

void TFrmMain::setPrizeListWindow(QWidget *window)
{
    prizeListWindow = window;
    NPrize->setEnabled(window != nullptr);
}

void TFrmMain::setNameListWindow(QWidget *window)
{
    nameListWindow = window;
    NName->setEnabled(window != nullptr);
}

void TFrmMain::setSettingsWindow(QWidget *window)
{
    settingsWindow = window;
    NSetting->setEnabled(window != nullptr);
}

void TFrmMain::setExportWinnersAction(std::function<void()> action)
{
    exportWinners = std::move(action);
    NExportLucky->setEnabled(bool(exportWinners));
}

void TFrmMain::setRestoreBackupAction(std::function<void()> action)
{
    restoreBackup = std::move(action);
    NRestoreBackup->setEnabled(bool(restoreBackup));
}

void TFrmMain::setConsoleWindow(QWidget *window)
{
    consoleWindow = window;
    NConsole->setEnabled(window != nullptr);
    if (shownOnce)
        openConsoleWhenScreensDiffer();
}

void TFrmMain::openConsoleWhenScreensDiffer()
{
    if (consoleWindow && !consoleWindow->isVisible() && OperatorScreen() != CeremonyScreen())
        showOwnedWindow(consoleWindow);
}

QString TFrmMain::announcement() const
{
    return lblCurrentPrize->text();
}

void TFrmMain::returnToWaiting()
{
    gaugeLoaded = false;
    draw->returnToWaiting();
}

void TFrmMain::showOwnedWindow(QWidget *window)
{
    if (!window)
        return;
    // Each window places itself over this one when it is first shown (centreOnWindow).
    window->show();
    window->raise();
    window->activateWindow();
}

QRect TFrmMain::screenGeometry() const
{
    // The screen the hall sees: the chosen one, else the projector when there is one.
    const QScreen *where = CeremonyScreen();
    return where ? where->geometry() : QRect(QPoint(0, 0), kDesignClientSize);
}

void TFrmMain::fillScreenMenu()
{
    NScreens->clear();
    const QString chosen = readCeremonyScreen();
    const QList<ScreenInfo> screens = currentScreens();
    auto *group = new QActionGroup(NScreens);
    auto add = [&](const QString &caption, const QString &name, bool checked) {
        QAction *entry = NScreens->addAction(caption);
        entry->setCheckable(true);
        entry->setChecked(checked);
        entry->setActionGroup(group);
        entry->setData(name);
        connect(entry, &QAction::triggered, this, [this, name] {
            writeCeremonyScreen(name);
            moveToCeremonyScreen();
        });
    };
    bool chosenPresent = false;
    for (const ScreenInfo &screen : screens)
        chosenPresent = chosenPresent || screen.name == chosen;
    add(QStringLiteral("自动选择（有投影时用投影）"), QString(), chosen.isEmpty() || !chosenPresent);
    for (const ScreenInfo &screen : screens)
        add(screenCaption(screen), screen.name, !chosen.isEmpty() && screen.name == chosen);
}

void TFrmMain::moveToCeremonyScreen()
{
    if (!shownOnce)
        return; // the first showing slides in on it
    openConsoleWhenScreensDiffer();
    if (slideIn)
        slideIn->stop();
    const QRect screenRect = screenGeometry();
    if (frame == FrameForm::None) {
        setGeometry(screenRect);
    } else {
        // Unmaximized, moved over, and maximized again there.
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setGeometry(screenRect);
        showMaximized();
    }
}

int TFrmMain::screenWidth() const
{
    return screenGeometry().width();
}

// ---- showing, layout and full screen ------------------------------------------------------

void TFrmMain::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!shownOnce) {
        shownOnce = true;
        FormShow();
    }
}

void TFrmMain::FormShow()
{
    const QRect screenRect = screenGeometry();
    resize(screenRect.size());
    slideIn = new QPropertyAnimation(this, "pos", this);
    slideIn->setDuration(1500);
    slideIn->setStartValue(QPoint(screenRect.x(), screenRect.y() - screenRect.height()));
    slideIn->setEndValue(screenRect.topLeft());
    connect(slideIn, &QPropertyAnimation::finished, this, [this] {
        if (frame == FrameForm::Sizeable)
            setWindowState(windowState() | Qt::WindowMaximized);
    });
    slideIn->start();
    openConsoleWhenScreensDiffer();

    bool applied = false;
    runUserAction([&] { applied = ApplyDisplaySettings(); });
    if (applied)
        draw->cues()->PlayStartupMusic();
}

void TFrmMain::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (laidOutSize != size()) {
        for (auto it = anchorsOf.cbegin(); it != anchorsOf.cend(); ++it)
            it.key()->setGeometry(AnchoredRect(it.key()->geometry(), it.value(), laidOutSize, size()));
        laidOutSize = size();
        layoutCache.clear();
    }
}

bool TFrmMain::ApplyDisplaySettings()
{
    // First, so that no other setting that fails to apply can leave the hall seeing full titles.
    applyTitleMasking(readMaskWinnerInfo());
    const DisplayLook look = readCeremonyDisplayLook();
    const QString backgroundPath = backgroundPicturePath(look.backgroundPic);
    if (!look.backgroundPic.isEmpty() && QFileInfo(backgroundPath).isFile()) {
        QPixmap background;
        QString error;
        if (!loadPictureFile(backgroundPath, &background, &error)) {
            Dialogs::ShowError(error);
            return false;
        }
        imgBg->setPixmap(background);
    }

    // A change saved while the board scrolls restyles the board in place (centred again for
    // its new width); the titles come back when the operator returns from the board.
    const bool boardShown = draw->drawState() == DrawState::ShowingResults;
    if (!applyTitleSettings(lblMainTitle, look.mainTitle, 65, screenWidth(), !boardShown))
        return false;
    if (!applyTitleSettings(lblSubTitle, look.subTitle, 123, screenWidth(), !boardShown))
        return false;

    QFont luckyFont(look.luckyFont);
    setFontSize(&luckyFont, look.luckyFontSize);
    luckySettingsFont = luckyFont;
    // Names rolling in columns return to the settings font until the next tick lays them out again.
    useSettingsFontForLucky();
    layoutCache.clear();
    if (draw->drawState() == DrawState::Rolling)
        titleGauge.Reset(draw->shownCandidates(), luckySettingsFont);
    QColor luckyColor;
    if (!settingColor(look.luckyFontColor, &luckyColor))
        return false;
    lblLucky->setTextColor(luckyColor);
    if (boardShown)
        lblLucky->move((width() - lblLucky->width()) / 2, lblLucky->y());
    lblLucky->show();

    draw->setNotAllowRepeat(readDrawOptions(kCeremonyDrawDefaults).notAllowRepeat);
    return true;
}

void TFrmMain::ToggleFullScreen()
{
    if (slideIn)
        slideIn->stop();
    if (frame == FrameForm::Fixed) {
        const QRect screenRect = screenGeometry();
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
        frame = FrameForm::None;
        setWindowState(Qt::WindowNoState);
        setGeometry(screenRect);
        show();
        NFullWindow->setText(QStringLiteral("退出全屏显示(&ESC)"));
    } else {
        // An ordinary window whose frame offers no resizing, maximized.
        setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
        frame = FrameForm::Fixed;
        showMaximized();
        NFullWindow->setText(QStringLiteral("进入全屏显示(&ESC)"));
    }
    activateWindow();
    setFocus();
}

void TFrmMain::tmrTimeTimer()
{
    lblTime->setText(CurrentDateTime().toString(QStringLiteral("hh:mm:ss")));
}

void TFrmMain::tmrClearMemoryTimer()
{
    TrimWorkingSet();
}

// ---- keys, mouse and menu ----------------------------------------------------------------

void TFrmMain::keyPressEvent(QKeyEvent *event)
{
    pressDrawKey(event->key(), event->isAutoRepeat());
}

void TFrmMain::pressDrawKey(int pressed, bool autoRepeat)
{
    const int key = drawKeyOf(pressed);
    // A key held down repeats: only its first press counts, or a held Space (or a remote's
    // button held a little too long) would start and stop a round at once.
    if (autoRepeat && key == Qt::Key_Space)
        return;
    FormKeyDown(key);
}

void TFrmMain::showWinnersList()
{
    if (canShowWinnersList())
        NShowLuckyName->trigger();
}

bool TFrmMain::canShowWinnersList() const
{
    return draw->canShowResults() && !draw->transitionRunning();
}

int TFrmMain::drawKeyOf(int key)
{
    switch (key) {
    // Wireless presenters send these for "next".
    case Qt::Key_PageDown:
    case Qt::Key_Right:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_MediaNext:
    case Qt::Key_MediaPlay:
    case Qt::Key_MediaTogglePlayPause: return Qt::Key_Space;
    default: return key;
    }
}

void TFrmMain::FormKeyDown(int key)
{
    if (key == Qt::Key_Space) {
        draw->Run([this] { draw->Space(); });
    } else if (key == Qt::Key_Escape) {
        // Full screen is not a step of the draw, so it switches even while one runs.
        ToggleFullScreen();
    }
}

void TFrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    if (draw->transitionRunning())
        return;
    pmMain->popup(event->globalPos());
}

void TFrmMain::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    emit closed();
}

bool TFrmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        imgBgDblClick();
        return true;
    }
    if (watched == lblLucky) {
        if (event->type() == QEvent::MouseButtonRelease)
            lblLuckyMouseUp();
        else if (event->type() == QEvent::Leave)
            lblLuckyMouseLeave();
    }
    return QWidget::eventFilter(watched, event);
}

void TFrmMain::imgBgDblClick()
{
    ToggleFullScreen();
}

void TFrmMain::lblLuckyMouseUp()
{
    if (draw->drawState() == DrawState::ShowingResults)
        tmrLucky->stop();
}

void TFrmMain::lblLuckyMouseLeave()
{
    if (draw->drawState() == DrawState::ShowingResults)
        tmrLucky->start();
}

// ---- the draw on screen --------------------------------------------------------------------

void TFrmMain::PrepareNextDraw()
{
    draw->PrepareNextDraw();
}

void TFrmMain::LoadCandidates()
{
    draw->LoadCandidates();
}

void TFrmMain::showAnnouncement(const QString &text)
{
    lblCurrentPrize->setText(text);
    centreAnnouncement();
}

int TFrmMain::StopCapacity(int count)
{
    // Only a round too large for one column can be held back by the screen; its capacity
    // needs the candidates' titles, loaded here once if no round has loaded them yet.
    const int lineHeight = QFontMetrics(luckySettingsFont).height();
    // The room the round will have: the panel shows when it rolls if the setting says so.
    const RollingArea area = rollingAreaWithPanel(!readDrawOptions(kCeremonyDrawDefaults).hidePrizeNameAndPic);
    if (!gaugeLoaded && !fitsBetweenTitles(area, count * lineHeight)) {
        draw->LoadCandidates();
        titleGauge.Reset(draw->shownCandidates(), luckySettingsFont);
        gaugeLoaded = true;
        layoutCache.clear();
    }
    if (!gaugeLoaded)
        return 0;
    return layoutForRound(count, area).capacity;
}

void TFrmMain::centreAnnouncement()
{
    lblCurrentPrize->adjustSize();
    lblCurrentPrize->move((width() - lblCurrentPrize->width()) / 2, lblCurrentPrize->y());
}

void TFrmMain::showStartedRound()
{
    titleGauge.Reset(draw->shownCandidates(), luckySettingsFont);
    gaugeLoaded = true;
    layoutCache.clear();
    namesOnScreen.clear();
    tmrPreview->start();
    ShowPrizePanel();
}

void TFrmMain::tmrPreviewTimer()
{
    if (!draw->beginTick()) {
        tmrPreview->stop();
        return;
    }
    applyRollingLayout(layoutForRound(draw->roundPlan().RoundCount));
    lblLucky->setLines(draw->pickShown(rolling.capacity));
    PlaceRollingTitles();
}

void TFrmMain::PlaceRollingTitles()
{
    // Centred in the width the names were given, which ends before the prize panel.
    const int across = currentRollingArea().columnsWidth();
    lblLucky->move((across - lblLucky->width()) / 2,
        (height() + lblSubTitle->y() - lblSubTitle->height() - lblLucky->height()) / 2);
}

RollingArea TFrmMain::currentRollingArea() const
{
    return rollingAreaWithPanel(!lblPrizeTitle->isHidden());
}

RollingArea TFrmMain::rollingAreaWithPanel(bool panelShown) const
{
    RollingArea area{width(), height(), lblSubTitle->y(), lblSubTitle->height(), lblCurrentPrize->y()};
    // With the prize panel shown, names would run under the prize's picture.
    if (panelShown)
        area.columnsRight = std::min(lblPrizeTitle->x(), imgPrizePic->x()) - kPrizePanelGap;
    return area;
}

const RollingLayout &TFrmMain::layoutForRound(int count)
{
    return layoutForRound(count, currentRollingArea());
}

const RollingLayout &TFrmMain::layoutForRound(int count, const RollingArea &area)
{
    // Chosen once per round size and screen: a tick only looks it up.
    const auto key = std::make_tuple(count, area.clientHeight, area.columnsWidth());
    auto found = layoutCache.find(key);
    if (found == layoutCache.end()) {
        const RollingLayout chosen = chooseRollingLayout(count, area, titleGauge.BasePixels(),
            fontFloorPixels(area.clientHeight), [this](int pixels) { return titleGauge.Measure(pixels); });
        found = layoutCache.emplace(key, chosen).first;
    }
    return found->second;
}

void TFrmMain::applyRollingLayout(const RollingLayout &chosen)
{
    rolling = chosen;
    // A title wider than its room never leaves it: smaller in its cell while names roll,
    // wrapped onto further lines for the winners.
    lblLucky->setLongLines(chosen.wrapLong ? MultiLineLabel::LongLines::Wrap : MultiLineLabel::LongLines::Shrink);
    if (chosen.singleColumn) {
        lblLucky->setColumns(0, 0, 0);
        lblLucky->setMaxLineWidth(currentRollingArea().columnsWidth());
        if (lblLucky->font() != luckySettingsFont)
            lblLucky->setFont(luckySettingsFont);
        return;
    }
    QFont smaller(luckySettingsFont);
    smaller.setPixelSize(chosen.pixelSize);
    if (lblLucky->font() != smaller)
        lblLucky->setFont(smaller);
    lblLucky->setColumns(chosen.rows, chosen.columnWidth, chosen.gap);
}

void TFrmMain::useSettingsFontForLucky()
{
    lblLucky->setColumns(0, 0, 0);
    lblLucky->setLongLines(MultiLineLabel::LongLines::Wrap);
    lblLucky->setMaxLineWidth(width());
    if (lblLucky->font() != luckySettingsFont)
        lblLucky->setFont(luckySettingsFont);
}

void TFrmMain::applyTitleMasking(bool mask)
{
    if (!draw->setMaskTitles(mask))
        return;
    // What the hall sees changes at once; rolling names change at the next tick, measured
    // again by ApplyDisplaySettings.
    if (draw->drawState() == DrawState::ShowingResults) {
        lblLucky->setText(resultsText());
        lblLucky->move((width() - lblLucky->width()) / 2, lblLucky->y());
    } else if (!namesOnScreen.isEmpty()) {
        showStoppedNames(namesOnScreen);
    }
}

void TFrmMain::showStoppedNames(const QStringList &titles)
{
    namesOnScreen = titles;
    if (titles.isEmpty()) {
        lblLucky->setText(QString());
        return;
    }
    // Laid out from the winners as the hall sees them, every one whole.
    const QStringList shown = draw->masksTitles() ? MaskTitles(titles) : titles;
    TitleGauge winners;
    winners.Reset(shown, luckySettingsFont);
    auto fontAt = [this](int pixels) {
        QFont sized(luckySettingsFont);
        if (pixels != titleGauge.BasePixels())
            sized.setPixelSize(pixels);
        return sized;
    };
    const RollingArea area = currentRollingArea();
    RollingLayout chosen = chooseWinnersLayout(
        int(titles.size()), area, titleGauge.BasePixels(),
        // Wrapped winners may take a few pixels below the rolling floor, never much.
        fontFloorPixels(height()) * 3 / 4, [&](int pixels) { return winners.Measure(pixels); },
        [&](int pixels, int columnWidth) {
            const QFontMetrics metrics(fontAt(pixels));
            QVector<int> rows;
            rows.reserve(shown.size());
            for (const QString &title : shown)
                rows << (metrics.horizontalAdvance(title) <= columnWidth
                        ? 1
                        : int(wrapToWidth(title, metrics, columnWidth).size()));
            return rows;
        });
    if (chosen.capacity < titles.size())
        chosen = layoutForRound(int(titles.size())); // no size holds them all whole: the rolling cells
    applyRollingLayout(chosen);
    lblLucky->setLines(shown);
    PlaceRollingTitles();
}

void TFrmMain::ShowPrizePanel()
{
    if (readDrawOptions(kCeremonyDrawDefaults).hidePrizeNameAndPic) {
        lblPrizeTitle->hide();
        imgPrizePic->hide();
        return;
    }
    lblPrizeTitle->show();
    imgPrizePic->show();
    // A long prize or article wraps inside the panel, over the picture's width.
    lblPrizeTitle->setMaxLineWidth(std::max(imgPrizePic->geometry().right() + 1 - lblPrizeTitle->x(), 1));
    const RoundPlan &plan = draw->roundPlan();
    QString text = QStringLiteral("奖项：") + plan.Title;
    if (!trimLowCodes(plan.PrizeTitle).isEmpty())
        text += QLatin1Char('\r') + QStringLiteral("奖品：") + plan.PrizeTitle;
    lblPrizeTitle->setText(text);

    const QString path = prizePicturePath(plan.PicName);
    if (plan.PicName.isEmpty() || !QFileInfo(path).isFile()) {
        imgPrizePic->clear();
        return;
    }
    QPixmap picture;
    QString error;
    if (!loadPictureFile(path, &picture, &error)) {
        OperatorWarnings::Show(error); // shown while the round rolls: the console's, when open
        return;
    }
    imgPrizePic->setPixmap(picture);
    imgPrizePic->move(imgPrizePic->x(), lblPrizeTitle->y() + lblPrizeTitle->height() + 5);
}

// ---- results board, return and reset ------------------------------------------------------

void TFrmMain::ShowResults()
{
    draw->ShowResults();
}

void TFrmMain::showResultsBoard()
{
    useSettingsFontForLucky(); // the board keeps its one scrolling column
    namesOnScreen.clear();
    lblLucky->setText(resultsText());
    lblLucky->move((width() - lblLucky->width()) / 2, lblLucky->y());
    lblMainTitle->hide();
    lblSubTitle->hide();
    lblCurrentPrize->hide();
}

QString TFrmMain::resultsText() const
{
    return draw->resultsText(lblMainTitle->text());
}

void TFrmMain::tmrLuckyTimer()
{
    int top = lblLucky->y() - 1;
    if (top < -lblLucky->height())
        top = height();
    lblLucky->move(lblLucky->x(), top);
}

void TFrmMain::showPrompt()
{
    namesOnScreen.clear();
    useSettingsFontForLucky();
    lblLucky->setText(kPrompt);
    lblLucky->move((width() - lblLucky->width()) / 2, (height() - lblLucky->height()) / 2);
}

void TFrmMain::NReturnBackClick()
{
    draw->returnBack();
}

void TFrmMain::NPrizeAgainClick()
{
    draw->prizeAgain();
}

void TFrmMain::NVoidWinnerClick()
{
    draw->voidChosenWinners();
}
