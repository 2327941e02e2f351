/*
 * Gives the operator a window that follows the ceremony window's draw without appearing in the
 * hall. It listens to the session's drawChanged signal and rebuilds its state lines, the prize
 * progress table and the last stop's winners, each with a void button. Its buttons and Space go
 * back through the ceremony window's own key and menu methods, so both screens drive the draw the
 * same way. While shown, it paints a miniature of the ceremony window four times a second and
 * takes operator warnings; hiding it stops both.
 */
#include "draw/TfrmConsole.h"

#include "draw/TFrmMain.h"
#include "store/ActionError.h"
#include "store/Clock.h"
#include "store/PrizeProgress.h"
#include "ui/OperatorWarnings.h"
#include "ui/ScreenChoice.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

namespace {
// The prize table's columns.
constexpr int kPrizeColumnTitle = 0;
constexpr int kPrizeColumnAll = 1;
constexpr int kPrizeColumnDrawn = 2;
constexpr int kPrizeColumnLeft = 3;
constexpr int kPrizeColumnCount = 4;
// The last stop's winners: the title and its void button.
constexpr int kWinnerColumnTitle = 0;
constexpr int kWinnerColumnVoid = 1;
constexpr int kWinnerColumnCount = 2;

// A 16:9 box, the shape of a common projector; other shapes get black bars from renderMiniature.
const QSize kMiniatureSize(384, 216);
constexpr int kMiniatureIntervalMs = 250; // four frames a second are plenty to follow the hall

// Builds a read-only table with one column per header and no rows; the fill methods set the rows
// on every refresh.
QTableWidget *makeTable(QWidget *parent, const char *name, const QStringList &headers)
{
    auto *table = new QTableWidget(0, int(headers.size()), parent);
    table->setObjectName(QLatin1String(name));
    table->setHorizontalHeaderLabels(headers);
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setFocusPolicy(Qt::NoFocus); // Space belongs to the draw, not to a control
    return table;
}

// Right-aligns number cells so the counts line up by their last digit.
QTableWidgetItem *Cell(const QString &text, bool number)
{
    auto *cell = new QTableWidgetItem(text);
    if (number)
        cell->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return cell;
}
} // namespace

// Updates from the session only while shown, because showEvent refreshes everything anyway when
// the console opens again.
TfrmConsole::TfrmConsole(TFrmMain *ceremonyWindow, QWidget *parent)
    : QWidget(parent)
    , ceremony(ceremonyWindow)
{
    setUpSetupWindow(this, QStringLiteral("frmConsole"), QStringLiteral("抽奖控制台"));
    // Keeps the console a separate top-level window even when it is given a parent.
    setWindowFlag(Qt::Window);
    // Its buttons and lists refuse focus, so the window itself must take it to receive Space.
    setFocusPolicy(Qt::StrongFocus);
    createControls();
    connect(ceremony->session(), &DrawSession::drawChanged, this, [this] {
        if (isVisible())
            Refresh();
    });
}

// The warning sink captures this window, so a console destroyed while shown must clear it; a
// hidden one already did in hideEvent.
TfrmConsole::~TfrmConsole()
{
    if (isVisible())
        OperatorWarnings::setSink(nullptr);
}

