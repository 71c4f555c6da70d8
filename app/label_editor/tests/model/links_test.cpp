#include "label_editor/models/data_link/const_data_link_information.h"
#include "label_editor/models/data_link/input_data_link_information.h"
#include "label_editor/models/data_link/mysql_link_information.h"
#include "label_editor/models/data_link/shared_variable_link_information.h"
#include "support/test_elements.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <QSignalSpy>

namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> linkKeysOf(const Json &map) {
  std::vector<std::string> keys;
  for (auto it = map.begin(); it != map.end(); ++it)
    keys.push_back(it.key());
  return keys;
}

TEST(LinkerTypeTest, NamesIndexesAndTextForm) {
  const char *names[] = {"Excel", "Serial", "DateTime", "InputVariable", "Const", "SharedVariable", "MySQL"};
  for (int i = 0; i < linker_type::count; ++i) {
    EXPECT_EQ(linker_type::name(LinkerType(i)), QLatin1String(names[i]));
    EXPECT_EQ(linker_type::fromName(names[i]), LinkerType(i));
    EXPECT_EQ(linker_type::fromIndex(i), LinkerType(i));
  }
  EXPECT_EQ(linker_type::textForm(LinkerType::MySQL), "LinkerType.MySQL");
  EXPECT_FALSE(linker_type::fromIndex(7));
  EXPECT_FALSE(linker_type::fromName("const"));
}

TEST(ConstLinkTest, LineBreaksShowAsMarksAndComeBack) {
  ConstDataLinkInformation link(QStringLiteral("a\nb"));
  EXPECT_EQ(link.constDataTextController()->text(), "a<CR><LF>b");
  EXPECT_EQ(link.getLinkData(0), "a\nb");
  EXPECT_EQ(ConstDataLinkInformation::fromDisplayText("x<CR><LF>y"), "x\ny");
  link.updateConstData("c\r\nd");
  EXPECT_EQ(link.constDataTextController()->text(), "c<CR><LF>d");
  EXPECT_EQ(link.constData(), "c\r\nd");
}

TEST(ConstLinkTest, NewHoldsTheSampleAndStoredWithoutDataIsEmpty) {
  EXPECT_EQ(ConstDataLinkInformation().getLinkData(0), "12345678");
  const auto stored = LinkInformation::createFromJson({{"linkerType", "Const"}});
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->getLinkData(0), "");
  EXPECT_TRUE(stored->isLinked());
}

TEST(LinkJsonTest, KeyOrderOfEachKind) {
  ConstDataLinkInformation constant;
  EXPECT_EQ(linkKeysOf(constant.toJson()),
            (std::vector<std::string>{"linkerType", "isLinked", "stableId", "constData"}));
  InputDataLinkInformation input;
  const Json inputJson = input.toJson();
  EXPECT_EQ(linkKeysOf(inputJson),
            (std::vector<std::string>{"linkerType", "isLinked", "stableId", "varName", "defaultValue"}));
  EXPECT_TRUE(inputJson.at("varName").is_null());
  EXPECT_EQ(inputJson.at("defaultValue"), "12345678");
  SharedVariableLinkInformation shared;
  const Json sharedJson = shared.toJson();
  EXPECT_EQ(linkKeysOf(sharedJson),
            (std::vector<std::string>{"linkerType", "isLinked", "stableId", "sharedVariableName",
                                      "internalLinkerInformation"}));
  EXPECT_EQ(sharedJson.at("internalLinkerInformation").at("linkerType"), "Const");
  MySQLLinkInformation placeholder;
  EXPECT_EQ(linkKeysOf(placeholder.toJson()),
            (std::vector<std::string>{"linkerType", "isLinked", "stableId"}));
}

TEST(LinkJsonTest, InputWithNullNameReadsBackEmpty) {
  InputDataLinkInformation input;
  const auto back = LinkInformation::createFromJson(input.toJson());
  auto *read = qobject_cast<InputDataLinkInformation *>(back.get());
  ASSERT_TRUE(read);
  ASSERT_TRUE(read->varName());
  EXPECT_EQ(*read->varName(), "");
  EXPECT_EQ(read->defaultValue(), "12345678");
  EXPECT_EQ(read->stableId(), input.stableId());
}

