/*
 * Finds the name before the caret and passes the matching rows to a callback. The text is
 * tokenized and mapped first; findContext then fills the prefix and the dotted qualifiers, and
 * whether there are qualifiers decides between listing the whole scope and listing the members of
 * what they lead to. Resolution keeps two tracks, a class from a code map and a type from the
 * compiler, because a class written in the module can descend from one that the compiler knows.
 * Rows are neither filtered by the prefix nor cleared of duplicates here.
 */
#include "studio/editor/code_completion.h"

#include <algorithm>

#include "core/routines.h"
#include "core/type_descriptors.h"
#include "core/compiler.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/utf8.h"
#include "studio/editor/ide_keywords.h"
#include "studio/editor/memo_tokens.h"

// ckNoTag has no case of its own and takes the default, as any unknown kind does.
TCompletionTag CompletionTag(int Kind) {
  switch (Kind) {
    case ckProperty: return {"prop    ", 0x800080, 0xFF00FF};
    case ckIndexedProperty: return {"indprop ", 0x800080, 0xFF00FF};
    case ckObject: return {"object  ", 0x800000, 0xFFFF};
    case ckVariable: return {"var     ", 0x80, 0xFF};
    case ckProcedure: return {"proc    ", 0x800000, 0xFFFF};
    case ckFunction: return {"func    ", 0x800000, 0xFFFF};
    case ckField: return {"field   ", 0x800000, 0xFFFF};
    case ckKeyword: return {"keyword ", 0, 0xFFFFFF};
    case ckTable: return {"table   ", 0x800000, 0xFFFF};
    case ckInParameter: return {"InParam ", 0x80, 0x80};
    case ckOutParameter: return {"OutPara ", 0x80, 0x80};
    case ckConstant: return {"const   ", 0xFF0000, 0xFFFF};
    case ckType: return {"type    ", 0x8000, 0xFF00};
    default: return {"", 0, 0xFFFFFF};
  }
}

TSetOf<TTypeKind> AllPropertyKinds() { return TSetOf<TTypeKind>::FromOrdinal(0xFFFFFFFFu); }

TPropList::TPropList(TClass AClass, TSetOf<TTypeKind> Kinds) {
  if (!AClass) return;
  // Properties without a PropType are left out, so users of the list may read PropType->Name
  // without a test, as addCompilerMembers does.
  for (PPropInfo info : GetPropList(AClass))
    if (info->PropType && Kinds.Contains(info->PropType->Kind)) items_.push_back(info);
  // Case is ignored in the order, and names that differ only in case keep the order GetPropList
  // gave them.
  std::stable_sort(items_.begin(), items_.end(),
                   [](PPropInfo a, PPropInfo b) { return AsciiLowerCase(a->Name) < AsciiLowerCase(b->Name); });
}

namespace {

std::string parameterText(const TZoProcItem& routine) {
  std::string text;
  for (int i = 0; i < routine.ParamCount(); ++i) {
    if (i) text += ", ";
    text += routine.Param(i)->Name + ": " + routine.Param(i)->TypeName;
  }
  return text;
}

// Serves a single request: it keeps references to the caller's request and callback, and the
// lookups leave their results in searched_, mapClass_ and type_.
class TResolver {
 public:
  TResolver(const TCompletionRequest& request, const TAddCompletionItemProc& add) : request_(request), add_(add) {}

  void Run(TCompletionContext& context) {
    TZoMemoParser parser;
    parser.Init(request_.Text, request_.Language);
    parser.Tokenize(tokens_);
    map_.Build(tokens_);
    root_ = map_.Root();
    // Maps of used modules are built before any lookup needs them. A module for which the callback
    // answers null is skipped.
    if (request_.BuildModuleCodeMap)
      for (const std::string& used : root_->UsedUnits)
        if (auto map = request_.BuildModuleCodeMap(used)) usedMaps_.push_back(std::move(map));
    findContext(context);
    if (context.Qualifiers.empty()) listScope();
    else listMembers(context.Qualifiers);
  }

