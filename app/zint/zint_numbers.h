#pragma once

// zint's own numbers that the barcode elements put into their requests. They are the
// numbers of the newer releases the elements were written for; zint_compat maps the
// ones 2.11 lacks.
namespace zint_numbers {

// Symbologies.
inline constexpr int Matrix25 = 2;  // 2 of 5 Standard (Matrix)
inline constexpr int Interleaved25 = 3;
inline constexpr int Code39 = 8;
inline constexpr int Ean8 = 10;       // not in 2.11
inline constexpr int Eanx = 13;       // 2.11's EAN, check digit computed
inline constexpr int EanxCheck = 14;  // 2.11's EAN, check digit given
inline constexpr int Ean13 = 15;      // not in 2.11
inline constexpr int Gs1_128 = 16;
inline constexpr int Codabar = 18;
inline constexpr int Code128 = 20;
inline constexpr int Code93 = 25;
inline constexpr int UpcA = 34;
inline constexpr int UpcE = 37;
inline constexpr int Pdf417 = 55;
inline constexpr int Pdf417Compact = 56;
inline constexpr int QrCode = 58;
inline constexpr int Code128B = 60;
inline constexpr int Isbn = 69;
inline constexpr int DataMatrix = 71;
inline constexpr int Itf14 = 89;
inline constexpr int Hibc128 = 98;
inline constexpr int HibcDataMatrix = 102;
inline constexpr int HibcQr = 104;
inline constexpr int HibcPdf417 = 106;
inline constexpr int HanXin = 116;

// Input modes (flags over the data mode).
inline constexpr int DataMode = 0;
inline constexpr int UnicodeMode = 1;  // UTF-8 data, converted to the symbol's character set
inline constexpr int Gs1Mode = 2;
inline constexpr int Gs1ParensMode = 16;
inline constexpr int HeightPerRowMode = 64;
inline constexpr int ExtraEscapeMode = 256;  // not in 2.11: reads the Code 128 set escapes "\^A/B/C"

// Output options.
inline constexpr int Bind = 2;
inline constexpr int Box = 4;
inline constexpr int NoQuietZones = 4096;
inline constexpr int EanUpcGuardWhitespace = 16384;  // not in 2.11

// Option 3 of Data Matrix: automatic size among the square sizes, or with DMRE sizes.
inline constexpr int DmSquare = 100;
inline constexpr int DmDmre = 101;

// Option 3 of QR Code and Han Xin forcing mask m (0..7, Han Xin 0..3).
constexpr int forcedMask(int mask) {
  return (mask + 1) << 8;
}

}  // namespace zint_numbers
