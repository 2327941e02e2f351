#include "TFrmMain.h"

#include "Anchoring.h"
#include "AppFolder.h"
#include "Clock.h"
#include "ColorTable.h"
#include "Dialogs.h"
#include "DrawRecord.h"
#include "LuckyHelper.h"
#include "MultiLineLabel.h"
#include "OperatorWarnings.h"
#include "PictureFile.h"
#include "RandomSource.h"
#include "ScreenColor.h"
#include "ScreenChoice.h"
#include "Settings.h"
#include "SharedIcons.h"
#include "SoundCues.h"
#include "SqliteHelper.h"
#include "TitleMask.h"
#include "UserAction.h"
#include "WorkingSet.h"

#include <QAction>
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
#include <QActionGroup>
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

QFont PixelFont(const QString &face, int pixels, bool bold = false)
{
    QFont font(face);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Settings sizes are points; a negative size is a character height in pixels, 0 keeps the font's.
void SetFontSize(QFont *font, int size)
{
    if (size > 0)
        font->setPointSize(size);
    else if (size < 0)
        font->setPixelSize(-size);
}

void SetLabelColor(QLabel *label, const QColor &color)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}

// A colour setting's colour; a value that is neither a colour name nor a number is reported.
bool SettingColor(const ColorSetting &setting, QColor *color)
{
    if (!setting.valid) {
        Dialogs::ShowError(setting.errorMessage());
        return false;
    }
    *color = ToQColor(setting.color);
    return true;
}

