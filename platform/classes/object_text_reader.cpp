/*
 * Turns object text into live components. The text is parsed and its classes are checked first;
 * then a TSession walks the tree, creates or finds each component, sets its properties through
 * their type information and notes references to other components as fixups. finish() binds these
 * only after the walk, because a reference may name a component that comes later in the text, and
 * then calls Loaded. If the walk throws, abandon() takes back the loading marks and deletes what
 * the session created. A single unknown or invalid property only adds a warning.
 */
#include "platform/classes/object_text_reader.h"

#include "platform/classes/class_registry.h"
#include "platform/classes/collection.h"
#include "platform/classes/events.h"
#include "platform/classes/filer.h"
#include "platform/classes/int_consts.h"
#include "platform/classes/name_compare.h"
#include "platform/classes/object_text_parser.h"
#include "platform/rtl/sysutils_exceptions.h"

std::function<TComponent*(std::string_view Name)> OnFindGlobalComponent;

namespace {
std::string lineText(int line) { return " (line " + std::to_string(line) + ")"; }

// Every class the text makes is known before anything is made, so an unknown
// class changes nothing.
void checkClasses(const TTextObject& node, bool self) {
  // An inherited node is looked up by name, not created, so its class need not be registered. self
  // is false for a root the caller supplies, as that object exists already; its children are still
  // checked.
  if (self && node.Kind != TTextObject::okInherited) {
    if (!GetClass(node.ClassName))
      throw EClassNotFound("Class \"" + node.ClassName + "\" not found (at " + std::to_string(node.Line) + "," +
                           std::to_string(node.Column) + ")");
  }
  for (const TTextObject& child : node.Children) checkClasses(child, true);
}


// Offers one stored value to the defined properties of an object.
class ReadFiler : public TFiler {
 public:
  ReadFiler(std::string_view name, const TTextValue& value) : name_(name), value_(value) {}
  void DefineProperty(const std::string& Name, const std::function<void(const TTextValue&)>& ReadData,
                      const std::function<TTextValue()>&, bool) override {
    // DefineProperties offers its definitions one by one; the first with this name and a read
    // function takes the value, later ones are passed over.
    if (claimed_ || !SameName(Name, name_) || !ReadData) return;
    claimed_ = true;
    ReadData(value_);
  }
  void DefineBinaryProperty(const std::string& Name, const std::function<void(const std::string&)>& ReadData,
                            const std::function<std::string()>&, bool) override {
    if (claimed_ || !SameName(Name, name_) || !ReadData) return;
    // Set before the kind is checked: the property is known even if its value is wrong, and the
    // exception makes readProperty report an invalid value rather than an unknown property.
    claimed_ = true;
    if (value_.Kind != TTextValue::vaBinary) throw EReadError("Binary data expected");
    ReadData(value_.Str);
  }
  bool claimed() const { return claimed_; }

 private:
  // The name is a view and the value a reference, so the filer must not outlive the readProperty
  // call that makes it.
  std::string_view name_;
  const TTextValue& value_;
  bool claimed_ = false;
};

}  // namespace

// One reading pass: the components read so far and the references to bind.
class TObjectTextReader::TSession {
 public:
  TSession(TObjectTextReader& reader, TComponent* root) : r_(reader), root_(root) {}

  void readRoot(const TTextObject& node) {
    // A root that is being designed keeps the name it has; otherwise the name in the text replaces
    // a different one.
    if (!node.Name.empty() && root_->Name() != node.Name && !root_->ComponentState().Contains(csDesigning))
      root_->SetName(node.Name);
    readComponent(node, root_, root_);
  }

  // After everything is read: references are bound, then every component hears Loaded.
  void finish() {
    for (const Fixup& f : fixups_) resolve(f);
    for (TComponent* c : loaded_) {
      // Property setters and the Loaded of earlier components may have freed this one, so the
      // stored pointer is checked before use.
      if (!LiveObjects::IsLive(c)) continue;
      // Cleared one component at a time: while this Loaded runs, the components after it in
      // loaded_ have yet to reach this step.
      c->SetComponentState(c->ComponentState() - TComponentState{csReading});
      c->Loaded();
    }
  }

