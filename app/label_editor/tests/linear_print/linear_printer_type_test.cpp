// Which data goes as the printer's own barcode line, which as the element's graphic,
// and which stops the print: the printer's barcode types hold less than zint does,
// and a symbol zint refused must never reach the paper as a blank or a message.
#include "label_editor/elements/one_dimensional/code128.h"
#include "label_editor/elements/one_dimensional/code39.h"
#include "label_editor/elements/support/code_record_fit.h"
#include "label_editor/models/element_command_source.h"
#include "linear_print/linear_print_fixture.h"
#include "printer_sim/label_interpreter.h"
#include "testing/barcode_readback/barcode_readback.h"

#include <QPainter>

#include <gtest/gtest.h>

namespace linear_printer_type_test {

using Json = nlohmann::ordered_json;

enum class Sent { native, graphic, refused };

const char *sentName(Sent sent) {
  return sent == Sent::native ? "native" : sent == Sent::graphic ? "graphic" : "refused";
}

// The errors of the simulated printer for a job of one label with the lines.
QStringList printerErrors(const QByteArray &lines) {
  const QByteArray job = QByteArray("N\r\nq960\r\nQ400,24\r\n") + lines + "W1,1\r\n";
  return printer_sim::interpretLabels(job).errors;
}

// The rule of each printer type, on its own.
TEST(LinearPrinterTypeRules, Code128ByCodeSet) {
  const struct {
    const char *type;
    const char *data;
    bool holds;
  } rows[] = {
      {"1", "AB-12 ab", true},
      {"1",
       "Gr\xc3\xb6\xc3\x9f"
       "e",
       false},
      {"1", "", false},
      {"1A", "ABC 12-/", true},
      {"1A", "abc", false},
      {"1A", "A_B", true},
      {"1A", "A`B", false},
      {"1B", "abc~", true},
      {"1B", "caf\xc3\xa9", false},
      {"1C", "1234", true},
      {"1C", "12345", false},
      {"1C", "AB12", false},
      {"1C", "", false},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(std::string(row.type) + " " + row.data);
    const QString data = QString::fromUtf8(row.data);
    EXPECT_EQ(code128PrinterTypeHolds(QString::fromLatin1(row.type), data), row.holds);
    // The rule is the printer's: what it holds the simulated printer takes.
    if (row.holds) {
      const QByteArray line = "B40,40,0," + QByteArray(row.type) + ",2,6,80,N,\"" + data.toUtf8() + "\"\r\n";
      EXPECT_TRUE(printerErrors(line).isEmpty()) << printerErrors(line).join("; ").toStdString();
    }
  }
}

TEST(LinearPrinterTypeRules, Code39InUpperCase) {
  const struct {
    const char *data;
    const char *sent;  // empty: the printer's Code 39 cannot hold it
  } rows[] = {
      {"ABC-123", "ABC-123"},
      {"abc123", "ABC123"},
      {"A B.$/+%", "A B.$/+%"},
      {"A!B", ""},
      {"A*B", ""},
      {"stra\xc3\x9f"
       "e",
       ""},
      {"", ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.data);
    const std::optional<QString> sent = code39PrinterData(QString::fromUtf8(row.data));
    if (row.sent[0] == '\0') {
      EXPECT_FALSE(sent);
      continue;
    }
    ASSERT_TRUE(sent);
    EXPECT_EQ(*sent, QString::fromUtf8(row.sent));
  }
}

class LinearPrinterTypeTest : public LinearPrintFixture {
 protected:
  // What the element sends in the mode: its printer line (kept in `bytes`), its
  // graphic, or an ElementPrintError (its reason kept in `reason`).
  Sent sent(Barcode1DController *element, BarcodePrintMode mode) {
    editor.settingsManager()->barcodePrintMode = mode;
    bytes.clear();
    reason.clear();
    try {
      bytes = command(element);
    } catch (const ElementPrintError &error) {
      reason = error.reason();
      return Sent::refused;
    }
    if (isGraphic(bytes))
      return Sent::graphic;
    EXPECT_TRUE(bytes.startsWith("B") || bytes.contains("\r\nB")) << bytes.left(80).toStdString();
    return Sent::native;
  }

