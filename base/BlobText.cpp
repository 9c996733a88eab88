#include "base/BlobText.h"

#include <QByteArray>

QString BlobText(std::string_view bytes)
{
    const QByteArray hex = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size())).toHex().toUpper();
    return QLatin1String("X'") + QLatin1String(hex) + QLatin1Char('\'');
}