void TfrmConsole::createControls()
{
    auto label = [this](const char *name) {
        auto *text = new QLabel(this);
        text->setObjectName(QLatin1String(name));
        text->setTextFormat(Qt::PlainText); // titles are shown as typed
        return text;
    };
    auto button = [this](const char *name, const QString &caption) {
        auto *push = new QPushButton(caption, this);
        push->setObjectName(QLatin1String(name));
        push->setFocusPolicy(Qt::NoFocus);
        return push;
    };

    lblState = label("lblState");
    QFont bigger = lblState->font();
    bigger.setPixelSize(16);
    bigger.setBold(true);
    lblState->setFont(bigger);
    lblPrize = label("lblPrize");
    lblStop = label("lblStop");
    lblAnnouncement = label("lblAnnouncement");
    lblAnnouncement->setWordWrap(true);
    imgMiniature = label("imgMiniature");
    imgMiniature->setFixedSize(kMiniatureSize);
    imgMiniature->setStyleSheet(QStringLiteral("background: black;"));

    btnSpace = button("btnSpace", QStringLiteral("开始 / 停止（空格）"));
    btnFullScreen = button("btnFullScreen", QStringLiteral("全屏切换（Esc）"));
    btnShowResults = button("btnShowResults", QStringLiteral("显示中奖名单"));
    // Passes autoRepeat as false, so each click counts as one press.
    connect(btnSpace, &QPushButton::clicked, this, [this] { ceremony->pressDrawKey(Qt::Key_Space, false); });
    // Sends Escape through the ceremony window's key handling, the same path as pressing Esc
    // there.
    connect(btnFullScreen, &QPushButton::clicked, this, [this] { ceremony->FormKeyDown(Qt::Key_Escape); });
    connect(btnShowResults, &QPushButton::clicked, this, [this] { ceremony->showWinnersList(); });

    grdPrizes = makeTable(this, "grdPrizes",
        {QStringLiteral("奖项"), QStringLiteral("名额"), QStringLiteral("已抽"), QStringLiteral("剩余")});
    grdPrizes->horizontalHeader()->setSectionResizeMode(kPrizeColumnTitle, QHeaderView::Stretch);
    lblWinners = label("lblWinners");
    grdWinners = makeTable(this, "grdWinners", {QStringLiteral("中奖者"), QString()});
    grdWinners->horizontalHeader()->setSectionResizeMode(kWinnerColumnTitle, QHeaderView::Stretch);
    // The void buttons are cell widgets, which sizing to contents does not see.
    grdWinners->horizontalHeader()->setSectionResizeMode(kWinnerColumnVoid, QHeaderView::Fixed);
    grdWinners->setColumnWidth(kWinnerColumnVoid, 72);
    auto *warningsCaption = label("lblWarnings");
    warningsCaption->setText(QStringLiteral("提醒（不在放映屏幕上显示）"));
    lstWarnings = new QListWidget(this);
    lstWarnings->setObjectName(QStringLiteral("lstWarnings"));
    lstWarnings->setFocusPolicy(Qt::NoFocus);
    lstWarnings->setWordWrap(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSpace);
    buttons->addWidget(btnFullScreen);
    buttons->addWidget(btnShowResults);
    auto *left = new QVBoxLayout;
    left->addWidget(lblState);
    left->addWidget(lblPrize);
    left->addWidget(lblStop);
    left->addWidget(lblAnnouncement);
    left->addWidget(imgMiniature);
    left->addLayout(buttons);
    left->addWidget(warningsCaption);
    left->addWidget(lstWarnings, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(grdPrizes, 3);
    right->addWidget(lblWinners);
    right->addWidget(grdWinners, 2);
    auto *columns = new QHBoxLayout(this);
    columns->addLayout(left);
    columns->addLayout(right, 1);
    resize(860, 600);

    tmrMiniature = new QTimer(this);
    tmrMiniature->setObjectName(QStringLiteral("tmrMiniature"));
    tmrMiniature->setInterval(kMiniatureIntervalMs);
    connect(tmrMiniature, &QTimer::timeout, this, &TfrmConsole::tmrMiniatureTimer);
}

// Gives the line shown for each draw state; a value outside the enum gets an empty string.
QString TfrmConsole::stateText(DrawState state)
{
    switch (state) {
    case DrawState::Idle: return QStringLiteral("等待开始：按空格宣布第一个奖项");
    case DrawState::Ready: return QStringLiteral("已宣布本轮：按空格开始滚动");
    case DrawState::Rolling: return QStringLiteral("名单滚动中：按空格停止");
    case DrawState::AllDrawn: return QStringLiteral("全部奖项已抽完");
    case DrawState::ShowingResults: return QStringLiteral("正在显示中奖名单");
    }
    return QString();
}

// Shows the plan only while a round is announced or rolling. For example, Title "一等奖" and
// PrizeTitle "电脑" give "当前奖项：一等奖（电脑）", and an empty PrizeTitle drops the brackets. Round 2 of 3
// with 5 names gives "第 2 轮 / 共 3 轮，本轮 5 名". In any other state, or with TotalRounds 0, the lines
// show "—".
void TfrmConsole::Refresh()
{
    const DrawState state = ceremony->session()->drawState();
    const RoundPlan &plan = ceremony->session()->roundPlan();
    const bool planned = state == DrawState::Ready || state == DrawState::Rolling;
    lblState->setText(stateText(state));
    lblPrize->setText(QStringLiteral("当前奖项：")
        + (planned && !plan.Title.isEmpty() ? plan.Title
                    + (plan.PrizeTitle.isEmpty() ? QString()
                                                 : QStringLiteral("（") + plan.PrizeTitle + QStringLiteral("）"))
                                            : QStringLiteral("—")));
    lblStop->setText(planned && plan.TotalRounds > 0 ? QStringLiteral("第 %1 轮 / 共 %2 轮，本轮 %3 名")
                                                           .arg(plan.CurrentRound)
                                                           .arg(plan.TotalRounds)
                                                           .arg(plan.RoundCount)
                                                     : QStringLiteral("第 — 轮"));
    lblAnnouncement->setText(ceremony->announcement());
    // Asks the ceremony window, so the button follows the same rule as its menu item.
    btnShowResults->setEnabled(ceremony->canShowWinnersList());
    fillPrizeTable();
    fillWinnerTable();
}

// Reads the prize progress afresh on every refresh and replaces every cell, so the rows always
// match the stored counts.
void TfrmConsole::fillPrizeTable()
{
    QVector<PrizeProgress> prizes;
    try {
        prizes = readPrizeProgress();
    } catch (const ActionError &error) {
        // The counts stay as they were; the hall sees nothing of it.
        addWarning(error.message());
        return;
    }
    // Resizing to the read count drops rows of prizes that are gone.
    grdPrizes->setRowCount(int(prizes.size()));
    for (int row = 0; row < prizes.size(); ++row) {
        const PrizeProgress &prize = prizes.at(row);
        grdPrizes->setItem(row, kPrizeColumnTitle, Cell(prize.title, false));
        grdPrizes->setItem(row, kPrizeColumnAll, Cell(QString::number(prize.allNum), true));
        grdPrizes->setItem(row, kPrizeColumnDrawn, Cell(QString::number(prize.hadNum), true));
        grdPrizes->setItem(row, kPrizeColumnLeft, Cell(QString::number(prize.left()), true));
    }
    static_assert(kPrizeColumnCount == 4, "the table is made with four headers");
}

// Rebuilds the winners table from the session's last stopped winners on every refresh.
void TfrmConsole::fillWinnerTable()
{
    const QList<DrawRecord::StoppedTitle> &winners = ceremony->session()->lastStoppedWinners();
    lblWinners->setText(winners.isEmpty()
            ? QStringLiteral("上一次停止的中奖者：无")
            : QStringLiteral("上一次停止的中奖者（") + ceremony->session()->lastStoppedAward() + QStringLiteral("）"));
    // Clearing to zero rows first deletes the previous void buttons with their cells before new
    // ones are made.
    grdWinners->setRowCount(0); // the old void buttons go with their rows
    grdWinners->setRowCount(int(winners.size()));
    for (int row = 0; row < winners.size(); ++row) {
        grdWinners->setItem(row, kWinnerColumnTitle, Cell(winners.at(row).title, false));
        // Made without a parent; setCellWidget hands it to the table, which deletes it with its
        // row.
        auto *voidButton = new QPushButton(QStringLiteral("作废"));
        voidButton->setObjectName(QStringLiteral("btnVoid%1").arg(row));
        voidButton->setFocusPolicy(Qt::NoFocus);
        // The button keeps its row number, so a click voids the winner at that position in
        // lastStoppedWinners as it stood when the table was filled.
        connect(voidButton, &QPushButton::clicked, this, [this, row] { ceremony->session()->voidStoppedWinner(row); });
        grdWinners->setCellWidget(row, kWinnerColumnVoid, voidButton);
    }
    static_assert(kWinnerColumnCount == 2, "the table is made with two headers");
}

// Paints the window scaled to fit inside size, centred, with black around it. For 1920 x 1080 into
// 384 x 216 the scale is 0.2 with no offset. For 1280 x 1024 the scale is min(0.3, 0.2109) =
// 0.2109, the picture is 270 wide, and it starts 57 pixels from the left.
QImage TfrmConsole::renderMiniature(QWidget *window, const QSize &size)
{
    QImage frame(size, QImage::Format_RGB32);
    frame.fill(Qt::black);
    // A missing or empty window stays a black frame, which also keeps the scale from dividing by
    // zero.
    if (!window || window->width() <= 0 || window->height() <= 0)
        return frame;
    // Drawn straight at the small size: scaling a full-size grab down would cost several
    // times as much at 1920 x 1080.
    const double scale = std::min(double(size.width()) / window->width(), double(size.height()) / window->height());
    QPainter painter(&frame);
    painter.translate((size.width() - window->width() * scale) / 2, (size.height() - window->height() * scale) / 2);
    painter.scale(scale, scale);
    window->render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    return frame;
}

// Each tick repaints the whole ceremony window at the miniature's size.
void TfrmConsole::tmrMiniatureTimer()
{
    imgMiniature->setPixmap(QPixmap::fromImage(renderMiniature(ceremony, imgMiniature->size())));
}

// Turns carriage returns into line breaks and trims the text. It then puts the newest warning at
// the top with its time and selects it.
void TfrmConsole::addWarning(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    lstWarnings->insertItem(0, CurrentDateTime().toString(QStringLiteral("hh:mm:ss  ")) + line.trimmed());
    lstWarnings->setCurrentRow(0);
    QApplication::alert(this); // the task bar asks for the operator's eye, not the hall's
}

// Keys other than Space and its remote equivalents go to the default handling.
void TfrmConsole::keyPressEvent(QKeyEvent *event)
{
    // Space and a presenter's "next" drive the draw exactly as on the ceremony screen.
    if (TFrmMain::drawKeyOf(event->key()) == Qt::Key_Space) {
        // Passes the original key and its repeat flag, so the ceremony window can count a held
        // Space once.
        ceremony->pressDrawKey(event->key(), event->isAutoRepeat());
        return;
    }
    QWidget::keyPressEvent(event);
}

void TfrmConsole::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Centres only on the first show; later shows keep wherever the operator moved the window.
    if (!placed) {
        placed = true;
        centreOnOperatorScreen(this);
    }
    // While shown, warnings land in this list instead of elsewhere.
    OperatorWarnings::setSink([this](const QString &text) { addWarning(text); });
    Refresh();
    // Paints one frame at once, so the miniature is not blank until the first 250 ms tick.
    tmrMiniatureTimer();
    tmrMiniature->start();
}

// Both the timer and the sink are set again by showEvent, so hiding and showing the console can
// repeat any number of times.
void TfrmConsole::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Closed, the console costs the ceremony nothing and its warnings are message boxes again.
    tmrMiniature->stop();
    OperatorWarnings::setSink(nullptr);
}
