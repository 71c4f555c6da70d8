#pragma once

#include <QString>

namespace mobile_barcode_type_name {
// A symbology name as the phone compares it: upper case, without spaces or "-", and
// "CODEBAR" read as "CODABAR" ("Code-128" gives "CODE128").
QString normalizeMobileBarcodeType(const QString &type);
}  // namespace mobile_barcode_type_name