 private:
  // ---- the name before the caret ----
  void findContext(TCompletionContext& context) {
    // The caret counts from 1, token positions from 0.
    const int col = request_.Caret.X - 1, line = request_.Caret.Y - 1;
    int at = -1;
    for (int i = 0; i < tokens_.Count(); ++i) {
      const TMemoToken& t = tokens_.Item(i);
      if (t.Code == icEndOfText || t.Line > line) break;
      // Picks the token the caret stands in or directly behind. With "Edit1.Te" at the start of a
      // line and the caret at X 9, col is 8; the last token, with Col 6 and EndCol 8, matches. A
      // caret right before a token does not match it.
      if (t.Line == line && t.Col < col && col <= t.EndCol) {
        at = i;
        break;
      }
    }
    // On blank space both prefix and qualifiers stay empty, so Run lists the whole scope.
    if (at < 0) return;
    if (tokens_.Item(at).Code == icIdentifier) {
      const TMemoToken& t = tokens_.Item(at);
      // Only the part left of the caret counts: with the caret between "Te" and "xt" of "Text" the
      // prefix is "Te". Directly behind a dot there is no identifier and the prefix stays empty.
      context.Prefix = UTF8Copy(t.Text, 1, col - t.Col);
      --at;
    }
    at = stepOver(at);
    if (at < 0 || tokens_.Item(at).Code != icIdentifier) return;
    context.Qualifiers.push_back(tokens_.Item(at).Text);
    // Walks left and inserts at the front, so the qualifiers read as in the text. "Form1.Edit1.Te"
    // first pushes Edit1, then puts Form1 before it; Te remains the prefix.
    while (at >= 2 && tokens_.Item(at - 1).Code == icDot) {
      int before = stepOver(at - 1);
      if (before < 0 || tokens_.Item(before).Code != icIdentifier) break;
      context.Qualifiers.insert(context.Qualifiers.begin(), tokens_.Item(before).Text);
      at = before;
    }
  }

  // Steps back over a "." or over a bracketed part with its brackets.
  int stepOver(int at) const {
    if (at < 0) return at;
    int code = tokens_.Item(at).Code;
    if (code == icDot) return at - 1;
    if (code != icCloseParen && code != icCloseBracket) return at;
    int open = code == icCloseParen ? icOpenParen : icOpenBracket;
    // Counts only brackets of the sort it started on. From the last bracket of "f(g(1))" depth
    // runs 1, 2, 1, 0, and the index of f is answered; without a matching opening bracket the
    // result is -1.
    int depth = 0;
    for (; at >= 0; --at) {
      int c = tokens_.Item(at).Code;
      if (c == code) ++depth;
      else if (c == open && --depth == 0) return at - 1;
    }
    return -1;
  }

  // ---- rows ----
  void addRoutine(const TZoProcItem& routine) {
    // Code map routines go out as procedures whether or not TypeName is set; functions are told
    // apart only in addMembersOf.
    add_(ckProcedure, routine.Name, parameterText(routine), routine.TypeName);
  }

  void addClassMembers(const TZoObjectClass* cls) {
    // Ancestors are looked up by name, so a class naming itself or a ring of classes would never
    // end; the guard stops after 32 levels. An ancestor absent from the searched map ends the walk
    // as well.
    for (int guard = 0; cls && guard < 32; ++guard) {
      for (const auto& child : cls->Children) {
        if (child->Kind == zkRoutine) continue;
        add_(ckVariable, child->Name, "", child->TypeName);
      }
      for (const auto& method : cls->Methods) addRoutine(*method);
      cls = findMapClass(cls->Ancestor);
    }
  }

  void addItemsOf(const TZoProcItem& item, const TZoObjectClass* skipClass) {
    for (const auto& child : item.Children) {
      if (child->Kind == zkRoutine) continue;
      add_(child->Kind == zkConstant ? ckConstant : ckVariable, child->Name, "", child->TypeName);
    }
    for (const auto& routine : item.Routines) addRoutine(*routine);
    // skipClass keeps the members of a class from being listed again when listScope goes from a
    // nested routine out to one of the same class.
    if (item.OwnerClass && item.OwnerClass != skipClass) addClassMembers(item.OwnerClass);
    for (const auto& cls : item.Classes) add_(ckType, cls->Name, "", "");
    for (const auto& type : item.Types) add_(ckType, type->Name, "", type->TypeName);
  }

  void addCompilerMembers(TVpType* type) {
    // Each level adds its own members, those of its alias target and the published properties of
    // its native class before moving to Parent; a null type adds nothing.
    for (int guard = 0; type && guard < 64; ++guard, type = type->Parent) {
      addMembersOf(type);
      if (type->AliasOf) addMembersOf(type->AliasOf);
      if (type->NativeClass) {
        TPropList props(type->NativeClass, AllPropertyKinds());
        for (int i = 0; i < props.Count(); ++i)
          add_(ckProperty, props.GetItem(i)->Name, "", props.GetItem(i)->PropType->Name);
      }
    }
  }

