// Stored forms and the object inspector list published properties in their
// declaration order, with their types, defaults and storage rules; this pins
// all of that, and each property's value on a new component, for every class
// the GUI library registers.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/classes/class_registry.h"
#include "platform/classes/component.h"
#include "tests/gui/gui_test_support.h"

namespace {
std::string valueText(const TPropInfo& prop, TObject* instance) {
  if (prop.PropType->Kind == tkMethod) return prop.GetMethod(instance).Code ? "handler" : "none";
  Variant value = prop.Get(instance);
  if (prop.PropType->Kind == tkClass) {
    TObject* object = LiveObjects::Resolve(value.toInt64());
    return object ? object->ClassName() : "nil";
  }
  return value.toString();
}

std::string describeClass(TClass cls) {
  std::ostringstream out;
  const TPublishedInfo& info = *cls->published;
  out << cls->name << (cls->parent ? std::string(" : ") + cls->parent->name : "") << "\n";
  std::unique_ptr<TComponent> instance(info.CreateComponent ? info.CreateComponent(nullptr) : nullptr);
  for (const auto& prop : info.Properties) {
    out << "  " << prop->Name << ": " << prop->PropType->Name;
    if (prop->Default != NoDefault) out << " default " << prop->Default;
    if (prop->Index != NoIndex) out << " index " << prop->Index;
    out << (prop->IsWritable() ? "" : " read-only") << (prop->StoredProc ? " stored-if" : "");
    if (instance)
      out << " = " << valueText(*prop, instance.get()) << (prop->IsStored(instance.get()) ? "" : " (not stored)");
    out << "\n";
  }
  for (const auto& method : info.Methods) out << "  method " << method.Name << "\n";
  return out.str();
}
}  // namespace

// The classes pinned are those the recorded list names, so that classes other
// libraries linked into this program register (the dataset layer's fields)
// do not shift it; a class the GUI library adds is pinned by adding it there.
TEST(PublishedOrder, EveryRegisteredClassPublishesAsRecorded) {
  std::ifstream in(std::string(VELKO_TEST_DATA) + "/published_order.txt");
  std::stringstream expected;
  expected << in.rdbuf();
  std::vector<std::string> recorded;
  std::istringstream lines(expected.str());
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != ' ') recorded.push_back(line.substr(0, line.find(' ')));
  ASSERT_FALSE(recorded.empty()) << "no classes recorded in published_order.txt";

  std::vector<TClass> classes = RegisteredClasses();
  std::sort(classes.begin(), classes.end(), [](TClass a, TClass b) { return std::string_view(a->name) < b->name; });
  std::string actual;
  for (TClass cls : classes)
    if (cls->published && std::find(recorded.begin(), recorded.end(), cls->name) != recorded.end())
      actual += describeClass(cls);

  if (actual != expected.str()) {
    std::ofstream("published_order.actual.txt") << actual;
    std::istringstream a(actual), e(expected.str());
    std::string al, el;
    int line = 1;
    while (std::getline(a, al) && std::getline(e, el) && al == el) ++line;
    ADD_FAILURE() << "published_order.txt differs at line " << line << ":\n  recorded: " << el
                  << "\n  now:      " << al << "\n(the whole list now is in published_order.actual.txt)";
  }
}
