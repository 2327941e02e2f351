/*
 * Decides from the raw command line and environment whether a display can be reached, and builds
 * the texts for a failed start or an unwritable database. It also reports start problems and
 * installs Qt's Chinese translations.
 */
#include "ui/StartupChecks.h"

#include "ui/Dialogs.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QtGlobal>
#include <cstdio>
#include <cstring>

bool windowSystemReachable(int argc, char **argv)
{
    // argv[0] is skipped. The 10 compared characters are exactly "-platform=", so any value after
    // the sign counts.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strncmp(argv[i], "-platform=", 10) == 0)
            return true;
    }
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    // Other systems need no display variable, so the check always passes there.
    return true;
#endif
}

QString noDisplayMessage()
{
    return QStringLiteral(
        "澄岚抽奖软件无法启动：找不到图形显示。请在桌面环境中运行本程序（需要设置 DISPLAY 或 WAYLAND_DISPLAY）。\n"
        "The program cannot start: no display was found. Run it in a desktop session (DISPLAY or "
        "WAYLAND_DISPLAY must be set).\n"
        "For tests without a display, choose the offscreen platform: QT_QPA_PLATFORM=offscreen.\n");
}

QString readOnlyDatabaseMessage(const QString &path, const QString &reason)
{
    return QStringLiteral(
        "数据库文件无法写入：%1\n原因：%2\n\n抽奖界面可以打开，但中奖结果、名单和奖项的修改都无法保存。"
        "请把程序放到可写的文件夹中，或取消数据文件夹的只读属性后重新启动。")
        .arg(path, reason);
}

void reportStartupProblem(const QString &message)
{
    // The message is printed in the local 8-bit encoding and flushed first, so it is on standard
    // error before any box is shown.
    std::fputs((message + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    const QString platform = QGuiApplication::platformName();
    if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal"))
        Dialogs::ShowError(message);
}

bool installQtChineseTranslations(QCoreApplication &app)
{
    // The interface is Chinese whatever the desktop's language, so Qt's own texts are too.
    auto *translator = new QTranslator(&app);
    if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}
