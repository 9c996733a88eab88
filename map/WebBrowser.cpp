#include "map/WebBrowser.h"

#include "base/Exception.h"
#include "map/BrowserEngine.h"

#include <QUrl>

// The engine is started before the web view's own constructor runs: a view made before it
// would find no shared OpenGL context.
TWebBrowser::TWebBrowser(QWidget *parent) : QWebEngineView((BrowserEngine::Start(), parent)) {}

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