  // After a failure nothing stays marked as loading, and what the session made goes again.
  void abandon() {
    for (TComponent* c : loaded_)
      if (LiveObjects::IsLive(c)) c->SetComponentState(c->ComponentState() - TComponentState{csReading, csLoading});
    // Newest first, so components go before the ones they were created under; those freed along
    // the way are skipped by the check.
    for (auto it = created_.rbegin(); it != created_.rend(); ++it)
      if (LiveObjects::IsLive(*it)) delete *it;  // what a failed read made goes again
  }

  // A top-level object of back-to-back text, read as a child of Parent.
  TComponent* readTopLevel(const TTextObject& node, TComponent* parent) {
    // readChild records a new component before it reads that component's children, so the first
    // entry added is the top-level one: with 3 entries before, it is created_[3]. If nothing was
    // created the result is nullptr.
    std::size_t before = created_.size();
    readChild(node, parent, root_);
    return created_.size() > before ? created_[before] : nullptr;
  }

 private:
  // A reference waiting for finish(). lookupRoot is kept for each one because it changes inside
  // inline frames; where serves only the warnings.
  struct Fixup {
    TObject* instance;
    PPropInfo prop;
    std::string path;
    TComponent* lookupRoot;
    std::string where;
  };

  void readComponent(const TTextObject& node, TComponent* comp, TComponent* lookupRoot) {
    comp->SetComponentState(comp->ComponentState() + TComponentState{csReading});
    comp->Loading();
    // Listed before any property is read, so that abandon() can clear the marks if the rest fails.
    // Parents therefore precede their children in loaded_.
    loaded_.push_back(comp);
    std::string where = node.Name.empty() ? node.ClassName : node.Name;
    // A component's own properties are set before its children exist, which is one reason why
    // references have to wait.
    for (const TTextProp& p : node.Props) readProperty(comp, p, lookupRoot, where);
    for (const TTextObject& child : node.Children) readChild(child, comp, lookupRoot);
  }

  void readChild(const TTextObject& node, TComponent* parent, TComponent* lookupRoot) {
    // The parent may name another owner for its children; without one they belong to the lookup
    // root.
    TComponent* owner = parent->GetChildOwner();
    if (!owner) owner = lookupRoot;
    TComponent* child = nullptr;
    if (node.Kind == TTextObject::okInherited) {
      // An inherited node changes a component that must be there already. If the owner has none of
      // that name, the handler may supply one through child; failing that, the whole read ends.
      child = owner->FindComponent(node.Name);
      if (!child && r_.OnAncestorNotFound) r_.OnAncestorNotFound(node.Name, GetClass(node.ClassName), child);
      if (!child) throw EReadError("Ancestor for '" + node.Name + "' not found" + lineText(node.Line));
    } else {
      TClass cls = FindClass(node.ClassName);
      // The handler has the first chance to make the component; the registered creator is used
      // only when child is still null.
      if (r_.OnCreateComponent) r_.OnCreateComponent(cls, child);
      if (!child) {
        auto create = PublishedOf(cls).CreateComponent;
        if (!create) throw EReadError("Cannot create a component of class " + node.ClassName + lineText(node.Line));
        child = create(owner);
      }
      // Recorded right after creation, so that a failure in naming or parenting still lets
      // abandon() delete it.
      created_.push_back(child);
      child->Loading();
      std::string name = node.Name;
      if (!name.empty() && r_.OnNameComponent) r_.OnNameComponent(child, name);
      if (!name.empty()) child->SetName(name);
    }
    if (node.Kind == TTextObject::okInline) child->SetInline(true);
    child->SetParentComponent(parent);
    // The components inside an inline frame belong to the frame.
    readComponent(node, child, node.Kind == TTextObject::okInline ? child : lookupRoot);
  }

