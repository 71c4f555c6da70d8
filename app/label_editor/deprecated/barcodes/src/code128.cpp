/*
 * Encodes Code 128 by choosing among sets A, B and C while walking the data from its last
 * character to its first. Code128Search gathers characters into a pending run, emits the run when
 * the set has to change, and reverses the collected values at the end. convert then turns those
 * values into modules and appends the check character and the stop. Verification runs the same
 * search, so it rejects the characters encoding would reject.
 */
#include "label_editor/deprecated/barcodes/src/code128.h"

#include "label_editor/deprecated/barcodes/src/barcode_exception.h"

#include <algorithm>
#include <array>
#include <optional>

namespace deprecated {

namespace {

// The symbol characters 0 to 105 of ISO/IEC 15417 as bar/space widths.
constexpr std::array<const char *, 106> kCode128Widths{
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
// The stop's first 11 modules; two bar modules follow them.
constexpr const char *kCode128StopWidths = "233111";

enum class Code128Set { a, b, c };

// Bits, so one mask can list several sets: a digit has all three (7), 'A' has A and B (3), 'a'
// only B (2) and a line feed only A (1).
constexpr int kCode128MaskA = 1, kCode128MaskB = 2, kCode128MaskC = 4;

// FNC1 to FNC4 in set A or B: only FNC4 differs between them.
std::optional<int> code128FunctionValue(char16_t c, Code128Set set) {
  switch (c) {
    case BarcodeCode128::fnc3:
      return 96;
    case BarcodeCode128::fnc2:
      return 97;
    case BarcodeCode128::fnc4:
      // These numbers depend on the current set: in set A, 101 is FNC4, while in B or C it
      // switches to A.
      return set == Code128Set::a ? 101 : 100;
    case BarcodeCode128::fnc1:
      return 102;
    default:
      return std::nullopt;
  }
}

std::optional<int> code128ValueA(char16_t c) {
  if (c >= 32 && c <= 95) {
    return c - 32;
  }
  if (c < 32) {
    // Control characters follow the 64 printable ones in set A: a line feed (10) becomes 74, while
    // 'A' (65) becomes 33 through the branch above.
    return c + 64;
  }
  return code128FunctionValue(c, Code128Set::a);
}

std::optional<int> code128ValueB(char16_t c) {
  if (c >= 32 && c <= 127) {
    return c - 32;
  }
  return code128FunctionValue(c, Code128Set::b);
}

bool code128IsDigit(char16_t c) {
  return c >= '0' && c <= '9';
}

int code128ClassMask(char16_t c) {
  return (code128ValueA(c) ? kCode128MaskA : 0) | (code128ValueB(c) ? kCode128MaskB : 0) |
         (code128IsDigit(c) || c == BarcodeCode128::fnc1 ? kCode128MaskC : 0);
}

// The search over the data from its end; the values are collected back to front.
class Code128Search {
 public:
  explicit Code128Search(const QString &data) : _data(data) {}

  std::vector<int> run() {
    for (qsizetype i = _data.size() - 1; i >= 0; --i) {
      const char16_t c = _data[i].unicode();
      const int mask = code128ClassMask(c);
      if (mask == 0) {
        throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to CODE 128 Barcode").arg(QChar(c)));
      }
      if (code128IsDigit(c)) {
        ++_digitCount;
      } else if (c == BarcodeCode128::fnc1) {
        ++_runLength;
        addFrom(i);
        _runLength = 0;
        _digitCount = 0;
        continue;
      } else {
        // Only streaks of four or more digits are moved to set C here. Two digits inside other
        // text would save one symbol by pairing but cost two for switching in and back.
        if (_digitCount >= 4) {
          // An odd streak leaves its last digit with the characters after it.
          if (_digitCount % 2 != 0) {
            --_digitCount;
          }
          // Whatever follows the even digits is emitted first, since output runs backwards. For
          // "A12345B" the tail "5B" goes out in set A, then 34 and 12 in set C. The finished list
          // is 103, 33, 99, 12, 34, 101, 21, 34.
          if (_runLength > _digitCount) {
            const int digits = _digitCount;
            // Needed when the tail is a lone digit, as in "A12345": its mask still allows C and
            // _digitCount is now even, so addFrom would try to pair it.
            _runMask &= kCode128MaskA | kCode128MaskB;
            _runLength -= digits;
            addFrom(i + digits + 1);
            _runLength = digits;
          }
          _runMask = kCode128MaskC;
          addFrom(i + 1);
          _runMask = 0;
          _runLength = 0;
        }
        _digitCount = 0;
      }
      merge(i, mask);
    }
    // Digits at the front of the data need only two to use set C, because the start character
    // selects the set and no switch into it is spent.
    if (_digitCount >= 2) {
      if (_digitCount % 2 != 0) {
        const int before = _runLength;
        _runLength -= _digitCount - 1;
        // The odd digit goes with the text after it: "123AB" emits "3AB" here and leaves "12" for
        // set C.
        addFrom(_digitCount - 1);
        _runLength = before;
        // Has to come after addFrom. For "123" the mask still allows C, and only the odd count
        // makes addFrom put the final '3' in set A.
        --_digitCount;
      } else if (_digitCount < _runLength) {
        const int before = _runLength;
        _runLength -= _digitCount;
        addFrom(_digitCount);
        _runLength = before;
      }
      _runMask = kCode128MaskC;
      _runLength = _digitCount;
    }
    if (_runLength > 0) {
      addFrom(0);
    }
    if (_nextSet) {
      // Pushed last so that the reversal puts the start character first. Empty data never sets
      // _nextSet and gets no start value.
      _out.push_back(*_nextSet == Code128Set::a ? 103 : *_nextSet == Code128Set::b ? 104 : 105);
    }
    std::reverse(_out.begin(), _out.end());
    return _out;
  }

 private:
  void merge(qsizetype i, int mask) {
    if (_runMask == 0) {
      _runMask = mask;
    } else if ((_runMask & mask) != 0) {
      // The mask keeps only the sets that can encode the whole pending run. When none would
      // remain, as for a line feed before 'a', the run is emitted and a new one starts.
      _runMask &= mask;
    } else {
      addFrom(i + 1);
      _runLength = 0;
      _runMask = mask;
    }
    ++_runLength;
  }

  // Emits the pending run that begins at start.
  void addFrom(qsizetype start) {
    Code128Set set;
    // Set C needs complete pairs, hence the parity test. When both A and B would do, A wins.
    if ((_runMask & kCode128MaskC) != 0 && _digitCount % 2 == 0) {
      set = Code128Set::c;
    } else if ((_runMask & kCode128MaskA) != 0) {
      set = Code128Set::a;
    } else if ((_runMask & kCode128MaskB) != 0) {
      set = Code128Set::b;
    } else {
      throw BarcodeException(QStringLiteral("Unable to encode \"%1\" to CODE 128 Barcode").arg(_data));
    }
    // Built back to front: the switch stands after this segment in reading order.
    if (_nextSet && *_nextSet != set) {
      _out.push_back(*_nextSet == Code128Set::a ? 101 : *_nextSet == Code128Set::b ? 100 : 99);
    }
    _nextSet = set;
    const qsizetype last = start + _runLength - 1;
    if (set == Code128Set::c) {
      for (qsizetype p = last; p >= start;) {
        const char16_t there = _data[p].unicode();
        if (there == BarcodeCode128::fnc1) {
          _out.push_back(102);
          p -= 1;
          continue;
        }
        // Steps back by pairs, so "1234" pushes 34 and then 12, which the reversal puts in reading
        // order. FNC1 stands alone and moves back by one.
        const char16_t before = p > 0 ? _data[p - 1].unicode() : u'0';
        _out.push_back((before - '0') * 10 + (there - '0'));
        p -= 2;
      }
      return;
    }
    for (qsizetype p = last; p >= start; --p) {
      const char16_t c = _data[p].unicode();
      // The optional holds a value here, because merge left in _runMask only sets that every
      // character of the run belongs to.
      _out.push_back(*(set == Code128Set::a ? code128ValueA(c) : code128ValueB(c)));
    }
  }

  const QString &_data;
  int _runMask = 0;
  std::optional<Code128Set> _nextSet;
  int _runLength = 0;
  int _digitCount = 0;
  std::vector<int> _out;
};

}  // namespace

std::set<int> BarcodeCode128::charSet() const {
  std::set<int> values;
  for (int v = 0; v <= 127; ++v) {
    values.insert(v);
  }
  for (int v = fnc1; v <= fnc4; ++v) {
    values.insert(v);
  }
  return values;
}

std::vector<int> BarcodeCode128::shortestCode(const QString &codeUnits) {
  // A search object serves one run only: its counters and output are not reset, and it refers to
  // the string instead of copying it.
  return Code128Search(codeUnits).run();
}

QCoro::Generator<bool> BarcodeCode128::convert(QString data) const {
  const auto values = shortestCode(data);
  int sum = 0;
  for (std::size_t p = 0; p < values.size(); ++p) {
    // The start character and the first data character both have weight 1, then weights rise by
    // position. "A" gives values 103 and 33, sum 136, and 136 % 103 = 33 as the check value.
    sum += (p == 0 ? 1 : static_cast<int>(p)) * values[p];
    for (bool module : add(widthsPattern(kCode128Widths[values[p]]), 11)) {
      co_yield module;
    }
  }
  for (bool module : add(widthsPattern(kCode128Widths[sum % 103]), 11)) {
    co_yield module;
  }
  for (bool module : add(widthsPattern(kCode128StopWidths), 11)) {
    co_yield module;
  }
  // These finish the stop at 13 modules, so "A" takes 3 × 11 + 13 = 46 in all.
  co_yield true;
  co_yield true;
}

void BarcodeCode128::verifyBytes(const QByteArray &bytes) const {
  // Whole code units: a character above 8 bits fails here as it fails in convert.
  const QString text = decodeUtf8(bytes);
  // Run only for its exception, and before verifyValues, so a character that cannot be encoded is
  // reported ahead of a length error.
  shortestCode(text);
  std::vector<int> values;
  for (QChar c : text) {
    values.push_back(c.unicode());
  }
  verifyValues(values);
}

std::vector<BarcodeText> BarcodeCode128::makeText(const QString &data, double width, double height,
                                                  double fontHeight) const {
  QString line = data;
  for (QChar &c : line) {
    // Characters outside 32 to 127 become spaces in the printed line only; the bars still encode
    // them. "\nAB\tC" prints as "AB C", since trimming removes spaces at the ends, including real
    // ones.
    if (c.unicode() < 32 || c.unicode() > 127) {
      c = u' ';
    }
  }
  return Barcode1D::makeText(line.trimmed(), width, height, fontHeight);
}

}  // namespace deprecated
