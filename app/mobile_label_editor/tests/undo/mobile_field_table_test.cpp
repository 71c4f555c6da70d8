#include "mobile_label_editor/document/mobile_label_document.h"
#include "mobile_label_editor/document/mobile_label_field_table.h"
#include "mobile_undo_fixture.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QSignalSpy>

#include <string>
#include <type_traits>

// Every row of the field table, each field on its own: a value set before an undo state
// comes back by undo (with its change signal) and goes again by redo, unless the row says
// undo keeps the field, and a value set
// survives the content snapshot into a fresh controller. A row the undo restore or the
// snapshot skips shows here by its key.

namespace {
using Controller = MobileLabelContentEditorController;

QMetaProperty propertyOf(const char *key) {
  const QMetaObject &meta = MobileLabelDocument::staticMetaObject;
  return meta.property(meta.indexOfProperty(key));
}

template <class T>
T read(const Controller &controller, const char *key) {
  return propertyOf(key).read(&controller.document()).template value<T>();
}

template <class T>
void write(Controller &controller, const char *key, const T &value) {
  ASSERT_TRUE(propertyOf(key).write(&controller.document(), QVariant::fromValue(value))) << key;
}

// A value other than current that every setter and snapshot reader keeps as it is
// (print mode 0..1, separate type 0..4, whole speeds, darkness in tenths).
template <class T>
T otherThan(const T &current) {
  if constexpr (std::is_same_v<T, bool>) {
    return !current;
  } else if constexpr (std::is_same_v<T, int>) {
    return current == 0 ? 1 : current + 1;
  } else if constexpr (std::is_same_v<T, double>) {
    return current + 1;
  } else if constexpr (std::is_same_v<T, QString>) {
    return current + QStringLiteral("x");
  } else {
    static_assert(std::is_same_v<T, MobileTextAlign>);
    return current == MobileTextAlign::left ? MobileTextAlign::right : MobileTextAlign::left;
  }
}
}  // namespace

class MobileFieldTable : public MobileUndoFixture {};

TEST_F(MobileFieldTable, EachRowNamesItsPropertyAndItsNotifySignal) {
  mobile_label_field_table::forEachField([](const auto &field) {
    const QMetaProperty property = propertyOf(field.key);
    ASSERT_TRUE(property.isValid()) << field.key;
    EXPECT_TRUE(property.isWritable()) << field.key;
    EXPECT_EQ(property.notifySignal(), QMetaMethod::fromSignal(field.changed)) << field.key;
  });
}

TEST_F(MobileFieldTable, EachFieldComesBackByUndoAndGoesAgainByRedo) {
  mobile_label_field_table::forEachField([&](const auto &field) {
    using Value = typename std::decay_t<decltype(field)>::ValueType;
    Controller c;
    // The legacy layer's index is kept within the layers on undo: 0 and 1 are.
    c.document().setShapes({textShape(QStringLiteral("a"))});
    const Value before = std::string(field.key) == "textLayerIndex" ? read<Value>(c, field.key)
                                                                    : otherThan(read<Value>(c, field.key));
    write(c, field.key, before);
    c.document().pushUndoState();
    const Value after = otherThan(before);
    write(c, field.key, after);

    QSignalSpy changed(&c.document(), field.changed);
    c.document().undo();
    if (!field.undone) {
      // The one field undo leaves: the print page's start record for the next job.
      EXPECT_STREQ(field.key, "excelStartRecord");
      EXPECT_EQ(read<Value>(c, field.key), after) << field.key << " is kept by undo";
      return;
    }
    EXPECT_EQ(read<Value>(c, field.key), before) << field.key << " after undo";
    EXPECT_EQ(changed.count(), 1) << field.key << " signalled on undo";
    c.document().redo();
    EXPECT_EQ(read<Value>(c, field.key), after) << field.key << " after redo";
  });
}

TEST_F(MobileFieldTable, EachFieldSurvivesTheContentSnapshot) {
  mobile_label_field_table::forEachField([&](const auto &field) {
    using Value = typename std::decay_t<decltype(field)>::ValueType;
    Controller written;
    const Value value = otherThan(read<Value>(written, field.key));
    write(written, field.key, value);
    const Json snapshot = written.document().createContentSnapshot();
    EXPECT_TRUE(snapshot.contains(field.key)) << field.key;

    Controller read_;
    read_.document().applyContentSnapshot(snapshot);
    EXPECT_EQ(read<Value>(read_, field.key), value) << field.key << " after the snapshot";
  });
}

// The editing route's map of the label setup page: a field that alone differs is a
// change, taken into the field, and one undo step.
TEST_F(MobileFieldTable, EachRouteFieldThatAloneDiffersIsTaken) {
  mobile_label_field_table::forEachField([&](const auto &field) {
    using Value = typename std::decay_t<decltype(field)>::ValueType;
    if constexpr (!std::is_same_v<Value, QString> && !std::is_same_v<Value, MobileTextAlign>) {
      if (!field.routeKey) {
        return;
      }
      Controller c;
      const Value value = otherThan(read<Value>(c, field.key));
      Json arguments = Json::object();
      arguments[field.routeKey] = value;
      EXPECT_TRUE(c.document().applyLatestSpecOverrides(arguments, true, true)) << field.routeKey;
      EXPECT_EQ(read<Value>(c, field.key), value) << field.routeKey;
      EXPECT_EQ(c.document().undoStack().size(), 1u) << field.routeKey;
    }
  });
}

TEST_F(MobileFieldTable, AnUndoStateHoldsTheFamiliesAsTheyWereWhenMade) {
  controller.document().setLabelCornerRadius(3);
  controller.document().setPrintCopies(4);
  controller.document().setTextXMm(7);
  const std::shared_ptr<MobileEditorState> state = controller.document().snapshot0();
  controller.document().setLabelCornerRadius(5);
  controller.document().setPrintCopies(6);
  controller.document().setTextXMm(9);
  EXPECT_EQ(state->labelCornerRadius, 3);
  EXPECT_EQ(state->printCopies, 4);
  EXPECT_EQ(state->textXMm, 7);
}
