/*
 * Writes a grid's columns as a JSON layout and reads one back with strict checks. ColumnObject
 * writes each column's field name, its Visible flag and only the settings the column reports as
 * stored, with the title's settings nested under "Title". ReadColumnLayout parses the text, checks
 * the format, version and column count, then appends one column per entry through ReadColumn. Any
 * unknown key, wrong type or out-of-range value raises EReadError through Invalid. The file
 * functions add an atomic write, a size-capped read of regular files only, and messages that name
 * the absolute path.
 */
#include "grid/columns/ColumnLayout.h"

#include "base/AtomicFileWriter.h"
#include "base/Exception.h"
#include "base/RegularFile.h"
#include "grid/columns/DBGridColumns.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <initializer_list>
#include <limits>
#include <utility>

namespace {

// On read, the format name and version must match these exactly, so changing either makes files
// already written unreadable.
const QString kFormat = QStringLiteral("Lokara column layout");
constexpr int kVersion = 1;
// A layout is a few kilobytes; a file far beyond that is not one.
constexpr qint64 kMaxLayoutFileSize = 16 * 1024 * 1024;

// Pairs of enum value and the name written to the file; writing and reading use the same tables,
// so names round-trip.
template <typename T>
using TNames = std::initializer_list<std::pair<T, const char *>>;

const TNames<TAlignment> kAlignments = {{TAlignment::taLeftJustify, "taLeftJustify"},
                                        {TAlignment::taRightJustify, "taRightJustify"},
                                        {TAlignment::taCenter, "taCenter"}};
const TNames<TColumnButtonStyle> kButtonStyles = {{TColumnButtonStyle::cbsAuto, "cbsAuto"},
                                                  {TColumnButtonStyle::cbsEllipsis, "cbsEllipsis"},
                                                  {TColumnButtonStyle::cbsNone, "cbsNone"}};
const TNames<TFontStyle> kFontStyles = {
    {fsBold, "fsBold"}, {fsItalic, "fsItalic"}, {fsUnderline, "fsUnderline"}, {fsStrikeOut, "fsStrikeOut"}};

// An unlisted value gives an empty string, which ToName rejects on read.
template <typename T>
QString NameOf(const TNames<T> &names, T value)
{
    for (const auto &[known, name] : names) {
        if (known == value)
            return QLatin1String(name);
    }
    return QString();
}

// All four keys are always written because ToFont requires all four. Style lists flag names in
// kFontStyles order, so bold italic gives ["fsBold","fsItalic"].
QJsonObject FontObject(const TColumnFont &font)
{
    QJsonArray style;
    for (const auto &[flag, name] : kFontStyles) {
        if (font.Style.testFlag(flag))
            style.append(QLatin1String(name));
    }
    return {{QStringLiteral("Name"), font.Name},
            {QStringLiteral("Height"), font.Height},
            {QStringLiteral("Color"), font.Color},
            {QStringLiteral("Style"), style}};
}

QJsonObject ColumnObject(const TColumn &column)
{
    QJsonObject object;
    // The key is written only for a column with a field; on read, the field name is set only when
    // the key is present.
    if (!column.FieldName().isEmpty())
        object.insert(QStringLiteral("FieldName"), column.FieldName());
    // Visible is always written. Expanded and DropDownRows are written only when they differ from
    // true and 7.
    object.insert(QStringLiteral("Visible"), column.Visible());
    if (!column.Expanded())
        object.insert(QStringLiteral("Expanded"), false);
    if (column.DropDownRows() != 7)
        object.insert(QStringLiteral("DropDownRows"), column.DropDownRows());
    if (column.ButtonStyle() != TColumnButtonStyle::cbsAuto)
        object.insert(QStringLiteral("ButtonStyle"), NameOf(kButtonStyles, column.ButtonStyle()));
    // The Is...Stored checks skip settings that were never set or equal their default, so those
    // keep following defaults that may later change.
    if (column.IsWidthStored())
        object.insert(QStringLiteral("Width"), column.Width());
    if (column.IsColorStored())
        object.insert(QStringLiteral("Color"), column.Color());
    if (column.IsAlignmentStored())
        object.insert(QStringLiteral("Alignment"), NameOf(kAlignments, column.Alignment()));
    if (column.IsReadOnlyStored())
        object.insert(QStringLiteral("ReadOnly"), column.ReadOnly());
    // A font, once assigned, is written whole even when it equals the grid's font; otherwise it
    // would follow the grid's font after loading.
    if (column.IsFontAssigned())
        object.insert(QStringLiteral("Font"), FontObject(column.Font()));
    if (!column.PickList().isEmpty())
        object.insert(QStringLiteral("PickList"), QJsonArray::fromStringList(column.PickList()));

    const TColumnTitle &title = *column.Title();
    QJsonObject titleObject;
    if (title.IsCaptionStored())
        titleObject.insert(QStringLiteral("Caption"), title.Caption());
    if (title.IsAlignmentStored())
        titleObject.insert(QStringLiteral("Alignment"), NameOf(kAlignments, title.Alignment()));
    if (title.IsColorStored())
        titleObject.insert(QStringLiteral("Color"), title.Color());
    if (title.IsFontAssigned())
        titleObject.insert(QStringLiteral("Font"), FontObject(title.Font()));
    // An empty title object is left out entirely.
    if (!titleObject.isEmpty())
        object.insert(QStringLiteral("Title"), titleObject);
    return object;
}

// Every validation failure raises the same message; ReadColumnLayoutFile replaces it with one
// naming the file.
[[noreturn]] void Invalid()
{
    throw EReadError(QStringLiteral("Invalid stream format"));
}

// Every key of the object is one of the known ones, and the required ones are there.
void CheckKeys(const QJsonObject &object, std::initializer_list<const char *> known,
               std::initializer_list<const char *> required = {})
{
    // Unknown keys are rejected, not ignored, so a file with one misspelt setting fails as a
    // whole.
    for (auto key = object.begin(); key != object.end(); ++key) {
        bool found = false;
        for (const char *name : known)
            found = found || key.key() == QLatin1String(name);
        if (!found)
            Invalid();
    }
    for (const char *name : required) {
        if (!object.contains(QLatin1String(name)))
            Invalid();
    }
}

bool ToBool(const QJsonValue &value)
{
    if (!value.isBool())
        Invalid();
    return value.toBool();
}

QString ToString(const QJsonValue &value)
{
    if (!value.isString())
        Invalid();
    return value.toString();
}

qint64 ToInteger(const QJsonValue &value, qint64 minimum, qint64 maximum)
{
    // JSON numbers arrive as doubles. A value passes only when it is finite, whole and in range;
    // for a width, 12.5, 1e300 and -1 all fail.
    if (!value.isDouble())
        Invalid();
    const double number = value.toDouble();
    if (!std::isfinite(number) || number != std::trunc(number) || number < double(minimum) || number > double(maximum))
        Invalid();
    return qint64(number);
}

TColor ToColor(const QJsonValue &value)
{
    // The bounds are those of TColor itself, so the cast back cannot wrap.
    return TColor(ToInteger(value, std::numeric_limits<TColor>::min(), std::numeric_limits<TColor>::max()));
}

template <typename T>
T ToName(const QJsonValue &value, const TNames<T> &names)
{
    const QString text = ToString(value);
    for (const auto &[known, name] : names) {
        if (text == QLatin1String(name))
            return known;
    }
    // No listed name matched, for example "taRight"; Invalid does not return.
    Invalid();
}

TColumnFont ToFont(const QJsonValue &value)
{
    if (!value.isObject())
        Invalid();
    const QJsonObject object = value.toObject();
    // A font must carry all four keys, unlike a column or title, matching FontObject, which writes
    // them all.
    CheckKeys(object, {"Name", "Height", "Color", "Style"}, {"Name", "Height", "Color", "Style"});
    TColumnFont font;
    font.Name = ToString(object.value(QLatin1String("Name")));
    // Heights outside 1 to 1000 are rejected here, whereas SetFont would clamp them.
    font.Height = int(ToInteger(object.value(QLatin1String("Height")), kMinFontHeight, kMaxFontHeight));
    font.Color = ToColor(object.value(QLatin1String("Color")));
    const QJsonValue style = object.value(QLatin1String("Style"));
    if (!style.isArray())
        Invalid();
    // An empty array gives no style; a repeated flag name just sets the same bit again.
    for (const QJsonValue &flag : style.toArray())
        font.Style |= ToName(flag, kFontStyles);
    return font;
}

void ReadTitle(const QJsonValue &value, TColumnTitle &title)
{
    if (!value.isObject())
        Invalid();
    const QJsonObject object = value.toObject();
    CheckKeys(object, {"Caption", "Alignment", "Color", "Font"});
    // Only keys that are present are set, so missing settings stay unset and keep following their
    // defaults.
    if (object.contains(QLatin1String("Caption")))
        title.SetCaption(ToString(object.value(QLatin1String("Caption"))));
    if (object.contains(QLatin1String("Alignment")))
        title.SetAlignment(ToName(object.value(QLatin1String("Alignment")), kAlignments));
    if (object.contains(QLatin1String("Color")))
        title.SetColor(ToColor(object.value(QLatin1String("Color"))));
    if (object.contains(QLatin1String("Font")))
        title.SetFont(ToFont(object.value(QLatin1String("Font"))));
}

void ReadColumn(const QJsonValue &value, TColumn &column)
{
    if (!value.isObject())
        Invalid();
    const QJsonObject object = value.toObject();
    CheckKeys(object, {"FieldName", "Visible", "Expanded", "DropDownRows", "ButtonStyle", "Width", "Color", "Alignment",
                       "ReadOnly", "Font", "PickList", "Title"});
    const auto has = [&object](const char *key) { return object.contains(QLatin1String(key)); };
    const auto at = [&object](const char *key) { return object.value(QLatin1String(key)); };
    if (has("FieldName"))
        column.SetFieldName(ToString(at("FieldName")));
    if (has("Visible"))
        column.SetVisible(ToBool(at("Visible")));
    if (has("Expanded"))
        column.SetExpanded(ToBool(at("Expanded")));
    // DropDownRows and Width must lie between 0 and their maxima.
    if (has("DropDownRows"))
        column.SetDropDownRows(int(ToInteger(at("DropDownRows"), 0, kMaxDropDownRows)));
    if (has("ButtonStyle"))
        column.SetButtonStyle(ToName(at("ButtonStyle"), kButtonStyles));
    if (has("Width"))
        column.SetWidth(int(ToInteger(at("Width"), 0, kMaxColumnWidth)));
    if (has("Color"))
        column.SetColor(ToColor(at("Color")));
    if (has("Alignment"))
        column.SetAlignment(ToName(at("Alignment"), kAlignments));
    if (has("ReadOnly"))
        column.SetReadOnly(ToBool(at("ReadOnly")));
    if (has("Font"))
        column.SetFont(ToFont(at("Font")));
    // Every entry must be a string; an empty array sets an empty pick list.
    if (has("PickList")) {
        if (!at("PickList").isArray())
            Invalid();
        QStringList pickList;
        for (const QJsonValue &entry : at("PickList").toArray())
            pickList << ToString(entry);
        column.SetPickList(pickList);
    }
    // The title is read into the column's own title after the column's settings.
    if (has("Title"))
        ReadTitle(at("Title"), *column.Title());
}

QString FullPath(const QString &fileName)
{
    // Used only in error messages, so the user sees the path resolved against the current
    // directory.
    return QFileInfo(fileName).absoluteFilePath();
}

} // namespace

