#pragma once
// The rollback record of an install run: what its undo needs, in a file under the
// program's own data folder, written and flushed before each change it covers and removed
// when the run ends. A run that finds one (holding the one-run-at-a-time lock, so no live
// run owns it) finishes the undo of the run that did not end. The file is outside input:
// framed by a name, a version, the payload's length and its CRC-32, and replaced whole
// (written beside and moved over), so that a damaged or cut-short record is refused whole.

#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/ostring.h"
#include "foundation/ostring_array.h"

// Numbers, texts and byte strings, each with its length, in little-endian order.
class RecordWriter {
 public:
  void Number(std::uint32_t value);
  void Text(const OString &text);
  void Texts(const OStringArray &texts);
  void Bytes(const std::string &bytes);
  const std::string &Data() const { return data_; }

 private:
  std::string data_;
};

// Reads what RecordWriter wrote; every read past the end fails and so do all after it.
class RecordReader {
 public:
  explicit RecordReader(std::string_view data) : data_(data) {}
  bool Number(std::uint32_t &value);
  bool Text(OString &text);
  bool Texts(OStringArray &texts);
  bool Bytes(std::string &bytes);
  bool Ok() const { return ok_; }
  bool AtEnd() const { return ok_ && at_ == data_.size(); }

 private:
  bool Take(std::size_t bytes, std::string_view &out);
  std::string_view data_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

namespace rollback_record {

// "<common application data>\Tavrine\Corvane\Rollback.dat" when a record is there in
// a folder of administrators alone; "" otherwise.
OString Path();
// The payload framed, written beside the record, flushed and moved over it (the folder
// made for administrators alone); false when it cannot be kept.
bool Write(const std::string &payload);

enum class ReadResult { kNone, kRead, kDamaged };
// The payload of the record there; kDamaged (with the reason) for a file that is not a
// whole record of this program.
ReadResult Read(std::string &payload, OString &reason);
// Makes the record's folder (for administrators alone) before the run changes anything:
// it stays, so that a run ended at any point leaves no folder of its own making behind.
void PrepareFolder();
// Removes the record (true when none is left).
bool Remove();
// A damaged record is kept for the user beside, as "Rollback.damaged"; its path.
OString SetAside();

}  // namespace rollback_record
