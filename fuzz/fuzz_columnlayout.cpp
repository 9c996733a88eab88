// libFuzzer target for the column layout reader. Any bytes either read as a layout or raise
// EReadError. A layout that reads writes back to one that reads again to the same text.

#include "base/Exception.h"
#include "grid/columns/ColumnLayout.h"
#include "grid/columns/DBGridColumns.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TDBGridColumns read(nullptr);
    try {
        ReadColumnLayout(bytes, read);
    } catch (const EReadError &) {
        return 0;
    }
    const QByteArray written = WriteColumnLayout(read);
    TDBGridColumns again(nullptr);
    ReadColumnLayout(written, again);
    if (again.Count() != read.Count() || WriteColumnLayout(again) != written)
        std::abort();
    return 0;
}
