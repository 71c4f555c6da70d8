// The input dialog of the print preview: its rows, typing into the links, Enter from
// field to field, Confirm and Cancel, offscreen on the test clock. The print action is
// the test's own here; printing through it runs against the simulator elsewhere.
#include "effects_above.h"
#include "support/editor_fixture.h"

#include "label_editor/editor/data_linker.h"
#include "label_editor/editor/print_job_view_model.h"
#include "label_editor/elements/non_code/text_widget.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "label_editor/views/printing/input_variable_dialog.h"
#include "label_editor/views/printing/print_progress_row.h"
#include "shell/overlay_controllers.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class InputVariableDialogTest : public EditorFixture {
 protected:
  InputVariableDialogTest() {
    window.resize(1000, 700);
    window.show();
    shell::overlay_host::setRoot(&window);
  }
  ~InputVariableDialogTest() override {
    overlays.hideOverlay1();
    shell::overlay_host::setRoot(nullptr);
  }

  // A text element whose only link is the given one.
  TextWidgetController *addLinked(const std::shared_ptr<LinkInformation> &link) {
    auto text = std::make_shared<TextWidgetController>(&editor, QStringLiteral("t%1").arg(++count));
    editor.addLabelItem(text, text->returnCopyValues());
    text->removeLinkFromList(text->dataLinkers().front().get());
    link->setDataLinker(editor.dataLinker());
    editor.dataLinker()->addLinker(text.get(), link);
    text->updateData(false);
    return text.get();
  }
  std::shared_ptr<InputDataLinkInformation> input(const char *name, const char *value) {
    auto link = std::make_shared<InputDataLinkInformation>();
    link->changevarName(QString::fromUtf8(name));
    link->changeDefaultValue(QString::fromUtf8(value));
    return link;
  }
  // A shared variable of the document and an element's copy of it.
  std::shared_ptr<SharedVariableLinkInformation> sharedCopy(const QString &name, const QString &value) {
    auto make = [&] {
      auto shared = std::make_shared<SharedVariableLinkInformation>();
      shared->updateSharedVariableName(name);
      auto wrapped = std::make_shared<InputDataLinkInformation>();
      wrapped->changeDefaultValue(value);
      shared->setInternalLinkerInformation(wrapped);
      return shared;
    };
    if (!editor.dataLinker()->getSharedLinker(name))
      editor.dataLinker()->addSharedLinker(make());
    return make();
  }
  static InputDataLinkInformation *wrapped(const SharedVariableLinkInformation &shared) {
    return qobject_cast<InputDataLinkInformation *>(shared.internalLinkerInformation().get());
  }

  InputVariableDialog &show(InputVariableDialog::InputLinks a, InputVariableDialog::SharedLinks b) {
    overlays.showOverlay1(
        std::make_unique<InputVariableDialog>(overlays, std::move(a), std::move(b), editor, &job,
                                              [this](QMap<QString, QString> values) -> QCoro::Task<void> {
                                                printed.push_back(values);
                                                co_return;
                                              }));
    settle(5);
    return *qobject_cast<InputVariableDialog *>(overlays.entry1());
  }
  void settle(qint64 ms) {
    for (qint64 t = 0; t < ms; ++t) {
      clock.advance(1);
      QCoreApplication::processEvents();
    }
  }
  static void enter(QWidget *to) { QTest::keyClick(to, Qt::Key_Return); }

  QWidget window;
  shell::OverlayControllers overlays;
  PrintJobViewModel job{&editor, nullptr};
  std::vector<QMap<QString, QString>> printed;
  int count = 0;
};