  void warn(const std::string& message) {
    r_.Warnings.push_back(message);
    if (r_.OnWarning) r_.OnWarning(message);
  }

  void readProperty(TObject* instance, const TTextProp& p, TComponent* lookupRoot, const std::string& where) {
    std::string_view path = p.Path;
    TObject* obj = instance;
    // Each turn resolves one name and cuts it off: for Font.Name the first turn moves obj to the
    // Font object and leaves "Name" for the code below. A step that is not a class property, or
    // holds no object, skips the whole entry with a warning.
    for (std::size_t dot; (dot = path.find('.')) != std::string_view::npos; path.remove_prefix(dot + 1)) {
      PPropInfo step = GetPropInfo(obj, path.substr(0, dot));
      TObject* next = step && step->PropType->Kind == tkClass ? GetObjectProp(obj, step) : nullptr;
      if (!next) return warn("Unknown property \"" + where + "." + p.Path + "\" skipped" + lineText(p.Line));
      obj = next;
    }
    try {
      // Published properties come first; the defined ones are asked only when no published
      // property has the name.
      if (PPropInfo prop = GetPropInfo(obj, path))
        return setValue(obj, prop, p.Value, lookupRoot, where + "." + p.Path);
      if (auto* persistent = dynamic_cast<TPersistent*>(obj)) {
        ReadFiler filer(path, p.Value);
        persistent->DefineProperties(&filer);
        if (filer.claimed()) return;
      }
      warn("Unknown property \"" + where + "." + p.Path + "\" skipped" + lineText(p.Line));
    } catch (const Exception& e) {
      warn("Invalid value of property \"" + where + "." + p.Path + "\": " + e.Message + lineText(p.Line));
    }
  }

  // Raised inside readProperty's try block, so it ends as a warning there, with the path and line
  // added. It does not return, so the cases that end with it cannot fall through.
  [[noreturn]] void invalid() { throw EReadError("Invalid property value"); }

  void setValue(TObject* obj, PPropInfo prop, const TTextValue& v, TComponent* lookupRoot, const std::string& where) {
    PTypeInfo t = prop->PropType;
    switch (t->Kind) {
      case tkInteger:
      case tkInt64:
      case tkQWord:
        if (v.Kind == TTextValue::vaInteger) return SetOrdProp(obj, prop, v.Int);
        if (v.Kind == TTextValue::vaIdent) {
          // Has no value until identToInt succeeds, hence it is used only behind that test.
          std::int64_t n;
          TIdentToInt identToInt = FindIdentToInt(t);
          if (identToInt && identToInt(v.Str, n)) return SetOrdProp(obj, prop, n);
        }
        invalid();
      case tkChar:
      case tkWChar:
        // Takes a string of exactly one byte. The cast keeps high bytes positive: #233 gives 233,
        // not -23.
        if (v.Kind == TTextValue::vaString && v.Str.size() == 1) return SetOrdProp(obj, prop, (unsigned char)v.Str[0]);
        if (v.Kind == TTextValue::vaInteger) return SetOrdProp(obj, prop, v.Int);
        invalid();
      case tkEnumeration:
      case tkBool:
        if (v.Kind == TTextValue::vaIdent) return SetEnumProp(obj, prop, v.Str);
        if (v.Kind == TTextValue::vaInteger) return SetOrdProp(obj, prop, v.Int);
        invalid();
      case tkSet: {
        if (v.Kind != TTextValue::vaSet) invalid();
        std::uint32_t bits = 0;
        // The masks are combined with or, so a repeated element changes nothing and an empty set
        // gives 0; masks 1 and 4 give 5.
        for (const std::string& e : v.Elements) bits |= StringToSet(t, e);
        return SetOrdProp(obj, prop, bits);
      }
      case tkFloat:
        if (v.Kind == TTextValue::vaFloat) return SetFloatProp(obj, prop, double(v.Ext));
        // A whole number without a point is parsed as an integer, so float properties accept both
        // kinds.
        if (v.Kind == TTextValue::vaInteger) return SetFloatProp(obj, prop, double(v.Int));
        invalid();
      case tkVariant: return SetPropValue(obj, prop, variantOf(v));
      case tkClass: return setObject(obj, prop, v, lookupRoot, where);
      case tkMethod: return setMethod(obj, prop, v, lookupRoot);
      default:
        if (v.Kind != TTextValue::vaString) invalid();
        // A copy, so that the handler can change the text before it is stored while the tree stays
        // as parsed.
        std::string content = v.Str;
        if (r_.OnReadStringProperty) r_.OnReadStringProperty(obj, prop, content);
        return SetStrProp(obj, prop, content);
    }
  }

