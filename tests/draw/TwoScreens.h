#pragma once
#include <QByteArray>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QTemporaryDir>
#include <qpa/qplatformnativeinterface.h>

// A laptop (primary) and a projector to its right, as Qt's offscreen platform's screens.
inline const QRect kLaptop(0, 0, 1366, 768);
inline const QRect kProjector(1366, 0, 1920, 1080);

inline const QByteArray kTwoScreensJson(R"({"screens": [
    {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "primary": true},
    {"name": "projector", "x": 1366, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96}]})");
inline const QByteArray kLaptopOnlyJson(R"({"screens": [
    {"name": "laptop", "x": 0, "y": 0, "width": 1366, "height": 768, "logicalDpi": 96, "primary": true}]})");

// Chooses the offscreen platform with those two screens; call before the application exists.
// The configuration file lives in `folder`, which must outlive the application.
inline bool useTwoOffscreenScreens(const QTemporaryDir &folder)
{
    const QString path = folder.filePath(QStringLiteral("screens.json"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(kTwoScreensJson);
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + path.toUtf8());
    return true;
}

// Plugs screens in or out of the running offscreen platform: it takes a new configuration
// (screens as in kTwoScreensJson) and tells the application of screens added and removed.
inline bool setOffscreenScreens(const QByteArray &json)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    if (!native)
        return false;
    void *function = native->nativeResourceForIntegration("setConfiguration");
    if (!function)
        return false;
    using SetConfiguration = void (*)(const QJsonObject &, QPlatformNativeInterface *);
    reinterpret_cast<SetConfiguration>(function)(QJsonDocument::fromJson(json).object(), native);
    return true;
}
