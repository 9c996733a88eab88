#include "map/WebBrowser.h"

#include "data/Exception.h"

#include <QCoreApplication>
#include <QUrl>

#include <unistd.h>

TWebBrowser::TWebBrowser(QWidget *parent) : QWebEngineView(parent) {}

void TWebBrowser::Navigate(const QString &address)
{
    // Strict parsing takes the encoded text as it is: Qt neither decodes nor encodes it again.
    const QUrl url = QUrl::fromEncoded(EncodeAddress(address), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        throw Exception(QStringLiteral("Cannot navigate to '%1': %2")
                            .arg(address, url.isValid() ? QStringLiteral("not an absolute address") : url.errorString()));
    load(url);
}

QByteArray TWebBrowser::EncodeAddress(const QString &address)
{
    static const QByteArray kNeverInAddress = QByteArrayLiteral("\"<>\\^`{|}");
    static const char kHex[] = "0123456789ABCDEF";
    QByteArray encoded;
    for (const char c : address.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 32 || byte >= 127 || kNeverInAddress.contains(c)) {
            encoded += '%';
            encoded += kHex[byte >> 4];
            encoded += kHex[byte & 15];
        } else {
            encoded += c;
        }
    }
    return encoded;
}

void TWebBrowser::PrepareProcess()
{
    // The web view shares its OpenGL context with the rest of the program.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    TurnOffSandboxForRoot();
}

void TWebBrowser::TurnOffSandboxForRoot()
{
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}