TEST_F(InputVariableDialogTest, RowsInputsFirstThenOnePerNamedSharedVariable) {
  auto lot = input("Lot", "L1");
  auto unnamed = input("", "U1");
  auto first = sharedCopy(QStringLiteral("batch"), QStringLiteral("B1"));
  auto second = sharedCopy(QStringLiteral("batch"), QStringLiteral("B1"));
  auto empty = sharedCopy(QString(), QStringLiteral("E"));
  addLinked(lot);
  addLinked(first);
  addLinked(unnamed);
  addLinked(second);
  addLinked(empty);
  InputVariableDialog &dialog = show({lot, unnamed}, {first, second, empty});

  ASSERT_EQ(dialog.orderedKeys(),
            QStringList({InputVariableDialog::inputKey(*lot), InputVariableDialog::inputKey(*unnamed),
                         QStringLiteral("shared_batch")}));
  for (const QString &key : dialog.orderedKeys().mid(0, 2)) {
    EXPECT_FALSE(key.isEmpty());
    EXPECT_TRUE(std::all_of(key.begin(), key.end(), [](QChar c) { return c.isDigit(); }))
        << key.toStdString();
  }
  struct Row {
    QString key, label, text, hint;
  };
  for (const Row &row :
       {Row{dialog.orderedKeys()[0], "Lot", "L1", "L1"}, Row{dialog.orderedKeys()[1], "", "U1", "U1"},
        Row{"shared_batch", "batch", "B1", ""}}) {
    SCOPED_TRACE(row.key.toStdString());
    EXPECT_EQ(dialog.rowLabel(row.key)->text(), row.label);
    EXPECT_EQ(dialog.field(row.key)->text(), row.text);
    EXPECT_EQ(dialog.field(row.key)->placeholderText(), row.hint);
  }
  // Shown after 1 ms, faded in over 450 ms; the first field has the focus.
  EXPECT_TRUE(dialog.isShown());
  settle(460);
  EXPECT_DOUBLE_EQ(dialog.dimOpacity(), 0.99);
  EXPECT_EQ(dialog.box()->width(), 460);
  EXPECT_GE(dialog.box()->height(), 280);
  EXPECT_TRUE(dialog.field(dialog.orderedKeys()[0])->hasFocus());
}

TEST_F(InputVariableDialogTest, TypingWritesIntoEveryLinkOfTheRowAtOnce) {
  auto lot = input("Lot", "L1");
  auto first = sharedCopy(QStringLiteral("batch"), QStringLiteral("B1"));
  auto second = sharedCopy(QStringLiteral("batch"), QStringLiteral("B1"));
  TextWidgetController *a = addLinked(first);
  TextWidgetController *b = addLinked(second);
  addLinked(lot);
  InputVariableDialog &dialog = show({lot}, {first, second});

  QLineEdit *batch = dialog.field(QStringLiteral("shared_batch"));
  batch->selectAll();
  QTest::keyClicks(batch, QStringLiteral("B7"));
  EXPECT_EQ(wrapped(*first)->defaultValue(), "B7");
  EXPECT_EQ(wrapped(*second)->defaultValue(), "B7");
  EXPECT_EQ(wrapped(*first)->defaultValueTextController()->text(), "B7");
  EXPECT_EQ(wrapped(*editor.dataLinker()->getSharedLinker(QStringLiteral("batch")))->defaultValue(), "B7");

  QLineEdit *lotField = dialog.field(InputVariableDialog::inputKey(*lot));
  lotField->selectAll();
  QTest::keyClicks(lotField, QStringLiteral("L9"));
  EXPECT_EQ(lot->defaultValue(), "L9");
  EXPECT_EQ(lot->defaultValueTextController()->text(), "L9");

  // Confirm refreshes the elements before printing with the applied values.
  QTest::mouseClick(dialog.confirmButton(), Qt::LeftButton);
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0].value(QStringLiteral("shared_batch")), "B7");
  EXPECT_EQ(printed[0].value(InputVariableDialog::inputKey(*lot)), "L9");
  EXPECT_EQ(a->displayData(), "B7");
  EXPECT_EQ(b->displayData(), "B7");
}