TEST(LinkJsonTest, KindByNameOrIndexAndTheRejectedForms) {
  LogCapture log;
  EXPECT_EQ(LinkInformation::createFromJson({{"linkerType", 4}, {"constData", "x"}})->linkerType(),
            LinkerType::Const);
  EXPECT_EQ(LinkInformation::createFromJson({{"linkerType", "Const"}})->linkerType(), LinkerType::Const);
  EXPECT_FALSE(LinkInformation::createFromJson({{"constData", "x"}}));
  EXPECT_FALSE(LinkInformation::createFromJson({{"linkerType", nullptr}}));
  EXPECT_FALSE(LinkInformation::createFromJson({{"linkerType", "MySQL"}}));
  EXPECT_FALSE(LinkInformation::createFromJson({{"linkerType", 6}}));
  EXPECT_EQ(log.count("WARNING", "Unknown linkerType: LinkerType.MySQL"), 2);
  EXPECT_THROW(LinkInformation::createFromJson({{"linkerType", "Nope"}}), std::invalid_argument);
  EXPECT_THROW(LinkInformation::createFromJson({{"linkerType", 7}}), std::invalid_argument);
  EXPECT_THROW(LinkInformation::createFromJson({{"linkerType", true}}), std::invalid_argument);
  EXPECT_THROW(LinkInformation::createFromJson({{"linkerType", "Const"}, {"isLinked", "yes"}}),
               std::invalid_argument);
  EXPECT_THROW(LinkInformation::createFromJson({{"linkerType", "Const"}, {"constData", 5}}),
               std::invalid_argument);
}

TEST(LinkIdentityTest, StableIdIsFixedPerObjectAndKeptThroughLoadAndConversion) {
  ConstDataLinkInformation link;
  const QString first = link.stableId();
  bool ok = false;
  const qint64 number = first.toLongLong(&ok);
  EXPECT_TRUE(ok);
  EXPECT_GE(number, 1);
  EXPECT_LT(number, qint64(1) << 30);
  EXPECT_EQ(link.stableId(), first);
  EXPECT_FALSE(link.hasStoredStableId());

  const auto loaded = LinkInformation::createFromJson({{"linkerType", "Const"}, {"stableId", "abc"}});
  EXPECT_EQ(loaded->stableId(), "abc");
}

TEST(LinkConversionTest, OwnKindIsTheSameObjectOtherKindTakesStateAndDefaults) {
  LabelEditorController editor;
  auto element = std::make_shared<TestTextElement>(&editor, "e1", false);
  auto link = std::make_shared<ConstDataLinkInformation>("abc");
  link->setOwnerElement(element.get());
  link->setDataLinker(editor.dataLinker());
  link->setIsLinked(false);
  const QString identity = link->stableId();

  EXPECT_EQ(link->convertTo(LinkerType::Const), link);
  const auto input = link->convertTo(LinkerType::InputVariable);
  ASSERT_TRUE(input);
  EXPECT_EQ(input->linkerType(), LinkerType::InputVariable);
  EXPECT_FALSE(input->isLinked());
  EXPECT_EQ(input->stableId(), identity);
  EXPECT_TRUE(input->hasStoredStableId());
  EXPECT_EQ(input->ownerElement(), element.get());
  EXPECT_EQ(input->dataLinker(), editor.dataLinker());
  EXPECT_EQ(qobject_cast<InputDataLinkInformation *>(input.get())->defaultValue(), "12345678");

  const auto shared = link->convertTo(LinkerType::SharedVariable);
  auto *variable = qobject_cast<SharedVariableLinkInformation *>(shared.get());
  ASSERT_TRUE(variable);
  EXPECT_EQ(variable->internalLinkerInformation()->dataLinker(), editor.dataLinker());
  EXPECT_EQ(link->convertTo(LinkerType::MySQL)->linkerType(), LinkerType::MySQL);
}

TEST(SharedVariableLinkTest, EmptyNameYieldsNothingAndAnInnerSharedVariableIsIgnored) {
  SharedVariableLinkInformation variable;
  EXPECT_EQ(variable.getLinkData(0), "");
  variable.updateSharedVariableName("v");
  EXPECT_EQ(variable.getLinkData(0), "12345678");
  EXPECT_EQ(variable.sharedVariableNameController()->text(), "v");

  const Json nested = {{"linkerType", "SharedVariable"},
                       {"sharedVariableName", "outer"},
                       {"internalLinkerInformation",
                        {{"linkerType", "SharedVariable"},
                         {"sharedVariableName", "inner"},
                         {"internalLinkerInformation", {{"linkerType", "Const"}, {"constData", "deep"}}}}}};
  const auto read = LinkInformation::createFromJson(nested);
  EXPECT_EQ(read->getLinkData(0), "12345678");

  const Json plain = {
      {"linkerType", "SharedVariable"},
      {"sharedVariableName", "outer"},
      {"internalLinkerInformation", {{"linkerType", "InputVariable"}, {"defaultValue", "typed"}}}};
  EXPECT_EQ(LinkInformation::createFromJson(plain)->getLinkData(0), "typed");
}

