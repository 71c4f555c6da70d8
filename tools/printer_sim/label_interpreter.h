#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

namespace printer_sim {

// A text the printer drew in one of its resident fonts: where (dots), turned by a
// rotation code (0..3 quarter turns), the font ("7" or "8"), the character cell and
// the data with its clock fields filled in.
struct PrintedText {
  int x = 0;
  int y = 0;
  int rotation = 0;
  QString font;
  int width = 0;
  int height = 0;
  QString data;
};

// One operation of the printer's RFID encoder on the tag of a label, as an RFID line
// asked for it: "RZ<op>,<mode>,"pwd"" (op 0 unlock, 1 lock, 4 write the kill
// password; mode five "0"/"1" characters) or "RF<op>,<format>,<start>,<count>,<bank>,
// "data"" (format 0 hex, 1 ASCII, 2 other; bank 1 EPC, 3 USER).
struct RfidTagOperation {
  QString command;  // "RZ" or "RF"
  int operation = 0;
  QString mode;      // RZ
  QString password;  // RZ
  int format = -1;   // RF
  int startBlock = 0;
  int byteCount = 0;
  int bank = 0;
  QString data;
};

// A 2D code the printer drew itself from a "b" line: where (dots), the type ("QR" or
// "DX"), the parameter text, the data, the symbol's size in modules and the dots per
// module.
struct PrintedCode2D {
  int x = 0;
  int y = 0;
  QString type;
  QString parameters;
  QString data;
  int rows = 0;
  int columns = 0;
  int moduleDots = 0;
};

// A linear barcode the printer drew itself from a "B" line: where (dots), turned by a
// rotation code (0..3 quarter turns), the type ("1", "1A", "1B", "1C" Code 128 of
// that code set, "3" Code 39), the narrow and wide bar widths and the bar height in
// dots, and the data.
struct PrintedBarcode1D {
  int x = 0;
  int y = 0;
  int rotation = 0;
  QString type;
  int narrow = 0;
  int wide = 0;
  int height = 0;
  QString data;
  // The bars' extent on the page before turning: the symbol's width in dots.
  int symbolWidth = 0;
};

// One label as the printer would print it: a 1-bit page of the media width by the
// label length in dots (colour index 1, black, is a printed dot) and the settings in
// force when it printed.
struct PrintedLabel {
  QImage page;
  int copies = 0;
  int speed = -1;
  double darkness = -1;
  bool reverse = false;  // ZT
  int mediaType = 2;     // 0 gaps, 1 continuous, 2 no Q line
  QStringList errors;    // what went wrong on the way to this label
  std::vector<PrintedText> texts;
  std::vector<RfidTagOperation> tagOperations;  // in line order, since the last "N"
  std::vector<PrintedCode2D> codes2d;
  std::vector<PrintedBarcode1D> codes1d;
};

struct InterpretedJob {
  std::vector<PrintedLabel> labels;
  // Every error, in order; those after the last print line too.
  QStringList errors;
};

// Reads printer-language bytes as the printer does: lines ending in CR LF; "N"
// clears the page, the header lines set it up, "X" draws a box, "GK"/"GM"/"GG"
// delete, store and print a named PNG or PCX graphic (colour ones reduced by the
// grey rule), "W1,n" prints the page n times. Unknown commands, a graphic whose
// bytes do not match its size or cannot be decoded, a GG of an unknown name and a
// print line before any "N" are errors. "TD..."/"TT..." define the clock's date and
// time formats; "T x,y,rot,font,w,h,N,data" draws a text (a stand-in outline of its
// cells on the page) whose data is quoted literals and TD/TT fields with "+n" days or
// minutes, read from core::clock() as the printer's clock (UTC).
// "b x,y,QR,0,version,o0,r<dots>,m2,g<level>,s<mask>,"data"" and
// "b x,y,DX,0,0,o0,m<dots>,"data"" draw a QR Code (level 0..3 L..H, mask 0..7 or 8
// for the printer's choice) or a square Data Matrix, each module that many dots.
// "B x,y,rot,type,narrow,wide,h,N,"data"" draws a Code 128 (type 1, 1A, 1B, 1C: the
// code set's characters only; 1C even digits) or Code 39 (type 3) of bars h dots
// high, a Code 128 module or Code 39 narrow bar `narrow` dots wide and a Code 39 wide
// bar `wide` dots, with no interpretation line.
// "LO x,y,w,h" fills a bar of w x h dots with its top-left at (x, y); "LS x1,y1,t,x2,
// y2" draws a segment t dots thick (t at least 1) between the two points, flat at its
// ends. Their fields are integers of at most nine digits (positions may be negative);
// anything else is an error. Both are clipped to the page.
// RFID lines are taken only by a printer with an RFID encoder (else they are errors);
// an RF line's byte count must be the data's length in bytes (GBK for text, half the
// digits for hex data), and an RZ line's password 8 characters.
InterpretedJob interpretLabels(const QByteArray &bytes, bool rfidEncoder = true);

// The PCX reader of the interpreter (1-bit and 3-plane 8-bit files); a null image
// for anything else.
QImage decodePcx(const QByteArray &bytes);

// Writes each page as label-<n>.png into the folder; false when one cannot be written.
bool writeLabelPages(const std::vector<PrintedLabel> &labels, const QString &folder);

}  // namespace printer_sim