  void addMembersOf(TVpType* type) {
    for (TIdentObject* member : type->Members.Items()) {
      const std::string typeText = member->DataType ? member->DataType->Name : std::string();
      // The order of tests matters: after constants, routines and indexed properties are
      // recognised by their C++ class, so they keep their parameter text whatever their Kind. What
      // matches no test is listed as a variable.
      if (member->Kind == ikConstant) {
        add_(ckConstant, member->Name, "", typeText);
      } else if (auto* routine = dynamic_cast<TVpCustomProc*>(member)) {
        std::string params;
        for (int i = 0; i < routine->ParamCount(); ++i) {
          if (i) params += ", ";
          TIdentObject* p = routine->Params(i);
          params += p->Name + ": " + TypeNameOf(p);
        }
        // A result type is what makes a routine a function here.
        if (member->DataType) add_(ckFunction, member->Name, params, typeText);
        else add_(ckProcedure, member->Name, params, "");
      } else if (auto* indexed = dynamic_cast<TClassIndexedProp*>(member)) {
        std::string params;
        for (std::size_t i = 0; i < indexed->IndexTypes.size(); ++i) {
          if (i) params += ", ";
          if (indexed->IndexTypes[i]) params += indexed->IndexTypes[i]->Name;
        }
        add_(ckIndexedProperty, member->Name, params, typeText);
      } else if (member->Kind == ikNativeProperty || member->Kind == ikScriptProperty) {
        add_(ckProperty, member->Name, "", typeText);
      } else if (member->Kind == ikComponentField) {
        add_(ckObject, member->Name, "", typeText);
      } else {
        add_(ckVariable, member->Name, "", typeText);
      }
    }
  }

  // ---- lookups ----
  TZoObjectClass* findMapClass(const std::string& name) {
    if (TZoObjectClass* cls = currentRoot()->FindClass(name)) return cls;
    return nullptr;
  }
  // Once the first qualifier was found in a used module, class names are looked up in that
  // module's map instead of the edited one.
  TZoProcItem* currentRoot() { return searched_ ? searched_ : root_; }
  TVpType* compilerType(const std::string& name) {
    if (!request_.Compiler || name.empty()) return nullptr;
    // An unknown name comes back as Variant.
    TVpType* type = request_.Compiler->FindType(name, nullptr, false);
    // Variant is accepted only when it was asked for by name; otherwise each unknown name would
    // resolve to it and stop the later lookups from being tried.
    if (type == request_.Compiler->VariantType && LowerName(name) != "variant") return nullptr;
    return type;
  }
  TZoObjectClass* usedClass(const std::string& name) {
    for (auto& map : usedMaps_)
      if (TZoObjectClass* cls = map->Root()->FindClass(name)) return cls;
    return nullptr;
  }

  void listScope() {
    const int col = request_.Caret.X - 1, line = request_.Caret.Y - 1;
    bool onName = false;
    TZoProcItem* routine = root_->FindRoutineAt(col, line, onName);
    // With the caret on the routine's own name, or outside any routine, only the module level and
    // what follows it are listed.
    if (routine && routine != root_ && !onName) {
      addItemsOf(*routine, nullptr);
      // The code map covers the class itself; what it inherits from a compiler type is added here.
      // An ancestor the compiler does not know adds nothing.
      if (routine->OwnerClass) addCompilerMembers(compilerType(routine->OwnerClass->Ancestor));
      for (TZoProcItem* outer = routine->Parent; outer && outer != root_; outer = outer->Parent)
        addItemsOf(*outer, routine->OwnerClass);
    }
    addItemsOf(*root_, nullptr);
    for (auto& map : usedMaps_) addItemsOf(*map->Root(), nullptr);
    if (request_.EnumEngineSymbols) request_.EnumEngineSymbols(add_);
  }