QByteArray WriteColumnLayout(const TDBGridColumns &columns)
{
    QJsonArray array;
    for (int i = 0; i < columns.Count(); ++i)
        array.append(ColumnObject(*columns.Items(i)));
    const QJsonObject layout{
        {QStringLiteral("Format"), kFormat}, {QStringLiteral("Version"), kVersion}, {QStringLiteral("Columns"), array}};
    return QJsonDocument(layout).toJson(QJsonDocument::Indented);
}

void ReadColumnLayout(const QByteArray &layout, TDBGridColumns &columns)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(layout, &error);
    // A parse error, or a top-level array or scalar, is rejected.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        Invalid();
    const QJsonObject object = document.object();
    CheckKeys(object, {"Format", "Version", "Columns"}, {"Format", "Version", "Columns"});
    // The version's allowed range is kVersion to kVersion, so any other version, such as 2, fails
    // inside ToInteger.
    if (ToString(object.value(QLatin1String("Format"))) != kFormat ||
        ToInteger(object.value(QLatin1String("Version")), kVersion, kVersion) != kVersion)
        Invalid();
    const QJsonValue list = object.value(QLatin1String("Columns"));
    // The column count is checked before any column is added.
    if (!list.isArray() || list.toArray().size() > kMaxLayoutColumns)
        Invalid();
    // A throw partway leaves the columns read so far in the collection, which is why
    // LoadColumnLayoutFile reads into a separate collection first.
    const TColumnsUpdate update(columns);
    for (const QJsonValue &column : list.toArray())
        ReadColumn(column, *columns.Add());
}