  QByteArray bytes;
  QString reason;
};

// Symbology x data x print mode. In image mode everything zint encoded is a graphic;
// in command mode the printer's line only where its type holds the data.
TEST_F(LinearPrinterTypeTest, NativeGraphicOrRefused) {
  const struct {
    const char *name;
    LabelWidgetType::Value kind;
    int codeSet;
    const char *data;
    Sent command;
    const char *lineData;  // the data of the printer line when native
  } rows[] = {
      {"128 auto letters", LabelWidgetType::code128, 0, "AB12", Sent::native, "AB12"},
      {"128 auto odd digits", LabelWidgetType::code128, 0, "12345", Sent::native, "12345"},
      {"128 set A upper", LabelWidgetType::code128, 1, "ABC12", Sent::native, "ABC12"},
      {"128 set A lower", LabelWidgetType::code128, 1, "abc12", Sent::graphic, ""},
      {"128 set B lower", LabelWidgetType::code128, 2, "abc12", Sent::native, "abc12"},
      {"128 set C even digits", LabelWidgetType::code128, 3, "123456", Sent::native, "123456"},
      {"128 set C odd digits", LabelWidgetType::code128, 3, "12345", Sent::graphic, ""},
      {"128 set C letters", LabelWidgetType::code128, 3, "AB12", Sent::graphic, ""},
      {"128 Latin-1", LabelWidgetType::code128, 0,
       "Gr\xc3\xb6\xc3\x9f"
       "e",
       Sent::graphic, ""},
      {"128 set B Latin-1", LabelWidgetType::code128, 2, "caf\xc3\xa9", Sent::graphic, ""},
      {"128 beyond Latin-1", LabelWidgetType::code128, 0, "\xe6\xb1\x89\xe5\xad\x97", Sent::refused, ""},
      {"39 upper", LabelWidgetType::code39, 0, "CODE 39", Sent::native, "CODE 39"},
      {"39 lower", LabelWidgetType::code39, 0, "abc123", Sent::native, "ABC123"},
      {"39 outside its set", LabelWidgetType::code39, 0, "A!B", Sent::refused, ""},
      {"93", LabelWidgetType::code93, 0, "12345678", Sent::graphic, ""},
      {"Codabar refused", LabelWidgetType::codabar, 0, "A1", Sent::refused, ""},
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.name);
    Barcode1DController *element = place(row.kind, QString::fromUtf8(row.data));
    element->updateShowHumanReadableText(false, false);
    if (row.codeSet)
      element->updateAllValues(Json{{"codeSetMode", row.codeSet}});
    element->setHeightValue(71.15384615384615);
    ASSERT_EQ(!element->cachedVector(), row.command == Sent::refused)
        << element->cachedError().value_or(QString()).toStdString();

    const Sent commandMode = sent(element, BarcodePrintMode::command);
    EXPECT_EQ(commandMode, row.command) << sentName(commandMode) << " " << bytes.left(80).toStdString();
    if (commandMode == Sent::native) {
      EXPECT_TRUE(bytes.endsWith(",N,\"" + QByteArray(row.lineData) + "\"\r\n")) << bytes.toStdString();
      EXPECT_TRUE(printerErrors(bytes).isEmpty()) << printerErrors(bytes).join("; ").toStdString();
    }
    if (commandMode == Sent::refused) {
      EXPECT_EQ(reason, code_record_fit::refusedText(*element, *element->cachedError()));
    }

    const Sent imageMode = sent(element, BarcodePrintMode::image);
    EXPECT_EQ(imageMode, row.command == Sent::refused ? Sent::refused : Sent::graphic) << sentName(imageMode);
    if (imageMode == Sent::refused) {
      EXPECT_EQ(reason, code_record_fit::refusedText(*element, *element->cachedError()));
    }
  }
}

// The Code 39 text line and its barcode line carry the same form of the data.
TEST_F(LinearPrinterTypeTest, Code39TextAndBarsAgree) {
  Barcode1DController *element = place(LabelWidgetType::code39, QStringLiteral("abc123"), 10, 5, "zantor-en");
  element->setHeightValue(100);
  ASSERT_EQ(sent(element, BarcodePrintMode::command), Sent::native) << bytes.toStdString();
  const QList<QByteArray> lines = bytes.split('\n');
  ASSERT_GE(lines.size(), 2) << bytes.toStdString();
  EXPECT_TRUE(lines[0].startsWith("T") && lines[0].endsWith(",N,\"ABC123\"\r")) << bytes.toStdString();
  EXPECT_TRUE(lines[1].startsWith("B") && lines[1].endsWith(",N,\"ABC123\"\r")) << bytes.toStdString();
}

// Code 128 holds ISO 8859-1: the text shown and the printed symbol are the data typed,
// in either print mode; a character beyond it is refused with zint's reason.
TEST_F(LinearPrinterTypeTest, Code128Latin1ReadsBackAsTyped) {
  for (const char *typed : {"caf\xc3\xa9",
                            "Gr\xc3\xb6\xc3\x9f"
                            "e"}) {
    const QString data = QString::fromUtf8(typed);
    SCOPED_TRACE(data.toStdString());
    Barcode1DController *element = place(LabelWidgetType::code128, data, 10, 5, "Inter");
    element->setHeightValue(120);
    ASSERT_TRUE(element->cachedVector()) << element->cachedError().value_or(QString()).toStdString();
    EXPECT_EQ(element->displayHrtText(), data);
    for (const BarcodePrintMode mode : {BarcodePrintMode::image, BarcodePrintMode::command}) {
      ASSERT_EQ(sent(element, mode), Sent::graphic);
      const std::optional<PrintedGraphic> graphic = findGraphic(bytes);
      ASSERT_TRUE(graphic);
      const QImage picture = graphic->image();
      ASSERT_FALSE(picture.isNull());
      QImage framed(picture.width() + 60, picture.height() + 60, QImage::Format_RGB32);
      framed.fill(Qt::white);
      QPainter(&framed).drawImage(30, 30, picture);
      const barcode_readback::Decoded read = barcode_readback::read(framed);
      EXPECT_EQ(read.format, QStringLiteral("Code128"));
      EXPECT_EQ(read.text, data);
    }
  }
  Barcode1DController *beyond =
      place(LabelWidgetType::code128, QString::fromUtf8("\xe6\xb1\x89\xe5\xad\x97"));
  ASSERT_FALSE(beyond->cachedVector());
  EXPECT_TRUE(beyond->cachedError().value_or(QString()).contains(QStringLiteral("8859-1")))
      << beyond->cachedError().value_or(QString()).toStdString();
}

}  // namespace linear_printer_type_test
