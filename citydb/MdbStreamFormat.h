#pragma once

#include <cstdint>

// The row stream that lokara-mdbread writes for the import, on file descriptor 3 (its
// standard output and error belong to libmdb's own messages). Integers are little-endian.
//
//   stream  := magic (Header Row* (End | Failure) | Failure)
//   Header  := 'H' u32 rows-in-table-definition  u8 n  n * u8 Jet column type
//   Row     := 'R' n * value
//   value   := 0 (NULL) | 1 u16 size bytes (the stored bytes) | 2 u16 size UTF-8 (text)
//            | 3 (text that does not decode)
//   End     := 'E' u32 rows written
//   Failure := 'F' u8 failure u16 detail (the requested column's index of NoColumn, the
//              code page of UnknownCodePage, else 0)
namespace MdbStream {

inline constexpr char kMagic[8] = {'L', 'K', 'M', 'D', 'B', 'R', '1', '\n'};
inline constexpr int kDescriptor = 3;
// More requested columns than this is a usage mistake of the reader.
inline constexpr int kMaxColumns = 64;

enum Record : std::uint8_t { HeaderRecord = 'H', RowRecord = 'R', EndRecord = 'E', FailureRecord = 'F' };

enum Value : std::uint8_t { NullValue = 0, BytesValue = 1, TextValue = 2, BadTextValue = 3 };

enum Failure : std::uint8_t {
    CannotOpen = 1,
    CatalogUnreadable,
    CatalogIncomplete,
    NoTable,
    TableTwice,
    TableUnreadable,
    NoColumn,
    DamagedRow,
    UnknownCodePage,
    FailureCount
};

// Jet column types the import knows by name.
enum JetType : std::uint8_t {
    JetBoolean = 0x01,
    JetByte = 0x02,
    JetInteger = 0x03,
    JetLongInteger = 0x04,
    JetCurrency = 0x05,
    JetSingle = 0x06,
    JetDouble = 0x07,
    JetDateTime = 0x08,
    JetBinary = 0x09,
    JetText = 0x0a,
    JetOle = 0x0b,
    JetMemo = 0x0c,
    JetGuid = 0x0f,
    JetDecimal = 0x10,
};

} // namespace MdbStream
