#pragma once

#include <qcoro/qcorotask.h>
#include <QByteArray>

// What the command builder sees of a label element.
class ElementCommandSource {
 public:
  virtual ~ElementCommandSource() = default;

  virtual bool isVisible() const = 0;
  // The record index the element's data links read.
  virtual int pageIndex() const = 0;
  virtual void updatePageIndex(int page) = 0;
  // Written by the builder before it asks for the command: the column of the label
  // being built and the element's position in the element list.
  virtual int printColumnIndex() const = 0;
  virtual void setPrintColumnIndex(int column) = 0;
  virtual int printElementIndex() const = 0;
  virtual void setPrintElementIndex(int index) = 0;
  // The element's command bytes, already encoded. Throws ElementPrintError when the
  // element has content but it cannot be rendered.
  virtual QCoro::Task<QByteArray> generateCommand() = 0;
};

#include <QString>

#include <stdexcept>

// An element whose content cannot be rendered for printing: the print stops before
// anything is sent, with the element named.
class ElementPrintError : public std::runtime_error {
 public:
  ElementPrintError(const QString &elementName, const QString &reason)
      : std::runtime_error((elementName + QStringLiteral(": ") + reason).toStdString()),
        _elementName(elementName),
        _reason(reason) {}
  const QString &elementName() const { return _elementName; }
  const QString &reason() const { return _reason; }

 private:
  QString _elementName;
  QString _reason;
};
