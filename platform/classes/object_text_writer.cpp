/*
 * Turns a component and its children into a TTextObject tree and prints that tree as text.
 * componentTree calls itself for each child; writeProperties walks the published properties, asks
 * propertyValue for each value and then lets the object add its own data through WriteFiler.
 * propertyValue and writeProperties call each other for nested objects, which append lines with
 * dotted paths to the same Out vector instead of giving back a value. LookupRoot is handed on
 * unchanged through the whole walk, because references and handler names are written relative to
 * it.
 */
#include "platform/classes/object_text_writer.h"

#include "platform/classes/collection.h"
#include "platform/classes/filer.h"
#include "platform/classes/int_consts.h"
#include "platform/classes/object_text_printer.h"

namespace {
// Collects what an object's defined properties want written.
class WriteFiler : public TFiler {
 public:
  // Keeps references only, so the prefix and the vector must outlive the filer; writeProperties
  // uses it as a local within one call.
  WriteFiler(const std::string& prefix, std::vector<TTextProp>& out) : prefix_(prefix), out_(out) {}
  void DefineProperty(const std::string& Name, const std::function<void(const TTextValue&)>&,
                      const std::function<TTextValue()>& WriteData, bool HasData) override {
    // WriteData runs only when HasData is set. With prefix "Lines." and name "Strings" the line
    // gets the path Lines.Strings.
    if (HasData && WriteData) out_.push_back({prefix_ + Name, WriteData(), 0});
  }
  void DefineBinaryProperty(const std::string& Name, const std::function<void(const std::string&)>&,
                            const std::function<std::string()>& WriteData, bool HasData) override {
    if (HasData && WriteData) out_.push_back({prefix_ + Name, TTextValue::Binary(WriteData()), 0});
  }

 private:
  const std::string& prefix_;
  std::vector<TTextProp>& out_;
};

// NoDefault marks a property without a default, whose value is written whatever it is. With a
// default of 1024, 1024 is left out and 2048 is written.
bool differsFromDefault(PPropInfo prop, std::int64_t value) {
  return prop->Default == NoDefault || value != prop->Default;
}

// How a component is named from inside LookupRoot: its own name when the root
// owns it (or is it), else qualified by its owner.
std::string referenceName(TComponent* c, TComponent* lookupRoot) {
  // Only the direct owner is used, however deep the component sits: Table1 owned by Form2 becomes
  // Form2.Table1.
  if (c == lookupRoot || c->Owner() == lookupRoot || !c->Owner()) return c->Name();
  return c->Owner()->Name() + "." + c->Name();
}
}  // namespace

std::string TObjectTextWriter::WriteRootComponent(TComponent* Root) { return WriteComponent(Root, Root); }

std::string TObjectTextWriter::WriteComponent(TComponent* Component, TComponent* LookupRoot) {
  return PrintObjectText(componentTree(Component, LookupRoot));
}

TTextObject TObjectTextWriter::componentTree(TComponent* Component, TComponent* LookupRoot) {
  TTextObject node;
  // The root itself is written as a plain object even when it carries csInline; otherwise its
  // children would be left out.
  bool isInline = Component->ComponentState().Contains(csInline) && Component != LookupRoot;
  node.Kind = isInline ? TTextObject::okInline : TTextObject::okObject;
  node.Name = Component->Name();
  node.ClassName = Component->ClassName();
  writeProperties(Component, "", LookupRoot, node.Props);
  // An inline frame's own components come from the frame's design.
  if (!isInline)
    Component->GetChildren([&](TComponent* child) { node.Children.push_back(componentTree(child, LookupRoot)); },
                           LookupRoot);
  return node;
}

void TObjectTextWriter::writeProperties(TObject* Instance, const std::string& Prefix, TComponent* LookupRoot,
                                        std::vector<TTextProp>& Out) {
  for (PPropInfo prop : GetPropList(Instance->ClassType())) {
    if (!prop->IsStored(Instance)) continue;
    TTextValue value;
    if (propertyValue(Instance, prop, Prefix, LookupRoot, Out, value)) Out.push_back({Prefix + prop->Name, value, 0});
  }
  // Nested objects come through here too with their own prefix, so the data of a string list lands
  // under the property that holds it.
  if (auto* persistent = dynamic_cast<TPersistent*>(Instance)) {
    WriteFiler filer(Prefix, Out);
    persistent->DefineProperties(&filer);
  }
}

