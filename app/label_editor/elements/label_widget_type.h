#pragma once

#include <QString>

#include <array>
#include <optional>

// The kind of a label element: 22 values whose order fixes each kind's index, each
// with the four texts by which it is stored and shown.
class LabelWidgetType {
 public:
  enum Value : int {
    unfilledBox,
    line,
    text,
    media,
    sheet,
    rfid,
    code128,
    code39,
    code93,
    itf,
    itf14,
    ean8,
    ean13,
    upca,
    upce,
    codabar,
    matrix25,
    isbn,
    qrCode,
    pdf417,
    dataMatrix,
    hanxinCode,
  };
  static constexpr int count = 22;

  constexpr LabelWidgetType(Value value) : _value(value) {}

  constexpr Value value() const { return _value; }
  constexpr int index() const { return int(_value); }
  // The kind at an index, or nothing outside 0..21.
  static std::optional<LabelWidgetType> fromIndex(int index);

  // The stored name, also the English base name of an element.
  QString widgetType() const;
  QString chineseName() const;
  QString englishDescription() const;
  QString chineseDescription() const;
  // The description in the interface language: Chinese only while Chinese is shown.
  QString description() const;
  // The base name in the interface language.
  QString baseName() const;

  static const std::array<LabelWidgetType, count> &values();
  // code128 .. isbn in table order.
  static const std::array<LabelWidgetType, 12> &linearCodes();
  static const std::array<LabelWidgetType, 4> &twoDCodes();
  bool isLinearCode() const;
  bool isTwoDCode() const;

  friend constexpr bool operator==(LabelWidgetType a, LabelWidgetType b) { return a._value == b._value; }

 private:
  Value _value;
};

// True while the interface shows Chinese (language index 1).
bool labelEditorUsesChinese();
