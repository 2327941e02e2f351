/*
 * Turns the program's arguments into a ParsedCommandLine before any application object exists.
 * parseCommandLine declares the program's options together with Qt's own options hidden from help,
 * so QApplication options pass through. Parse failures, stray arguments, --help and --version come
 * back as a finished result carrying text and an exit code; otherwise the options are filled in.
 * The help text is built from optionTexts, which has to be kept matching the declared options by
 * hand, and printCommandLineOutput sends the text to stdout on exit code 0 and to stderr
 * otherwise.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>

#include <cstdio>

#ifndef LUCKY_VERSION
#error "LUCKY_VERSION must be defined by the build"
#endif

namespace {
struct OptionText
{
    const char *shown; // as in the help, e.g. "--data <文件夹>"
    QString description;
};

// The options as the help lists them; the parser below declares the same ones.
QList<OptionText> optionTexts()
{
    return {
        {"-h, --help", QStringLiteral("显示本帮助后退出。")},
        {"-v, --version", QStringLiteral("显示版本号后退出。")},
        {"--data <文件夹>",
            QStringLiteral("使用这个数据文件夹（例如 U 盘上的一场活动）；文件夹不存在或是空的时，按模板新建。")},
        {"--sample", QStringLiteral("新建数据文件夹时放入示例活动（四个奖项、两百名参与者），而不是空的数据库。")},
        {"--verify-record", QStringLiteral("检查数据文件夹中的抽奖记录后退出，不打开窗口；全部相符时退出码为 0。")},
        {"--head <校验码>", QStringLiteral("与 --verify-record 一起用：记录还必须结束在这个“记录校验码”。")},
        {"--list-screens", QStringLiteral("列出各个屏幕，并标出抽奖界面会用的那一个，然后退出。")},
    };
}

QString helpText()
{
    QString text = QStringLiteral("用法：luckydraw [选项]\n"
                                  "澄岚抽奖软件：在活动现场的大屏幕上进行抽奖。\n\n选项：\n");
    for (const OptionText &option : optionTexts()) {
        const QString shown = QString::fromUtf8(option.shown);
        // Chinese characters take two columns on a terminal.
        qsizetype columns = 0;
        // Code points from U+2E80 up count as two columns: "--data <文件夹>" has 9 ASCII characters
        // and 3 Chinese ones, 15 columns, so 19 - 15 = 4 spaces follow; anything 18 or more
        // columns wide still gets one space.
        for (const QChar c : shown)
            columns += c.unicode() >= 0x2E80 ? 2 : 1;
        text += QStringLiteral("  ") + shown + QString(qMax<qsizetype>(1, 19 - columns), QLatin1Char(' '))
            + option.description + QLatin1Char('\n');
    }
    text += QStringLiteral("\n数据文件夹：给了 --data 时用它；否则用程序旁的 Data 文件夹（便携使用）；\n"
                           "否则用本用户的数据文件夹，首次启动时按安装的模板建立。\n");
    return text;
}

// Options QApplication reads itself; they must not count as unknown here.
void declareQtOptions(QCommandLineParser *parser)
{
    // Declaring these with a value lets "-platform xcb" take xcb as the option's value rather than
    // leaving it as a stray argument.
    const char *withValue[] = {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
        "qwindowicon", "qwindowtitle", "style", "stylesheet", "session", "display", "geometry", "name", "title"};
    const char *flags[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};
    for (const char *name : withValue) {
        QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser->addOption(option);
    }
    for (const char *name : flags) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser->addOption(option);
    }
}

// The unknown option as the user typed it ("-x", "--colour"), without any "=value".
QString typedOption(const QStringList &arguments, const QString &name)
{
    // Skips the program's name, cuts off any "=value" and strips leading dashes before comparing:
    // "--colour=red" gives bare "colour" and returns "--colour"; with no match it falls back to
    // "--" plus the name.
    for (const QString &argument : arguments.mid(1)) {
        QString bare = argument.section(QLatin1Char('='), 0, 0);
        const QString typed = bare;
        while (bare.startsWith(QLatin1Char('-')))
            bare.remove(0, 1);
        if (typed.startsWith(QLatin1Char('-')) && bare == name)
            return typed;
    }
    return QStringLiteral("--") + name;
}

ParsedCommandLine badCommandLine(const QString &message)
{
    ParsedCommandLine parsed;
    parsed.finished = true;
    // Exit code 2 marks a bad command line; printCommandLineOutput then writes to stderr.
    parsed.exitCode = 2;
    parsed.output = message + QStringLiteral("\n用 luckydraw --help 查看可用的选项。\n");
    return parsed;
}
} // namespace

ParsedCommandLine parseCommandLine(const QStringList &arguments)
{
    QCommandLineParser parser;
    // "-platform xcb" is Qt's form: one dash, a whole word.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Descriptions are left empty because the help text comes from optionTexts, not from the
    // parser.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption data(QStringLiteral("data"), QString(), QStringLiteral("folder"));
    const QCommandLineOption sample(QStringLiteral("sample"), QString());
    const QCommandLineOption verifyRecord(QStringLiteral("verify-record"), QString());
    const QCommandLineOption head(QStringLiteral("head"), QString(), QStringLiteral("hex"));
    const QCommandLineOption listScreens(QStringLiteral("list-screens"), QString());
    parser.addOptions({help, version, data, sample, verifyRecord, head, listScreens});
    declareQtOptions(&parser);

    // parse, unlike process, does not print or exit, so every failure becomes a message here.
    if (!parser.parse(arguments)) {
        const QStringList unknown = parser.unknownOptionNames();
        if (!unknown.isEmpty())
            return badCommandLine(QStringLiteral("未知的命令行选项：%1").arg(typedOption(arguments, unknown.first())));
        // The only other failure: an option that takes a value came without one.
        const QString said = parser.errorText();
        const qsizetype from = said.indexOf(QLatin1Char('\'')), to = said.lastIndexOf(QLatin1Char('\''));
        // Takes the text between the first and last single quote of Qt's message as the option's
        // name; with no such pair it falls back to --data.
        const QString option = from >= 0 && to > from ? said.mid(from + 1, to - from - 1) : QStringLiteral("--data");
        return badCommandLine(option == QLatin1String("--data")
                ? QStringLiteral("选项 --data 后面要写数据文件夹的位置。")
                : QStringLiteral("选项 %1 后面缺少它的值。").arg(option));
    }
    if (!parser.positionalArguments().isEmpty())
        return badCommandLine(QStringLiteral("多余的命令行参数：%1").arg(parser.positionalArguments().first()));

    ParsedCommandLine parsed;
    // Help is checked before version, so giving both prints only the help.
    if (parser.isSet(help)) {
        parsed.finished = true;
        parsed.output = helpText();
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.finished = true;
        parsed.output = QStringLiteral("luckydraw " LUCKY_VERSION "（澄岚抽奖软件）\n");
        return parsed;
    }
    if (parser.isSet(data)) {
        parsed.options.dataFolder = parser.value(data);
        // A value of only spaces, e.g. --data " ", is rejected like a missing one.
        if (parsed.options.dataFolder.trimmed().isEmpty())
            return badCommandLine(QStringLiteral("选项 --data 后面要写数据文件夹的位置。"));
    }
    parsed.options.sample = parser.isSet(sample);
    parsed.options.verifyRecord = parser.isSet(verifyRecord);
    parsed.options.listScreens = parser.isSet(listScreens);
    if (parser.isSet(head)) {
        // --verify-record has already been read above, so --head without it can be rejected here.
        if (!parsed.options.verifyRecord)
            return badCommandLine(QStringLiteral("选项 --head 只能和 --verify-record 一起使用。"));
        parsed.options.recordHead = parser.value(head);
    }
    return parsed;
}

QStringList argumentList(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void printCommandLineOutput(const ParsedCommandLine &parsed)
{
    // Exit code 0 (help, version) goes to stdout, anything else to stderr, and the stream is
    // flushed so the text appears before the program ends.
    std::fputs(parsed.output.toLocal8Bit().constData(), parsed.exitCode == 0 ? stdout : stderr);
    std::fflush(parsed.exitCode == 0 ? stdout : stderr);
}