  Variant variantOf(const TTextValue& v) {
    switch (v.Kind) {
      case TTextValue::vaInteger: return Variant((long long)v.Int);
      case TTextValue::vaFloat: return Variant(double(v.Ext));
      case TTextValue::vaString: return Variant(v.Str);
      case TTextValue::vaIdent:
        // With no property type to go by, only True and False have a meaning as identifiers; any
        // other name is invalid.
        if (SameName(v.Str, "True")) return Variant(true);
        if (SameName(v.Str, "False")) return Variant(false);
        invalid();
      case TTextValue::vaNil: return Variant::null();
      default: invalid();
    }
  }

  void setObject(TObject* obj, PPropInfo prop, const TTextValue& v, TComponent* lookupRoot, const std::string& where) {
    if (v.Kind == TTextValue::vaNil) return SetObjectProp(obj, prop, nullptr);
    if (v.Kind == TTextValue::vaIdent) {
      // Nothing is looked up yet, so a wrong name shows only in finish(), as a warning carrying
      // this line number.
      fixups_.push_back({obj, prop, v.Str, lookupRoot, where + lineText(v.Line)});
      return;
    }
    // The collection must already exist in the object: it is filled in place, never created or
    // replaced. A null property fails the test below.
    auto* coll = dynamic_cast<TCollection*>(GetObjectProp(obj, prop));
    if (v.Kind != TTextValue::vaCollection || !coll) invalid();
    coll->BeginUpdate();
    try {
      // The stored items replace those the collection held, for instance ones added by a
      // constructor.
      coll->Clear();
      for (const auto& item : v.Items) {
        TCollectionItem* it = coll->Add();
        for (const TTextProp& p : item)
          readProperty(it, p, lookupRoot, coll->GetNamePath() + "[" + std::to_string(it->Index()) + "]");
      }
    } catch (...) {
      // BeginUpdate needs its EndUpdate on this path too, or the collection would stay in its
      // updating state after the error.
      coll->EndUpdate();
      throw;
    }
    coll->EndUpdate();
  }

  void setMethod(TObject* obj, PPropInfo prop, const TTextValue& v, TComponent* lookupRoot) {
    if (v.Kind == TTextValue::vaNil) return SetMethodProp(obj, prop, TMethod{});
    if (v.Kind != TTextValue::vaIdent) invalid();
    bool handled = false;
    // A handler that sets handled takes over completely; the lookup below, with its error for a
    // missing method, is then skipped.
    if (r_.OnSetMethodProperty) r_.OnSetMethodProperty(obj, prop, v.Str, handled);
    if (handled) return;
    // The method is sought in the class of the lookup root and bound to that object, so events
    // inside an inline frame go to the frame.
    const TMethodCode* code = MethodAddress(lookupRoot->ClassType(), v.Str);
    if (!code) throw EReadError("Method \"" + v.Str + "\" not found");
    SetMethodProp(obj, prop, TMethod{code, lookupRoot});
  }

