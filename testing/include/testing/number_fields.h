#pragma once

// The walk over a screen's number fields: every visible line edit that takes a decimal
// number (it refuses a letter and keeps "1.5", or "0.5" where 1.5 is out of its form,
// as typed) is typed the same number with a comma, key by key, and what it then holds
// is kept. The program's one rule (core/number_entry.h) makes it the number with a
// point; a field written without the rule drops the comma ("15") and shows in the list.
// Header-only, for tests that link core and Qt Test.

#include "core/number_entry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

#include <optional>
#include <vector>

namespace testing_support {

// One number field met: where (the screen's name and the field's object name or
// class), the number typed with a point, and what typing it with a comma left.
struct NumberFieldProbe {
  QString where;
  QString withPoint;
  QString afterComma;
};

// Empties the field the user's way: all selected, then deleted.
inline void clearByKeys(QLineEdit *field) {
  field->setFocus(Qt::OtherFocusReason);
  field->selectAll();
  QTest::keyClick(field, Qt::Key_Backspace);
}

// Each character a key press and release of its own (any character: the text a field
// held is typed back too).
inline QString typedByKeys(QLineEdit *field, const QString &keys) {
  clearByKeys(field);
  for (const QChar c : keys) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QApplication::sendEvent(field, &release);
  }
  return field->text();
}

// The number with a point that the field keeps as typed, when it takes decimal numbers.
inline std::optional<QString> decimalProbeOf(QLineEdit *field) {
  if (number_entry::isAddressField(field) ||
      typedByKeys(field, QStringLiteral("a")).contains(QLatin1Char('a'))) {
    return std::nullopt;  // an address, or a field of text: its comma is a comma
  }
  for (const QString &probe : {QStringLiteral("1.5"), QStringLiteral("0.5")}) {
    if (typedByKeys(field, probe) == probe) {
      return probe;
    }
  }
  return std::nullopt;
}

// The nearest object name over the field, and the class of the control it is part of.
inline QString fieldName(const QLineEdit *field) {
  QString name;
  for (const QObject *at = field; at && name.isEmpty(); at = at->parent()) {
    if (!at->objectName().startsWith(QLatin1String("qt_"))) {
      name = at->objectName();
    }
  }
  const QObject *control = field->parent() ? field->parent() : field;
  return name + QLatin1Char('/') + QString::fromLatin1(control->metaObject()->className());
}

// Probes one field: when it takes decimal numbers, the number with a point and what
// typing it with a comma left. The text it held is typed back afterwards where the
// field takes it.
inline std::optional<NumberFieldProbe> probeNumberField(QLineEdit *line, const QString &where) {
  const QPointer<QLineEdit> field(line);
  if (!field || !field->isVisible() || !field->isEnabled() || field->isReadOnly() ||
      field->focusPolicy() == Qt::NoFocus) {
    return std::nullopt;
  }
  const QString before = field->text();
  const std::optional<QString> probe = decimalProbeOf(field);
  std::optional<NumberFieldProbe> found;
  if (probe && field) {
    QString comma = *probe;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    const QString after = typedByKeys(field, comma);
    found = NumberFieldProbe{where + QLatin1String(": ") + fieldName(field), *probe, after};
  }
  if (field) {
    typedByKeys(field, before);
  }
  return found;
}

// Probes every visible, editable line edit under root.
inline std::vector<NumberFieldProbe> probeNumberFields(QWidget *root, const QString &where) {
  std::vector<NumberFieldProbe> found;
  // Guarded: typing may rebuild the screen under the walk.
  std::vector<QPointer<QLineEdit>> fields;
  for (QLineEdit *field : root->findChildren<QLineEdit *>()) {
    fields.emplace_back(field);
  }
  for (const QPointer<QLineEdit> &field : fields) {
    if (std::optional<NumberFieldProbe> probe = probeNumberField(field, where)) {
      found.push_back(std::move(*probe));
    }
  }
  return found;
}

// The probes whose comma did not give the number with a point, one line each.
inline QStringList commaFaults(const std::vector<NumberFieldProbe> &probes) {
  QStringList faults;
  for (const NumberFieldProbe &p : probes) {
    const std::optional<double> read = number_entry::readDecimal(p.afterComma);
    if (p.afterComma != p.withPoint || !read || *read != p.withPoint.toDouble()) {
      faults << QStringLiteral("%1: typed \"%2\", holds \"%3\"")
                    .arg(p.where, QString(p.withPoint).replace(QLatin1Char('.'), QLatin1Char(',')),
                         p.afterComma);
    }
  }
  return faults;
}

}  // namespace testing_support