TEST_F(InputVariableDialogTest, EnterWalksTheRowsAndPrintsFromTheLast) {
  auto one = input("One", "1");
  auto two = input("Two", "2");
  auto shared = sharedCopy(QStringLiteral("batch"), QStringLiteral("B"));
  addLinked(one);
  addLinked(two);
  addLinked(shared);
  InputVariableDialog &dialog = show({one, two}, {shared});
  const QStringList keys = dialog.orderedKeys();
  ASSERT_TRUE(dialog.field(keys[0])->hasFocus());
  enter(dialog.field(keys[0]));
  EXPECT_TRUE(dialog.field(keys[1])->hasFocus());
  EXPECT_TRUE(printed.empty());
  // A key-up or a repeat moves nothing.
  QTest::keyRelease(dialog.field(keys[1]), Qt::Key_Return);
  QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier, QString(), true);
  QApplication::sendEvent(dialog.field(keys[1]), &repeat);
  EXPECT_TRUE(dialog.field(keys[1])->hasFocus());
  QTest::keyClick(dialog.field(keys[1]), Qt::Key_Enter, Qt::KeypadModifier);
  EXPECT_TRUE(dialog.field(QStringLiteral("shared_batch"))->hasFocus());
  EXPECT_TRUE(printed.empty());
  enter(dialog.field(QStringLiteral("shared_batch")));
  ASSERT_EQ(printed.size(), 1u);
  // After the print the texts stay and the first field has the focus again.
  EXPECT_EQ(dialog.field(keys[1])->text(), "2");
  EXPECT_TRUE(dialog.field(keys[0])->hasFocus());
  EXPECT_TRUE(overlays.shown1());

  // Enter in a field that is not the dialog's is not the dialog's.
  QLineEdit outside(&window);
  outside.show();
  outside.setFocus();
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  EXPECT_FALSE(dialog._handleDialogKey(&press));
  EXPECT_EQ(printed.size(), 1u);
}

TEST_F(InputVariableDialogTest, LineBreaksCannotBeEntered) {
  auto lot = input("Lot", "L1");
  addLinked(lot);
  InputVariableDialog &dialog = show({lot}, {});
  QLineEdit *field = dialog.field(dialog.orderedKeys().first());
  field->clear();
  QApplication::clipboard()->setText(QStringLiteral("a\nb\r\nc"));
  field->paste();
  EXPECT_EQ(field->text(), "abc");
  EXPECT_EQ(lot->defaultValue(), "abc");
}

TEST_F(InputVariableDialogTest, CancelClosesAfterTheFadeAndKeepsWhatWasTyped) {
  auto lot = input("Lot", "L1");
  addLinked(lot);
  InputVariableDialog &dialog = show({lot}, {});
  QLineEdit *field = dialog.field(dialog.orderedKeys().first());
  field->selectAll();
  QTest::keyClicks(field, QStringLiteral("X5"));
  // Escape is not the dialog's key.
  QTest::keyClick(field, Qt::Key_Escape);
  EXPECT_TRUE(overlays.shown1());
  QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isClosing());
  EXPECT_FALSE(dialog.isShown());
  // A confirm while closing does nothing.
  [[maybe_unused]] auto ignored = dialog._onConfirm();
  EXPECT_TRUE(printed.empty());
  settle(440);
  EXPECT_TRUE(overlays.shown1());
  settle(20);
  EXPECT_FALSE(overlays.shown1());
  EXPECT_EQ(lot->defaultValue(), "X5");
}

TEST_F(InputVariableDialogTest, TheCloseButtonCancelsToo) {
  auto lot = input("Lot", "L1");
  addLinked(lot);
  InputVariableDialog &dialog = show({lot}, {});
  QTest::mouseClick(dialog.closeButton(), Qt::LeftButton);
  settle(460);
  EXPECT_FALSE(overlays.shown1());
  EXPECT_TRUE(printed.empty());
}

TEST_F(InputVariableDialogTest, OnceShownNothingAboveTheCardsPrintingRowHoldsAnEffect) {
  auto lot = input("Lot", "L1");
  addLinked(lot);
  InputVariableDialog &dialog = show({lot}, {});
  settle(InputVariableDialog::kFadeMs + 10);  // faded in
  ASSERT_NE(dialog.progressRow(), nullptr);
  expectNoEffectAbove(dialog.progressRow());
  // Closing fades the card out again.
  QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
  settle(50);
  auto *box = dialog.findChild<QWidget *>(QStringLiteral("InputVariableBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_NE(box->graphicsEffect(), nullptr);
}

}  // namespace