  // The identifier seen from the caret: the module, the routine there, its
  // parent, and the members of the routine's class and its ancestors.
  TZoObject* identFromCaret(const std::string& name) {
    if (TZoObject* found = root_->FindIdent(name)) return found;
    bool onName = false;
    TZoProcItem* routine = root_->FindRoutineAt(request_.Caret.X - 1, request_.Caret.Y - 1, onName);
    for (TZoProcItem* r = routine; r && r != root_; r = r->Parent) {
      if (TZoObject* found = r->FindIdent(name)) return found;
      for (TZoObjectClass* cls = r->OwnerClass; cls; cls = root_->FindClass(cls->Ancestor))
        if (TZoObject* member = cls->FindMember(name)) return member;
    }
    return nullptr;
  }

  // Fills both tracks where it can. For a variable of a class TForm1 declared in the module as
  // descending from TForm, mapClass_ becomes TForm1 and type_ becomes TForm, so both sets of
  // members are listed.
  void resolveTypeName(const std::string& typeName) {
    if ((mapClass_ = findMapClass(typeName))) {
      type_ = compilerType(mapClass_->Ancestor);
      return;
    }
    if ((type_ = compilerType(typeName))) return;
    mapClass_ = usedClass(typeName);
  }

  void listMembers(const std::vector<std::string>& qualifiers) {
    const std::string& first = qualifiers[0];
    // The first source that knows the name wins: a class of the module, a compiler type, a
    // compiler global, an identifier seen from the caret, and last the used modules in turn.
    if ((mapClass_ = root_->FindClass(first))) {
      type_ = compilerType(mapClass_->Ancestor);
    } else if ((type_ = compilerType(first))) {
    } else if (TIdentObject* global = request_.Compiler ? request_.Compiler->Globals.Find(LowerName(first))
                                                        : nullptr) {
      type_ = global->DataType;
    } else if (TZoObject* ident = identFromCaret(first)) {
      resolveTypeName(ident->TypeName);
    } else {
      for (auto& map : usedMaps_) {
        TZoProcItem* used = map->Root();
        if (TZoObjectClass* cls = used->FindClass(first)) {
          searched_ = used;
          mapClass_ = cls;
          break;
        }
        if (TZoObject* ident = used->FindIdent(first)) {
          // Must be set before resolveTypeName, whose class lookup goes through currentRoot and
          // would otherwise search the edited module.
          searched_ = used;
          resolveTypeName(ident->TypeName);
          break;
        }
      }
    }
    // Each further qualifier replaces both tracks. When a name cannot be resolved both become
    // null, the loop ends and no rows are added.
    for (std::size_t i = 1; i < qualifiers.size() && (mapClass_ || type_); ++i) {
      const std::string& name = qualifiers[i];
      TZoObjectClass* nextClass = nullptr;
      TVpType* nextType = nullptr;
      if (mapClass_)
        if (TZoObject* member = mapClass_->FindMember(name)) {
          nextClass = findMapClass(member->TypeName);
          if (!nextClass) nextType = compilerType(member->TypeName);
        }
      // The compiler track is consulted only when the code map gave no type for the member, so a
      // member declared in the module hides an inherited one of the same name.
      if (type_ && !nextClass && !nextType) {
        if (TIdentObject* member = type_->FindMember(LowerName(name))) {
          nextType = member->DataType;
        } else if (type_->NativeClass) {
          // A published property the compiler has no member for is resolved through the name of
          // its type: a Font property of type TFont leads to the compiler's TFont.
          if (PPropInfo prop = GetPropInfo(type_->NativeClass, name); prop && prop->PropType)
            nextType = compilerType(prop->PropType->Name);
        }
      }
      mapClass_ = nextClass;
      type_ = nextType;
    }
    if (type_) addCompilerMembers(type_);
    if (mapClass_) addClassMembers(mapClass_);
  }

  const TCompletionRequest& request_;
  const TAddCompletionItemProc& add_;
  TMemoTokens tokens_;
  TZoCodeMap map_;
  // Points into map_, as searched_ points into one of usedMaps_; the maps are members so that
  // these pointers hold for the whole run.
  TZoProcItem* root_ = nullptr;
  TZoProcItem* searched_ = nullptr;
  std::vector<std::unique_ptr<TZoCodeMap>> usedMaps_;
  TZoObjectClass* mapClass_ = nullptr;
  TVpType* type_ = nullptr;
};
}  // namespace

void CollectCompletionRows(const TCompletionRequest& Request, TCompletionContext& Context,
                           const TAddCompletionItemProc& Add) {
  // findContext only adds to the context, so a reused one must be emptied first or old qualifiers
  // would remain.
  Context = {};
  TResolver(Request, Add).Run(Context);
}