// One of the two titles from its settings: text, bold font and colour, then centred on the
// screen's width at its design top, moved by the four margins; shown unless the results
// board is up, which the titles would cover. False when its colour stopped it (already
// reported).
bool ApplyTitleSettings(QLabel *title, const TitleLook &look, int designTop, int screenWidth, bool show)
{
    title->setText(look.text);
    QFont font(look.font);
    SetFontSize(&font, look.fontSize);
    font.setBold(true);
    title->setFont(font);
    QColor color;
    if (!SettingColor(look.fontColor, &color))
        return false;
    SetLabelColor(title, color);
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
    state = DrawState::Idle;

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
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &TFrmMain::MoveToCeremonyScreen);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
        // After Qt has moved the window off the screen that went away.
        QTimer::singleShot(0, this, &TFrmMain::MoveToCeremonyScreen);
    });

    player->setParent(this);
    player->setObjectName(QStringLiteral("MediaPlayer1"));
    sound = new SoundCues(
        player, [this] { return state; }, this);
    DrawRecord::SetFailureHandler([](const QString &message) { OperatorWarnings::Show(message); });
    connect(&WinnerNotices::Instance(), &WinnerNotices::WinnersVoided, this, &TFrmMain::WinnersVoided);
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
        SetLabelColor(caption, color);
        return caption;
    };

    imgBottom = picture("imgBottom");
    imgBottom->setPixmap(QPixmap(QStringLiteral(":/builtin/bottom.jpg")));
    place(imgBottom, {0, 427, 856, 35}, AnchorLeft | AnchorRight | AnchorBottom);
    imgBg = picture("imgBg");
    imgBg->setPixmap(QPixmap(QStringLiteral(":/builtin/background.jpg")));
    place(imgBg, {0, 0, 856, 427}, AnchorLeft | AnchorTop | AnchorRight | AnchorBottom);

    lblMainTitle = label("lblMainTitle", PixelFont(QStringLiteral("Tahoma"), 47, true), Qt::white, QString());
    place(lblMainTitle, {280, 65, 302, 57}, AnchorTop);
    lblMainTitle->hide();
    lblSubTitle = label("lblSubTitle", PixelFont(QStringLiteral("Tahoma"), 33, true), Qt::yellow, QString());
    place(lblSubTitle, {360, 123, 136, 40}, AnchorTop);
    lblSubTitle->hide();

    lblLucky = new MultiLineLabel(this);
    lblLucky->setObjectName(QStringLiteral("lblLucky"));
    lblLucky->setFont(PixelFont(QStringLiteral("Tahoma"), 40));
    lblLucky->setTextColor(Qt::yellow);
    lblLucky->setText(kPrompt);
    luckySettingsFont = lblLucky->font();
    place(lblLucky, QRect(QPoint(249, 233), lblLucky->size()), 0);
    lblLucky->hide();

    lblCurrentPrize = label("lblCurrentPrize", PixelFont(QStringLiteral("Tahoma"), 17), Qt::yellow, kCaption);
    lblCurrentPrize->adjustSize();
    place(lblCurrentPrize, QRect(QPoint(375, 436), lblCurrentPrize->size()), AnchorBottom);
    lblTime = label("lblTime", PixelFont(QStringLiteral("Tahoma"), 16), Qt::white, QStringLiteral("00:00:00"));
    place(lblTime, {6, 435, 66, 19}, AnchorLeft | AnchorBottom);
    lblTips =
        label("lblTips", PixelFont(QStringLiteral("Tahoma"), 16), Qt::white, QStringLiteral("所有功能尽在右键菜单中"));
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
    lblPrizeTitle->setFont(PixelFont(QStringLiteral("Tekton Pro"), 19));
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
            action->setIcon(MenuIcon(icon));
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
    NScreens->setIcon(MenuIcon(kMenuIconScreens));
    connect(pmMain, &QMenu::aboutToShow, this, &TFrmMain::FillScreenMenu);
    FillScreenMenu();
    item(NConsole, "NConsole", QStringLiteral("抽奖控制台"), kMenuIconConsole);
    pmMain->addSeparator();
    item(NCloseAll, "NCloseAll", QStringLiteral("退出程序"), 8);

    // The windows behind these items are set as they come to exist.
    NPrize->setEnabled(false);
    NName->setEnabled(false);
    NExportLucky->setEnabled(false);
    NSetting->setEnabled(false);
    NReturnBack->setEnabled(false);
    NVoidWinner->setEnabled(false); // until a round has winners
    NRestoreBackup->setEnabled(false);
    NConsole->setEnabled(false);

    connect(NPrize, &QAction::triggered, this, [this] { showOwnedWindow(prizeListWindow); });
    connect(NName, &QAction::triggered, this, [this] { showOwnedWindow(nameListWindow); });
    connect(NOpenPrizeTask, &QAction::triggered, this, [this] {
        runTransition([this] {
            // Starting the draw from the menu tries again the prizes nobody was left for
            // (names may have been added since).
            exhaustedPrizes.clear();
            PrepareNextDraw();
        });
    });
    connect(NShowLuckyName, &QAction::triggered, this, [this] { runTransition([this] { PrepareNextDraw(); }); });
    connect(NReturnBack, &QAction::triggered, this, [this] { runTransition([this] { NReturnBackClick(); }); });
    connect(NExportLucky, &QAction::triggered, this, [this] {
        if (exportWinners)
            RunUserAction(exportWinners);
    });
    connect(NPrizeAgain, &QAction::triggered, this, [this] { runTransition([this] { NPrizeAgainClick(); }); });
    connect(NVoidWinner, &QAction::triggered, this, [this] { runTransition([this] { NVoidWinnerClick(); }); });
    connect(NFullWindow, &QAction::triggered, this, [this] { ToggleFullScreen(); });
    connect(NSetting, &QAction::triggered, this, [this] { showOwnedWindow(settingsWindow); });
    connect(NRestoreBackup, &QAction::triggered, this, [this] {
        if (restoreBackup)
            runTransition([this] { restoreBackup(); });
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

void TFrmMain::SetPrizeListWindow(QWidget *window)
{
    prizeListWindow = window;
    NPrize->setEnabled(window != nullptr);
}

void TFrmMain::SetNameListWindow(QWidget *window)
{
    nameListWindow = window;
    NName->setEnabled(window != nullptr);
}

void TFrmMain::SetSettingsWindow(QWidget *window)
{
    settingsWindow = window;
    NSetting->setEnabled(window != nullptr);
}

void TFrmMain::SetExportWinnersAction(std::function<void()> action)
{
    exportWinners = std::move(action);
    NExportLucky->setEnabled(bool(exportWinners));
}

void TFrmMain::SetRestoreBackupAction(std::function<void()> action)
{
    restoreBackup = std::move(action);
    NRestoreBackup->setEnabled(bool(restoreBackup));
}

void TFrmMain::SetConsoleWindow(QWidget *window)
{
    consoleWindow = window;
    NConsole->setEnabled(window != nullptr);
    if (shownOnce)
        OpenConsoleWhenScreensDiffer();
}

void TFrmMain::OpenConsoleWhenScreensDiffer()
{
    if (consoleWindow && !consoleWindow->isVisible() && OperatorScreen() != CeremonyScreen())
        showOwnedWindow(consoleWindow);
}

QString TFrmMain::announcement() const
{
    return lblCurrentPrize->text();
}

void TFrmMain::ReturnToWaiting()
{
    sound->Stop();
    tmrLucky->stop();
    tmrPreview->stop();
    Picks.clear();
    lastStopped.clear();
    exhaustedPrizes.clear(); // the replaced database may have names for them
    gaugeLoaded = false;
    NVoidWinner->setEnabled(false);
    NReturnBack->setEnabled(false);
    state = DrawState::Idle;
    lblCurrentPrize->clear();
    ShowPrompt();
    lblMainTitle->show();
    lblSubTitle->show();
    lblCurrentPrize->show();
    emit drawChanged();
}

void TFrmMain::showOwnedWindow(QWidget *window)
{
    if (!window)
        return;
    // Each window places itself over this one when it is first shown (CentreOnWindow).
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

void TFrmMain::FillScreenMenu()
{
    NScreens->clear();
    const QString chosen = ReadCeremonyScreen();
    const QList<ScreenInfo> screens = CurrentScreens();
    auto *group = new QActionGroup(NScreens);
    auto add = [&](const QString &caption, const QString &name, bool checked) {
        QAction *entry = NScreens->addAction(caption);
        entry->setCheckable(true);
        entry->setChecked(checked);
        entry->setActionGroup(group);
        entry->setData(name);
        connect(entry, &QAction::triggered, this, [this, name] {
            WriteCeremonyScreen(name);
            MoveToCeremonyScreen();
        });
    };
    bool chosenPresent = false;
    for (const ScreenInfo &screen : screens)
        chosenPresent = chosenPresent || screen.name == chosen;
    add(QStringLiteral("自动选择（有投影时用投影）"), QString(), chosen.isEmpty() || !chosenPresent);
    for (const ScreenInfo &screen : screens)
        add(ScreenCaption(screen), screen.name, !chosen.isEmpty() && screen.name == chosen);
}

void TFrmMain::MoveToCeremonyScreen()
{
    if (!shownOnce)
        return; // the first showing slides in on it
    OpenConsoleWhenScreensDiffer();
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
    OpenConsoleWhenScreensDiffer();

    bool applied = false;
    RunUserAction([&] { applied = ApplyDisplaySettings(); });
    if (applied)
        sound->PlayStartupMusic();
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
    ApplyTitleMasking(ReadMaskWinnerInfo());
    const DisplayLook look = ReadCeremonyDisplayLook();
    const QString backgroundPath = BackgroundPicturePath(look.backgroundPic);
    if (!look.backgroundPic.isEmpty() && QFileInfo(backgroundPath).isFile()) {
        QPixmap background;
        QString error;
        if (!LoadPictureFile(backgroundPath, &background, &error)) {
            Dialogs::ShowError(error);
            return false;
        }
        imgBg->setPixmap(background);
    }

    // A change saved while the board scrolls restyles the board in place (centred again for
    // its new width); the titles come back when the operator returns from the board.
    const bool boardShown = state == DrawState::ShowingResults;
    if (!ApplyTitleSettings(lblMainTitle, look.mainTitle, 65, screenWidth(), !boardShown))
        return false;
    if (!ApplyTitleSettings(lblSubTitle, look.subTitle, 123, screenWidth(), !boardShown))
        return false;

    QFont luckyFont(look.luckyFont);
    SetFontSize(&luckyFont, look.luckyFontSize);
    luckySettingsFont = luckyFont;
    // Names rolling in columns return to the settings font until the next tick lays them out again.
    UseSettingsFontForLucky();
    layoutCache.clear();
    if (state == DrawState::Rolling)
        titleGauge.Reset(ShownCandidates, luckySettingsFont);
    QColor luckyColor;
    if (!SettingColor(look.luckyFontColor, &luckyColor))
        return false;
    lblLucky->setTextColor(luckyColor);
    if (boardShown)
        lblLucky->move((width() - lblLucky->width()) / 2, lblLucky->y());
    lblLucky->show();

    NotAllowRepeat = ReadDrawOptions(kCeremonyDrawDefaults).notAllowRepeat;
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
    PressDrawKey(event->key(), event->isAutoRepeat());
}

void TFrmMain::PressDrawKey(int pressed, bool autoRepeat)
{
    const int key = DrawKeyOf(pressed);
    // A key held down repeats: only its first press counts, or a held Space (or a remote's
    // button held a little too long) would start and stop a round at once.
    if (autoRepeat && key == Qt::Key_Space)
        return;
    FormKeyDown(key);
}

void TFrmMain::ShowWinnersList()
{
    if (canShowWinnersList())
        NShowLuckyName->trigger();
}

bool TFrmMain::canShowWinnersList() const
{
    return NShowLuckyName->isEnabled() && !transitions.Running();
}

int TFrmMain::DrawKeyOf(int key)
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

void TFrmMain::runTransition(const std::function<void()> &steps)
{
    // A key or menu item that arrives while a transition lets messages run is dropped:
    // transitions never interleave.
    transitions.Run(steps);
    emit drawChanged();
}

void TFrmMain::FormKeyDown(int key)
{
    if (key == Qt::Key_Space) {
        runTransition([this] {
            switch (state) {
            case DrawState::Ready: StartRound(); break;
            case DrawState::Rolling: StopRound(); break;
            case DrawState::ShowingResults:
                tmrPreview->stop();
                if (Dialogs::AskConfirm(QStringLiteral("已经抽奖完毕，是否显示抽奖结果？")))
                    ShowResults();
                break;
            case DrawState::Idle:
            case DrawState::AllDrawn: PrepareNextDraw(); break;
            }
        });
    } else if (key == Qt::Key_Escape) {
        // Full screen is not a step of the draw, so it switches even while one runs.
        ToggleFullScreen();
    }
}

void TFrmMain::contextMenuEvent(QContextMenuEvent *event)
{
    if (transitions.Running())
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
    if (state == DrawState::ShowingResults)
        tmrLucky->stop();
}

void TFrmMain::lblLuckyMouseLeave()
{
    if (state == DrawState::ShowingResults)
        tmrLucky->start();
}

// ---- the draw ----------------------------------------------------------------------------

void TFrmMain::PrepareNextDraw()
{
    const QString prizeSort = ReadDrawOptions(kCeremonyDrawDefaults).prizeSort;
    ResultTable prizes = QueryTable(SqlText(NextDrawQueryLines(prizeSort)), kDatabaseFile);

    bool found = false;
    RoundPlan next = plan;
    for (; !prizes.AtEnd(); prizes.Next()) {
        const QString title = prizes.FieldText(QStringLiteral("Title"));
        const QString allNum = prizes.FieldText(QStringLiteral("AllNum"));
        const QString perNum = prizes.FieldText(QStringLiteral("PerNum"));
        if (exhaustedPrizes.contains(prizes.FieldText(QStringLiteral("id"))))
            continue;
        if (PlanStoredRound(allNum, prizes.FieldText(QStringLiteral("HadNum")), perNum, &next)) {
            next.PrizeId = RequireInteger(prizes.FieldText(QStringLiteral("id")));
            next.Title = title;
            next.PrizeTitle = prizes.FieldText(QStringLiteral("PrizeTitle"));
            next.PicName = prizes.FieldText(QStringLiteral("PicName"));
            found = true;
            break;
        }
        // Said once per prize: the ceremony screen should not stop for it after every round.
        const QString id = prizes.FieldText(QStringLiteral("id"));
        if (!unplannableReported.contains(id)) {
            unplannableReported.insert(id);
            Dialogs::ShowError(UnplannablePrizeMessage(title, allNum, perNum));
        }
    }

    if (found) {
        state = DrawState::Ready;
        NShowLuckyName->setEnabled(false);
        LimitRoundToScreen(&next);
        plan = next;
        ShowAnnouncement(AnnouncementText(plan));
        lblMainTitle->show();
        lblSubTitle->show();
        lblCurrentPrize->show();
        return;
    }

    state = DrawState::AllDrawn;
    NShowLuckyName->setEnabled(true);
    plan.RoundCount = 0;
    lblPrizeTitle->setText(QString());
    imgPrizePic->clear();
    // Nothing is being drawn any more: no "正在抽取" line may stay under the last winners.
    ShowAnnouncement(QString());
    if (Dialogs::AskConfirm(QStringLiteral("已经抽奖完毕，是否显示所有抽奖结果？"))) {
        state = DrawState::ShowingResults;
        ShowResults();
    }
}

void TFrmMain::ShowAnnouncement(const QString &text)
{
    lblCurrentPrize->setText(text);
    CentreAnnouncement();
}

void TFrmMain::LimitRoundToScreen(RoundPlan *round)
{
    // Only a round too large for one column can be held back by the screen; its capacity
    // needs the candidates' titles, loaded here once if no round has loaded them yet.
    // No screen holds this many names at once; the cap keeps the arithmetic within int.
    const int perRound = std::min(round->PerNum, 100000);
    const int lineHeight = QFontMetrics(luckySettingsFont).height();
    // The room the round will have: the panel shows when it rolls if the setting says so.
    const RollingArea area = RollingAreaWithPanel(!ReadDrawOptions(kCeremonyDrawDefaults).hidePrizeNameAndPic);
    if (!gaugeLoaded && !FitsBetweenTitles(area, perRound * lineHeight)) {
        LoadCandidates();
        titleGauge.Reset(ShownCandidates, luckySettingsFont);
        gaugeLoaded = true;
        layoutCache.clear();
    }
    if (!gaugeLoaded)
        return;
    LimitRoundToStops(round, LayoutForRound(perRound, area).capacity);
}

void TFrmMain::CentreAnnouncement()
{
    lblCurrentPrize->adjustSize();
    lblCurrentPrize->move((width() - lblCurrentPrize->width()) / 2, lblCurrentPrize->y());
}

void TFrmMain::StartRound()
{
    lblCurrentPrize->setText(RollingAnnouncement(lblCurrentPrize->text()));
    state = DrawState::Rolling;
    // Only what this round shows may be recorded, even by a stop before its first tick.
    // Names may still roll from a re-planning; they wait until the new list is loaded.
    tmrPreview->stop();
    // A board left scrolling by a re-planning from the menu would drag the names up between ticks.
    tmrLucky->stop();
    Picks.clear();
    lastStopped.clear(); // only the round just stopped can be voided from here
    NVoidWinner->setEnabled(false);
    sound->PlayRollingMusic();
    LoadCandidates();
    if (Candidates.isEmpty()) {
        NoCandidatesLeft();
        return;
    }
    // The record's digest of the candidates sorts them: done beside the rolling, ready by the stop.
    candidateDigest =
        std::async(std::launch::async, [titles = Candidates] { return DrawRecord::CandidateDigest(titles); }).share();
    titleGauge.Reset(ShownCandidates, luckySettingsFont);
    gaugeLoaded = true;
    layoutCache.clear();
    namesOnScreen.clear();
    tmrPreview->start();
    ShowPrizePanel();
    // The list or the panel may hold fewer names on screen than the planning counted on:
    // the announcement then names what this stop draws.
    RoundPlan limited = plan;
    LimitRoundToScreen(&limited);
    if (limited.RoundCount != plan.RoundCount || limited.TotalRounds != plan.TotalRounds
        || limited.CurrentRound != plan.CurrentRound) {
        plan = limited;
        ShowAnnouncement(RollingAnnouncement(AnnouncementText(plan)));
    }
}

void TFrmMain::NoCandidatesLeft()
{
    tmrPreview->stop();
    sound->Stop();
    const QString left = QString::number(plan.AllNum - plan.HadNum);
    exhaustedPrizes.insert(plan.PrizeId);
    state = DrawState::Ready;
    Dialogs::ShowError(QStringLiteral("没有可以抽取的参与者了：“") + plan.Title + QStringLiteral("”还有 ") + left
        + QStringLiteral(" 个名额无人可抽，将转到下一个奖项。"));
    PrepareNextDraw();
}

void TFrmMain::StopRound()
{
    state = DrawState::Ready;
    sound->PlayEndCue();
    tmrPreview->stop();
    namesOnScreen = Picks;
    bool recorded = false;
    try {
        recorded = RecordPicks();
    } catch (...) {
        state = DrawState::Rolling;
        throw;
    }
    if (!recorded) {
        // Nothing of the round was recorded: the names stay on screen and the next Space tries again.
        state = DrawState::Rolling;
        return;
    }
    ShowStoppedNames(Picks);
    Picks.clear();
    PrepareNextDraw();
}

bool TFrmMain::RecordPicks()
{
    if (Picks.isEmpty())
        return true;
    // One transaction: a crash during the stop leaves the round recorded whole or not at all,
    // and a statement that fails (already shown) takes the rest of the round back with it.
    // The record's line is on disk before the transaction commits (see DrawRecord).
    QList<DrawRecord::StoppedTitle> winners;
    const bool recorded = DrawRecord::RunRecorded([&](QJsonObject *event) {
        for (const QString &title : std::as_const(Picks)) {
            if (!RecordWinner(title))
                return false;
        }
        // One look-up for the round: a query per title would walk the prize's winners each time.
        const QHash<QString, QStringList> ids = WinnerIdsByTitle(plan.PrizeId);
        for (const QString &title : std::as_const(Picks))
            winners.append({title, ids.value(title)});
        *event = DrawRecord::StopEvent(plan.PrizeId, plan.Title, plan.CurrentRound, int(Candidates.size()),
            candidateDigest.valid() ? candidateDigest.get() : DrawRecord::CandidateDigest(Candidates), winners);
        return true;
    });
    if (recorded) {
        lastStopped = winners;
        lastStoppedPrize = plan.Title;
        NVoidWinner->setEnabled(true);
    }
    return recorded;
}

bool TFrmMain::RecordWinner(const QString &title)
{
    return ExecuteSql(SqlText(RecordWinnerLines(plan.PrizeId, title)), kDatabaseFile);
}

void TFrmMain::LoadCandidates()
{
    // Loading a long list lets the window repaint every few tens of milliseconds; keys that
    // arrive meanwhile are dropped by the running transition. The list stays in table order:
    // every pick draws a uniformly random index, so no order of the list can ever show, and
    // shuffling a million titles would add a tenth of the loading time for nothing.
    Candidates = QueryTextColumn(
        SqlText(CandidateQueryLines(NotAllowRepeat)), [] { QCoreApplication::processEvents(); });
    // Masked once here, so a tick only looks titles up.
    ShownCandidates = AudienceTitles(Candidates, maskTitles);
}

void TFrmMain::tmrPreviewTimer()
{
    Picks.clear();
    if (Candidates.isEmpty() || plan.AllNum == plan.HadNum) {
        tmrPreview->stop();
        return;
    }
    if (Candidates.size() < plan.RoundCount)
        plan.RoundCount = int(Candidates.size());

    // A round larger than even the smallest font can show draws only the titles that fit:
    // a stop records what is on screen, and the next planning announces the rest.
    ApplyRollingLayout(LayoutForRound(plan.RoundCount));
    const int shown = std::min(plan.RoundCount, rolling.capacity);
    // The stored titles are what a stop records; the hall sees them as ShownCandidates has them.
    Picks.reserve(shown);
    QStringList onScreen;
    onScreen.reserve(shown);
    for (const int index : PickDistinct(int(Candidates.size()), shown, RandomGenerator())) {
        Picks.append(Candidates.at(index));
        onScreen.append(ShownCandidates.at(index));
    }
    lblLucky->setLines(onScreen);
    PlaceRollingTitles();
}

void TFrmMain::PlaceRollingTitles()
{
    // Centred in the width the names were given, which ends before the prize panel.
    const int across = CurrentRollingArea().ColumnsWidth();
    lblLucky->move((across - lblLucky->width()) / 2,
        (height() + lblSubTitle->y() - lblSubTitle->height() - lblLucky->height()) / 2);
}

RollingArea TFrmMain::CurrentRollingArea() const
{
    return RollingAreaWithPanel(!lblPrizeTitle->isHidden());
}

RollingArea TFrmMain::RollingAreaWithPanel(bool panelShown) const
{
    RollingArea area{width(), height(), lblSubTitle->y(), lblSubTitle->height(), lblCurrentPrize->y()};
    // With the prize panel shown, names would run under the prize's picture.
    if (panelShown)
        area.columnsRight = std::min(lblPrizeTitle->x(), imgPrizePic->x()) - kPrizePanelGap;
    return area;
}

const RollingLayout &TFrmMain::LayoutForRound(int count)
{
    return LayoutForRound(count, CurrentRollingArea());
}

const RollingLayout &TFrmMain::LayoutForRound(int count, const RollingArea &area)
{
    // Chosen once per round size and screen: a tick only looks it up.
    const auto key = std::make_tuple(count, area.clientHeight, area.ColumnsWidth());
    auto found = layoutCache.find(key);
    if (found == layoutCache.end()) {
        const RollingLayout chosen = ChooseRollingLayout(count, area, titleGauge.BasePixels(),
            FontFloorPixels(area.clientHeight), [this](int pixels) { return titleGauge.Measure(pixels); });
        found = layoutCache.emplace(key, chosen).first;
    }
    return found->second;
}

void TFrmMain::ApplyRollingLayout(const RollingLayout &chosen)
{
    rolling = chosen;
    // A title wider than its room never leaves it: smaller in its cell while names roll,
    // wrapped onto further lines for the winners.
    lblLucky->setLongLines(chosen.wrapLong ? MultiLineLabel::LongLines::Wrap : MultiLineLabel::LongLines::Shrink);
    if (chosen.singleColumn) {
        lblLucky->setColumns(0, 0, 0);
        lblLucky->setMaxLineWidth(CurrentRollingArea().ColumnsWidth());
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

void TFrmMain::UseSettingsFontForLucky()
{
    lblLucky->setColumns(0, 0, 0);
    lblLucky->setLongLines(MultiLineLabel::LongLines::Wrap);
    lblLucky->setMaxLineWidth(width());
    if (lblLucky->font() != luckySettingsFont)
        lblLucky->setFont(luckySettingsFont);
}

void TFrmMain::ApplyTitleMasking(bool mask)
{
    if (mask == maskTitles)
        return;
    maskTitles = mask;
    ShownCandidates = AudienceTitles(Candidates, maskTitles);
    // What the hall sees changes at once; rolling names change at the next tick, measured
    // again by ApplyDisplaySettings.
    if (state == DrawState::ShowingResults) {
        lblLucky->setText(ResultsText());
        lblLucky->move((width() - lblLucky->width()) / 2, lblLucky->y());
    } else if (!namesOnScreen.isEmpty()) {
        ShowStoppedNames(namesOnScreen);
    }
}

void TFrmMain::ShowStoppedNames(const QStringList &titles)
{
    namesOnScreen = titles;
    if (titles.isEmpty()) {
        lblLucky->setText(QString());
        return;
    }
    // Laid out from the winners as the hall sees them, every one whole.
    const QStringList shown = maskTitles ? MaskTitles(titles) : titles;
    TitleGauge winners;
    winners.Reset(shown, luckySettingsFont);
    auto fontAt = [this](int pixels) {
        QFont sized(luckySettingsFont);
        if (pixels != titleGauge.BasePixels())
            sized.setPixelSize(pixels);
        return sized;
    };
    const RollingArea area = CurrentRollingArea();
    RollingLayout chosen = ChooseWinnersLayout(
        int(titles.size()), area, titleGauge.BasePixels(),
        // Wrapped winners may take a few pixels below the rolling floor, never much.
        FontFloorPixels(height()) * 3 / 4, [&](int pixels) { return winners.Measure(pixels); },
        [&](int pixels, int columnWidth) {
            const QFontMetrics metrics(fontAt(pixels));
            QVector<int> rows;
            rows.reserve(shown.size());
            for (const QString &title : shown)
                rows << (metrics.horizontalAdvance(title) <= columnWidth
                        ? 1
                        : int(WrapToWidth(title, metrics, columnWidth).size()));
            return rows;
        });
    if (chosen.capacity < titles.size())
        chosen = LayoutForRound(int(titles.size())); // no size holds them all whole: the rolling cells
    ApplyRollingLayout(chosen);
    lblLucky->setLines(shown);
    PlaceRollingTitles();
}

void TFrmMain::ShowPrizePanel()
{
    if (ReadDrawOptions(kCeremonyDrawDefaults).hidePrizeNameAndPic) {
        lblPrizeTitle->hide();
        imgPrizePic->hide();
        return;
    }
    lblPrizeTitle->show();
    imgPrizePic->show();
    // A long prize or article wraps inside the panel, over the picture's width.
    lblPrizeTitle->setMaxLineWidth(std::max(imgPrizePic->geometry().right() + 1 - lblPrizeTitle->x(), 1));
    QString text = QStringLiteral("奖项：") + plan.Title;
    if (!TrimControl(plan.PrizeTitle).isEmpty())
        text += QLatin1Char('\r') + QStringLiteral("奖品：") + plan.PrizeTitle;
    lblPrizeTitle->setText(text);

    const QString path = PrizePicturePath(plan.PicName);
    if (plan.PicName.isEmpty() || !QFileInfo(path).isFile()) {
        imgPrizePic->clear();
        return;
    }
    QPixmap picture;
    QString error;
    if (!LoadPictureFile(path, &picture, &error)) {
        Dialogs::ShowError(error);
        return;
    }
    imgPrizePic->setPixmap(picture);
    imgPrizePic->move(imgPrizePic->x(), lblPrizeTitle->y() + lblPrizeTitle->height() + 5);
}

// ---- results board, return and reset ------------------------------------------------------

void TFrmMain::ShowResults()
{
    ResultTable prizes =
        QueryTable(SqlText({QStringLiteral(" select id, Title, AllNum, PrizeTitle "),
                       QStringLiteral(" from vb_Prize_HadNum "), QStringLiteral(" order by Sort asc ")}),
            kDatabaseFile);
    QVector<PrizeWinners> board;
    for (; !prizes.AtEnd(); prizes.Next()) {
        QCoreApplication::processEvents();
        PrizeWinners prize;
        prize.Title = prizes.FieldText(QStringLiteral("Title"));
        prize.AllNum = prizes.FieldText(QStringLiteral("AllNum"));
        prize.PrizeTitle = prizes.FieldText(QStringLiteral("PrizeTitle"));
        const QString id = RequireInteger(prizes.FieldText(QStringLiteral("id")));
        prize.Winners = QueryTextColumn(SqlText({QStringLiteral(" select Title "), QStringLiteral(" from tb_Name "),
                                            QStringLiteral(" where PrizeID =") + id}),
            [] { QCoreApplication::processEvents(); });
        board.append(prize);
    }

    QVector<VoidedLine> voided;
    for (const VoidRecord &record : VoidRecords())
        voided.append({record.title, record.prizeTitle, record.voidTime});

    // Names still rolling from a re-planning from the menu would overwrite the board at their next tick.
    tmrPreview->stop();
    UseSettingsFontForLucky(); // the board keeps its one scrolling column
    resultsBoard = board;
    resultsVoided = voided;
    namesOnScreen.clear();
    lblLucky->setText(ResultsText());
    lblLucky->move((width() - lblLucky->width()) / 2, lblLucky->y());
    lblMainTitle->hide();
    lblSubTitle->hide();
    lblCurrentPrize->hide();
    tmrLucky->start();
    NReturnBack->setEnabled(true);
    sound->PlayResultsMusic();
}

QString TFrmMain::ResultsText() const
{
    QVector<PrizeWinners> board = resultsBoard;
    QVector<VoidedLine> voided = resultsVoided;
    if (maskTitles) {
        for (PrizeWinners &prize : board)
            prize.Winners = MaskTitles(prize.Winners);
        for (VoidedLine &line : voided)
            line.Title = MaskTitle(line.Title);
    }
    return ResultsBoardText(lblMainTitle->text(), board) + VoidedBoardText(voided)
        + RecordHeadBoardText(DrawRecord::Head());
}

void TFrmMain::tmrLuckyTimer()
{
    int top = lblLucky->y() - 1;
    if (top < -lblLucky->height())
        top = height();
    lblLucky->move(lblLucky->x(), top);
}

void TFrmMain::ShowPrompt()
{
    namesOnScreen.clear();
    UseSettingsFontForLucky();
    lblLucky->setText(kPrompt);
    lblLucky->move((width() - lblLucky->width()) / 2, (height() - lblLucky->height()) / 2);
}

void TFrmMain::NReturnBackClick()
{
    state = DrawState::Rolling;
    sound->Stop();
    tmrLucky->stop();
    tmrPreview->stop();
    NReturnBack->setEnabled(false);
    // The next Space stops a round that showed nothing: it records nothing and plans again.
    Picks.clear();
    ShowPrompt();
    lblMainTitle->show();
    lblSubTitle->show();
    lblCurrentPrize->show();
}

void TFrmMain::NPrizeAgainClick()
{
    if (!Dialogs::AskConfirm(QStringLiteral("执行此操作将清除所有中奖记录，且不能恢复！是否继续执行？")))
        return;
    tmrLucky->stop();
    tmrPreview->stop();
    Picks.clear();
    lastStopped.clear();
    exhaustedPrizes.clear();
    NVoidWinner->setEnabled(false);
    ShowPrompt();
    if (ClearAllWinners())
        Dialogs::ShowDone(QStringLiteral("已经清空全部中奖记录，请重新抽奖！"));
    PrepareNextDraw();
    lblCurrentPrize->show();
}

void TFrmMain::NVoidWinnerClick()
{
    if (lastStopped.isEmpty())
        return;
    QStringList titles;
    for (const DrawRecord::StoppedTitle &winner : std::as_const(lastStopped))
        titles << winner.title;
    QList<int> chosen;
    if (!Dialogs::ChooseItems(QStringLiteral("作废中奖者"),
            QStringLiteral("请勾选未到场的中奖者（") + lastStoppedPrize
                + QStringLiteral("）。作废后此人失去该奖项，不再参加以后的抽奖，空出的名额将重新抽取。"),
            titles, &chosen)
        || chosen.isEmpty())
        return;
    QStringList ids;
    for (const int index : std::as_const(chosen))
        ids << lastStopped.value(index).nameIds;
    VoidWinners(ids); // the screen follows through WinnersVoided
}

void TFrmMain::VoidStoppedWinner(int index)
{
    if (index < 0 || index >= lastStopped.size())
        return;
    runTransition([this, index] {
        const DrawRecord::StoppedTitle winner = lastStopped.at(index);
        if (!Dialogs::AskConfirm(QStringLiteral("确定作废“") + winner.title + QStringLiteral("”的中奖资格（")
                + lastStoppedPrize
                + QStringLiteral("）吗？作废后此人失去该奖项，不再参加以后的抽奖，空出的名额将重新抽取。")))
            return;
        VoidWinners(winner.nameIds); // the screen follows through WinnersVoided
    });
}

void TFrmMain::WinnersVoided(const QStringList &nameIds)
{
    // Whoever of the last round lost the prize leaves the list of those who may be voided here.
    const QSet<QString> voided(nameIds.cbegin(), nameIds.cend());
    bool onScreen = false;
    for (int i = int(lastStopped.size()) - 1; i >= 0; --i) {
        QStringList &ids = lastStopped[i].nameIds;
        const int before = int(ids.size());
        ids.erase(
            std::remove_if(ids.begin(), ids.end(), [&](const QString &id) { return voided.contains(id); }), ids.end());
        if (int(ids.size()) != before && ids.isEmpty()) {
            lastStopped.removeAt(i);
            onScreen = true;
        }
    }
    NVoidWinner->setEnabled(!lastStopped.isEmpty());
    // Told at the end, whichever way this goes (a void from the participant list included).
    struct Told
    {
        TFrmMain *window;
        ~Told() { emit window->drawChanged(); }
    } told{this};
    // While names roll, or before the first planning, the next planning counts the freed places.
    if (state == DrawState::Rolling || state == DrawState::Idle)
        return;

    if (state == DrawState::ShowingResults) {
        // The board was up after the last round: back to the draw screen for the places to fill.
        sound->Stop();
        tmrLucky->stop();
        NReturnBack->setEnabled(false);
        ShowPrompt();
    } else if (onScreen) {
        // The voided leave the screen at once: the hall must not go on seeing them as winners.
        QStringList remaining;
        for (const DrawRecord::StoppedTitle &winner : std::as_const(lastStopped))
            remaining << winner.title;
        ShowStoppedNames(remaining);
    }
    Picks.clear();
    PrepareNextDraw();
}
