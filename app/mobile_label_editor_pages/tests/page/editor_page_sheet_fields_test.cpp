// The keyboard-sheet fields of the phone panels keep a value typed key by key. A stored
// keystroke rebuilds the panel that shows the field; the field built in its place takes
// the typing over, so no later key is dropped.
#include "data_panels/data_panels_support.h"
#include "mobile_label_editor/data/mobile_data_linker.h"
#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/editing/mobile_label_editing.h"
#include "mobile_label_editor/tests/mobile_test_shapes.h"
#include "mobile_label_editor_pages/chrome/mobile_editor_bottom_toolbar.h"
#include "mobile_label_editor_pages/chrome/mobile_keyboard_editing_sheet.h"
#include "mobile_label_editor_pages/panels/launcher_field.h"
#include "support/editor_page_fixture.h"
#include "support/keyboard_sheet_typing.h"

#include <QPlainTextEdit>
#include <QTest>

#include <functional>
#include <string>

namespace {

// Serves as the file path of the linkers and as the name the workbook is cached under, so both
// uses must be the same text.
constexpr const char *kBook = "/data/lots.xlsx";

class EditorSheetFields : public EditorPageFixture {
 protected:
  // The cache is static and outlives a fixture, so it is emptied before and after each test to
  // keep one test's workbook out of the next.
  EditorSheetFields() { MobileExcelCache::clear(); }
  ~EditorSheetFields() override { MobileExcelCache::clear(); }

  // The one shape of the label, selected with its panel shown, holding linker.
  void selectWith(MobileShapeType type, const MobileDataLinkerPtr &linker) {
    // A linear barcode gets a width of 30 and the other types 14, all around the same position and
    // with the same height.
    auto element = shape(type, 25, 15, type == MobileShapeType::barcode ? 30 : 14, 12);
    element->dataLinkers = {linker};
    // Replaces the whole list, so the shape is at index 0, which the selection below and stored()
    // rely on.
    controller->document().setShapes({element});
    controller->editing().selectShapeAndNavigate(0);
    frame();
    frame();
  }
  // The shown field of that name.
  QWidget *shownField(const QString &name) const {
    // The search also returns hidden widgets of the same name, so the first visible one is taken
    // and a hidden namesake cannot receive the tap.
    for (QWidget *found : page->findChildren<QWidget *>(name)) {
      if (found->isVisible()) {
        return found;
      }
    }
    return nullptr;
  }
  // Taps the field and types text one key at a time, the event loop running between
  // keys as on a phone; the sheet is then confirmed.
  void typeInto(const QString &name, const QString &text) {
    // The named widget may be the launcher itself or a container with the launcher inside, so both
    // are tried. A failed ASSERT here leaves only this helper: the caller still goes on to compare
    // the stored value.
    QWidget *field = shownField(name);
    ASSERT_NE(field, nullptr) << name.toStdString();
    auto *launcher = qobject_cast<LauncherField *>(field);
    QWidget *target = launcher ? launcher : field->findChild<LauncherField *>();
    ASSERT_NE(target, nullptr) << name.toStdString() << " holds no launcher";
    QTest::mouseClick(target, Qt::LeftButton);
    frame();
    ASSERT_TRUE(controller->editing().isTextSheetOpen()) << name.toStdString();
    // The frame after each key lets the rebuild caused by that key happen before the next one is
    // sent, which is the moment when a key could get lost.
    typeIntoSheetKeyByKey(*page->keyboardSheet(), text, [this] { frame(); });
    controller->editing().commitTextSheet();
    frame();
  }

 public:
  // Reads the linker back from the document and not from the field, so a value that is merely
  // displayed does not count. Null means that the shape has no linker or that its first one is of
  // another type. It is public because the readers in the test reach it through a reference to
  // this base class, which protected access would forbid.
  template <class Linker>
  std::shared_ptr<const Linker> stored() const {
    const MobileConstShapePtr &element = controller->document().shapes().front();
    return element->dataLinkers.empty()
               ? nullptr
               : std::dynamic_pointer_cast<const Linker>(element->dataLinkers.front());
  }
};

// Joins the selected rows with commas, so rows 2, 3 and 4 give "2,3,4" and an empty selection
// gives "". A missing linker gives a text of its own, which keeps it apart from an empty selection
// in a failure message.
std::string rowsOf(const std::shared_ptr<const MobileExcelLinker> &linker) {
  if (!linker) {
    return "<no spreadsheet source>";
  }
  std::string rows;
  for (const int row : linker->selectedRows) {
    rows += (rows.empty() ? "" : ",") + std::to_string(row);
  }
  return rows;
}

// Keeps an unset limit apart from a limit of 0, which reads "0".
std::string limitOf(const std::optional<int> &limit) {
  return limit ? std::to_string(*limit) : "<none>";
}

}  // namespace

