#pragma once

#include <QByteArray>

#include <optional>

// The value of a number column from its stored bytes (little-endian): Byte, Integer,
// Long Integer, Single, Double and Currency. A Double is the stored double itself; a
// Single is the double nearest to the shortest decimal that reads back as that single, as
// Access shows it; Currency is the double nearest to its exact four-place decimal.
// Nothing for another type, or for bytes of the wrong size.
std::optional<double> JetNumber(int jetType, const QByteArray &stored);

// Whether a column of this type holds numbers that JetNumber reads.
bool IsJetNumberType(int jetType);

// The type's name as Access shows it ("Double", "Text", "Memo"), for messages.
QString JetTypeName(int jetType);