bool ColumnLayoutFileExists(const QString &fileName)
{
    const QFileInfo info(fileName);
    // An empty name counts as no file.
    return !fileName.isEmpty() && info.exists() && !info.isDir();
}

void WriteColumnLayoutFile(const TDBGridColumns &columns, const QString &fileName)
{
    const QByteArray layout = WriteColumnLayout(columns);
    // Only EWriteError is translated; it becomes EFCreateError with the absolute path and the
    // writer's message.
    try {
        TAtomicFileWriter file(fileName);
        file.Write(layout);
        file.Commit();
    } catch (const EWriteError &error) {
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FullPath(fileName), error.Message()));
    }
}

void ReadColumnLayoutFile(const QString &fileName, TDBGridColumns &columns)
{
    const auto cannotOpen = [&fileName](const QString &reason) {
        return EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FullPath(fileName), reason));
    };
    // Opening a FIFO waits for a writer and a device need never end: only a regular file is read.
    if (const QString reason = NotRegularFileReason(fileName); !reason.isEmpty())
        throw cannotOpen(reason);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw cannotOpen(file.errorString());
    // Reads one byte past the cap, so an oversized file is detected without reading it all. A file
    // of exactly 16 MiB passes; a longer one yields 16 MiB + 1 bytes and fails.
    const QByteArray layout = file.read(kMaxLayoutFileSize + 1);
    try {
        // Read errors and oversize are both treated as a bad format, so they get the message
        // naming the file.
        if (file.error() != QFileDevice::NoError || layout.size() > kMaxLayoutFileSize)
            Invalid();
        ReadColumnLayout(layout, columns);
    } catch (const EReadError &) {
        // Any EReadError from parsing is rethrown naming the file's absolute path, and the inner
        // detail is dropped.
        throw EReadError(QStringLiteral("Invalid stream format in file \"%1\"").arg(FullPath(fileName)));
    }
}

void LoadColumnLayoutFile(const QString &fileName, TDBGridColumns &columns)
{
    // With no file, the current columns are kept but lose what was set on them.
    if (!ColumnLayoutFileExists(fileName)) {
        columns.RestoreDefaults();
        return;
    }
    // A collection with no defaults and no data source. Reading it fully first means a throw
    // leaves the target columns untouched.
    TDBGridColumns read(nullptr);
    ReadColumnLayoutFile(fileName, read);
    // A layout whose Columns array is empty makes Assign rebuild the default columns from the data
    // set.
    columns.Assign(read);
}