  // "Button1" or "Frame1.Button1": the first name is looked up among the
  // components of the lookup root (or is the root itself), the others inside it.
  void resolve(const Fixup& f) {
    // The object may have been freed since the reference was noted, for example when its
    // collection was cleared.
    if (!LiveObjects::IsLive(f.instance)) return;
    std::string_view path = f.path;
    std::size_t dot = path.find('.');
    std::string_view first = path.substr(0, dot);
    // The order decides between equal names: a component of the lookup root wins over the root
    // itself, and the global hook is asked last.
    TComponent* c = f.lookupRoot->FindComponent(first);
    if (!c && SameName(f.lookupRoot->Name(), first)) c = f.lookupRoot;
    if (!c && OnFindGlobalComponent) c = OnFindGlobalComponent(first);
    // For Frame1.Button1, c starts as Frame1; the turn cuts "Frame1." off, finds no further dot
    // and looks up Button1 inside it. A name not found makes c null and ends the loop.
    while (c && dot != std::string_view::npos) {
      path.remove_prefix(dot + 1);
      dot = path.find('.');
      c = c->FindComponent(path.substr(0, dot));
    }
    if (!c) return warn("Component \"" + f.path + "\" referenced by \"" + f.where + "\" not found");
    try {
      SetObjectProp(f.instance, f.prop, c);
    } catch (const Exception& e) {
      warn("Invalid value of property \"" + f.where + "\": " + e.Message);
    }
  }

  TObjectTextReader& r_;
  TComponent* root_;
  // loaded_ holds every component read, the root and inherited ones included; created_ holds only
  // those made in readChild. The root is never in created_, so ReadRootComponent has to delete its
  // own.
  std::vector<TComponent*> loaded_;
  std::vector<TComponent*> created_;
  std::vector<Fixup> fixups_;
};

TComponent* TObjectTextReader::ReadRootComponent(std::string_view Text, TComponent* Root) {
  TTextObject tree = ParseObjectText(Text);
  bool ownRoot = Root == nullptr;
  checkClasses(tree, ownRoot);
  if (ownRoot) {
    auto create = PublishedOf(FindClass(tree.ClassName)).CreateComponent;
    if (!create) throw EReadError("Cannot create a component of class " + tree.ClassName);
    Root = create(nullptr);
  }
  TSession session(*this, Root);
  try {
    session.readRoot(tree);
  } catch (...) {
    session.abandon();
    if (ownRoot) delete Root;  // a root made by the read goes with it
    throw;
  }
  session.finish();
  return Root;
}

std::vector<TComponent*> TObjectTextReader::ReadComponents(std::string_view Text, TComponent* Root,
                                                           TComponent* Parent) {
  std::vector<TTextObject> objects = ParseObjectTexts(Text);
  // All objects are checked before the first is read, so an unknown class in the last one leaves
  // Parent untouched.
  for (const TTextObject& node : objects) checkClasses(node, true);
  TSession session(*this, Root);
  std::vector<TComponent*> read;
  try {
    for (const TTextObject& node : objects)
      if (TComponent* c = session.readTopLevel(node, Parent)) read.push_back(c);
  } catch (...) {
    session.abandon();
    throw;
  }
  session.finish();
  return read;
}

// Looks at the first line only and does not parse it: "object Form1: TForm1" gives Form1 and
// TForm1. Both results stay empty when the line has no colon or no blank between keyword and name.
void ReadObjectTextHeader(std::string_view Text, std::string& Name, std::string& ClassName) {
  Name.clear();
  ClassName.clear();
  std::size_t eol = Text.find('\n');
  // Without a line break eol is npos and the whole text counts as the first line.
  std::string_view first = Text.substr(0, eol);
  std::size_t colon = first.find(':');
  if (colon == std::string_view::npos) return;
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
  };
  std::string_view head = trim(first.substr(0, colon));
  if (head.substr(0, 3) == "\xEF\xBB\xBF") head.remove_prefix(3);
  std::size_t space = head.find_first_of(" \t");
  if (space == std::string_view::npos) return;
  std::string_view cls = trim(first.substr(colon + 1));
  // The class name ends at a blank or "[", so "TButton [2]" gives TButton.
  cls = cls.substr(0, cls.find_first_of(" \t["));
  Name = trim(head.substr(space + 1));
  ClassName = cls;
}