TEST_F(EditorSheetFields, EveryFieldKeepsAValueTypedKeyByKey) {
  open(60, 40);
  cacheWorkbook(QString::fromLatin1(kBook),
                {{QStringLiteral("S1"), {numberedColumn(QStringLiteral("Lot"), 6)}}});
  // The sources are factories, so each case starts with a new linker and cannot pass on a value
  // that an earlier case has stored.
  const auto excel = [] {
    auto linker = std::make_shared<MobileExcelLinker>();
    linker->filePath = QString::fromLatin1(kBook);
    linker->sheetName = QStringLiteral("S1");
    linker->useFirstRowAsHeader = true;
    return MobileDataLinkerPtr(linker);
  };
  const auto input = [] {
    // The input source starts with "A" as its second argument and with no length limits set here,
    // so an expected limit has to come from the typing.
    return MobileDataLinkerPtr(std::make_shared<MobileInputLinker>(QString(), QStringLiteral("A")));
  };
  const auto constant = [] {
    return MobileDataLinkerPtr(std::make_shared<MobileConstLinker>(QStringLiteral("A")));
  };
  using Read = std::function<std::string(EditorSheetFields &)>;
  // Each reader turns the stored value into text, so one table can compare constants, rows, limits
  // and patterns alike. When the linker is gone or has changed its type, the reader gives a
  // bracketed text and the failure shows that instead of a crash.
  const Read constantText = [](EditorSheetFields &t) {
    const auto linker = t.stored<MobileConstLinker>();
    return linker ? linker->constData.toStdString() : "<no constant>";
  };
  const Read rows = [](EditorSheetFields &t) { return rowsOf(t.stored<MobileExcelLinker>()); };
  const Read least = [](EditorSheetFields &t) {
    const auto linker = t.stored<MobileInputLinker>();
    return linker ? limitOf(linker->minLength) : "<no input source>";
  };
  const Read most = [](EditorSheetFields &t) {
    const auto linker = t.stored<MobileInputLinker>();
    return linker ? limitOf(linker->maxLength) : "<no input source>";
  };
  const Read pattern = [](EditorSheetFields &t) {
    const auto linker = t.stored<MobileInputLinker>();
    return linker ? linker->validationPattern.toStdString() : "<no input source>";
  };
  const Read prompt = [](EditorSheetFields &t) {
    const auto linker = t.stored<MobileInputLinker>();
    return linker ? linker->varName.toStdString() : "<no input source>";
  };
  const Read defaultValue = [](EditorSheetFields &t) {
    const auto linker = t.stored<MobileInputLinker>();
    return linker ? linker->defaultValue.toStdString() : "<no input source>";
  };
  // One row is one field on one panel: the shape type decides which panel appears, the source
  // decides which fields it has, and the reader says where the value should have ended up. The
  // host text only labels a failure. The expected text equals the typed one except for the row
  // filter, where "2-4" is stored as the rows 2, 3 and 4.
  const struct {
    const char *host;
    MobileShapeType type;
    std::function<MobileDataLinkerPtr()> source;
    const char *field;
    const char *typed;
    Read read;
    const char *expected;
  } cases[] = {
      {"text panel", MobileShapeType::text, constant, "textDataSourceField", "Lot 42", constantText,
       "Lot 42"},
      {"text panel", MobileShapeType::text, excel, "excelRowFilter", "2-4", rows, "2,3,4"},
      {"text panel", MobileShapeType::text, input, "inputMinLength", "10", least, "10"},
      {"text panel", MobileShapeType::text, input, "inputMaxLength", "125", most, "125"},
      {"text panel", MobileShapeType::text, input, "inputPattern", "[A-Z]+", pattern, "[A-Z]+"},
      {"text panel", MobileShapeType::text, input, "inputPromptField", "Lot no", prompt, "Lot no"},
      {"text panel", MobileShapeType::text, input, "inputDefaultField", "AB12", defaultValue, "AB12"},
      {"linear barcode panel", MobileShapeType::barcode, constant, "barcodeDataField", "4711", constantText,
       "4711"},
      {"linear barcode panel", MobileShapeType::barcode, excel, "excelRowFilter", "2-4", rows, "2,3,4"},
      {"linear barcode panel", MobileShapeType::barcode, input, "inputMinLength", "10", least, "10"},
      {"linear barcode panel", MobileShapeType::barcode, input, "inputMaxLength", "125", most, "125"},
      {"linear barcode panel", MobileShapeType::barcode, input, "inputPattern", "[A-Z]+", pattern, "[A-Z]+"},
      {"linear barcode panel", MobileShapeType::barcode, input, "inputPromptField", "Lot no", prompt,
       "Lot no"},
      {"2D code panel", MobileShapeType::qrCode, constant, "dataSourceConstantField", "Lot 42", constantText,
       "Lot 42"},
      {"2D code panel", MobileShapeType::qrCode, excel, "excelRowFilter", "2-4", rows, "2,3,4"},
      {"2D code panel", MobileShapeType::qrCode, input, "inputMinLength", "10", least, "10"},
      {"2D code panel", MobileShapeType::qrCode, input, "inputMaxLength", "125", most, "125"},
      {"2D code panel", MobileShapeType::qrCode, input, "inputPattern", "[A-Z]+", pattern, "[A-Z]+"},
      {"2D code panel", MobileShapeType::qrCode, input, "inputPromptField", "Lot no", prompt, "Lot no"},
  };
  for (const auto &c : cases) {
    // The source fields have the same names on all three panels, so the trace needs both host and
    // field to tell the cases apart.
    SCOPED_TRACE(std::string(c.host) + ", " + c.field);
    selectWith(c.type, c.source());
    // Lost keys show up in the result: if only the first key of "125" arrived, the limit would
    // read 1, and without the last one it would read 12.
    typeInto(QString::fromLatin1(c.field), QString::fromUtf8(c.typed));
    EXPECT_EQ(c.read(*this), c.expected);
  }
}