// The value to write for one property, or false when nothing is written (nested
// objects add their own lines to Out).
bool TObjectTextWriter::propertyValue(TObject* Instance, PPropInfo prop, const std::string& Prefix,
                                      TComponent* LookupRoot, std::vector<TTextProp>& Out, TTextValue& value) {
  PTypeInfo t = prop->PropType;
  if (t->Kind == tkClass) {
    TObject* obj = GetObjectProp(Instance, prop);
    if (!obj) return false;
    auto* comp = dynamic_cast<TComponent*>(obj);
    // A subcomponent's properties are written in place, even when the property has no setter. This
    // test must therefore stay ahead of the IsWritable check and of the reference branch, which
    // would write only a name.
    if (comp && comp->ComponentStyle().Contains(csSubComponent)) {
      writeProperties(comp, Prefix + prop->Name + ".", LookupRoot, Out);
      return false;
    }
    if (!prop->IsWritable()) return false;
    if (comp) {
      if (comp->Name().empty()) return false;
      value = TTextValue::Ident(referenceName(comp, LookupRoot));
      return true;
    }
    // Paths inside an item start afresh with an empty prefix. An empty collection is still
    // written, as one without items.
    if (auto* coll = dynamic_cast<TCollection*>(obj)) {
      value.Kind = TTextValue::vaCollection;
      for (int i = 0; i < coll->Count(); ++i) {
        value.Items.emplace_back();
        writeProperties(coll->Items(i), "", LookupRoot, value.Items.back());
      }
      return true;
    }
    writeProperties(obj, Prefix + prop->Name + ".", LookupRoot, Out);
    return false;
  }
  if (!prop->IsWritable()) return false;
  switch (t->Kind) {
    case tkMethod: {
      TMethod m = GetMethodProp(Instance, prop);
      if (!m.Code) return false;
      std::string name;
      bool handled = false;
      // The hook is asked first. Unless it sets Handled, a handler whose Data is the lookup root
      // gets its published method name, replacing what the hook put in name; an empty name drops
      // the property.
      if (OnWriteMethodProperty) OnWriteMethodProperty(Instance, prop, m, name, handled);
      if (!handled && m.Data == LookupRoot) name = MethodName(LookupRoot->ClassType(), m.Code);
      if (name.empty()) return false;
      value = TTextValue::Ident(name);
      return true;
    }
    case tkInteger:
    case tkInt64:
    case tkQWord: {
      std::int64_t v = GetOrdProp(Instance, prop);
      if (!differsFromDefault(prop, v)) return false;
      std::string ident;
      // Types with a registered converter are written by identifier; a value the converter does
      // not know falls back to the number.
      TIntToIdent intToIdent = FindIntToIdent(t);
      value = intToIdent && intToIdent(v, ident) ? TTextValue::Ident(ident) : TTextValue::Integer(v);
      return true;
    }
    case tkChar:
    case tkWChar: {
      std::int64_t v = GetOrdProp(Instance, prop);
      if (!differsFromDefault(prop, v)) return false;
      // 65 becomes the string "A"; 8364 does not fit one char and is written as an integer.
      value = v < 256 ? TTextValue::String(std::string(1, char(v))) : TTextValue::Integer(v);
      return true;
    }
    case tkEnumeration:
    case tkBool: {
      std::int64_t v = GetOrdProp(Instance, prop);
      if (!differsFromDefault(prop, v)) return false;
      value = TTextValue::Ident(GetEnumName(t, v));
      return true;
    }
    case tkSet: {
      std::int64_t v = GetOrdProp(Instance, prop);
      if (!differsFromDefault(prop, v)) return false;
      value.Kind = TTextValue::vaSet;
      // One bit goes to SetToString at a time, so each name becomes its own element: 5 gives the
      // names of bits 0 and 2. An empty set that differs from the default is written without
      // elements.
      for (unsigned i = 0; i < 32; ++i)
        if (v & (std::int64_t(1) << i)) value.Elements.push_back(SetToString(t, 1u << i));
      return true;
    }
    case tkFloat: {
      // Floats are compared with zero, not with prop->Default.
      double v = GetFloatProp(Instance, prop);
      // The platform writes a currency even when it is zero.
      if (v == 0 && t->FloatType != ftCurr) return false;
      value = TTextValue::Float(v);
      return true;
    }
    case tkVariant: {
      Variant v = GetPropValue(Instance, prop);
      if (v.isEmpty() || v.isNull()) return false;
      if (v.isString()) value = TTextValue::String(v.toString());
      else if (v.type() == varBoolean) value = TTextValue::Ident(v.toBool() ? "True" : "False");
      else if (v.isInteger()) value = TTextValue::Integer(v.toInt64());
      else value = TTextValue::Float(v.toDouble());
      return true;
    }
    default: {
      // The remaining kinds are read as strings; an empty string counts as nothing to write.
      std::string s = GetStrProp(Instance, prop);
      if (s.empty()) return false;
      value = TTextValue::String(s);
      return true;
    }
  }
}