TEST(SharedVariableLinkTest, DataLinkerPassesToTheWrappedLink) {
  LabelEditorController editor;
  SharedVariableLinkInformation variable;
  variable.setDataLinker(editor.dataLinker());
  EXPECT_EQ(variable.internalLinkerInformation()->dataLinker(), editor.dataLinker());
  auto replacement = std::make_shared<InputDataLinkInformation>();
  variable.setInternalLinkerInformation(replacement);
  EXPECT_EQ(replacement->dataLinker(), editor.dataLinker());
}

TEST(LinkCopyTest, CopiesOnlyFromItsOwnKind) {
  ConstDataLinkInformation target("old");
  InputDataLinkInformation input;
  input.setIsLinked(false);
  target.copyDataFrom(input);
  EXPECT_FALSE(target.isLinked());
  EXPECT_EQ(target.constData(), "old");
  ConstDataLinkInformation source("new\nline");
  target.copyDataFrom(source);
  EXPECT_TRUE(target.isLinked());
  EXPECT_EQ(target.constData(), "new\nline");
  EXPECT_EQ(target.constDataTextController()->text(), "new<CR><LF>line");

  SharedVariableLinkInformation a, b;
  b.updateSharedVariableName("name");
  a.copyDataFrom(b);
  EXPECT_EQ(a.sharedVariableName(), "name");
  EXPECT_EQ(a.internalLinkerInformation(), b.internalLinkerInformation());
}

TEST(LinkOwnerTest, ElementTextJoinsLinksAndSwitchingOneOffDropsIt) {
  LabelEditorController editor;
  auto element = std::make_shared<TestTextElement>(&editor, "e1", false);
  auto ab = std::make_shared<ConstDataLinkInformation>("AB");
  auto twelve = std::make_shared<ConstDataLinkInformation>("12");
  editor.dataLinker()->addLinker(element.get(), ab);
  editor.dataLinker()->addLinker(element.get(), twelve);
  EXPECT_EQ(element->displayData(), "AB12");
  const int before = element->updateDataCalls;
  QSignalSpy linkChanged(ab.get(), &LinkInformation::changed);
  ab->changeIsLinked(false);
  EXPECT_EQ(element->displayData(), "12");
  EXPECT_EQ(element->updateDataCalls, before + 1);
  EXPECT_EQ(linkChanged.count(), 1);
  EXPECT_TRUE(editor.undoRedoController()->undoList().isEmpty());
}

TEST(LinkOwnerTest, RemovingALinkAndAGoneOwner) {
  LabelEditorController editor;
  auto element = std::make_shared<TestTextElement>(&editor, "e1", false);
  auto link = std::make_shared<ConstDataLinkInformation>("AB");
  editor.dataLinker()->addLinker(element.get(), link);
  EXPECT_EQ(editor.dataLinker()->editingLinker(), link.get());
  std::weak_ptr<LinkInformation> watch = link;
  link.reset();
  watch.lock()->removeLinker();
  EXPECT_TRUE(element->dataLinkers().empty());
  EXPECT_TRUE(watch.expired());

  // A link that outlives its element does nothing towards it.
  auto survivor = std::make_shared<ConstDataLinkInformation>("x");
  editor.dataLinker()->addLinker(element.get(), survivor);
  element.reset();
  EXPECT_EQ(survivor->ownerElement(), nullptr);
  survivor->changeIsLinked(false);
  survivor->removeLinker();
  EXPECT_FALSE(survivor->isLinked());
}

TEST(LinkPageResetTest, SharedVariableForwardsOnlyWhileLinked) {
  SharedVariableLinkInformation variable;
  QSignalSpy inner(variable.internalLinkerInformation().get(), &LinkInformation::changed);
  QSignalSpy outer(&variable, &LinkInformation::changed);
  variable.resetPageIndex(3);
  EXPECT_EQ(inner.count(), 1);
  EXPECT_EQ(outer.count(), 1);
  variable.setIsLinked(false);
  variable.resetPageIndex(3);
  EXPECT_EQ(inner.count(), 1);
  EXPECT_EQ(outer.count(), 1);
  MySQLLinkInformation placeholder;
  EXPECT_THROW(placeholder.getLinkData(0), std::logic_error);
  EXPECT_THROW(placeholder.resetPageIndex(0), std::logic_error);
}

}  // namespace
