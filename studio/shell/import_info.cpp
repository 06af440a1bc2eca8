/*
 * Turns the engine's type and identifier tables into the text lines of the information windows.
 * The list functions each walk one table, pick entries by kind or base type and format them, with
 * MakeRoutineHeader shared by plain routines and class methods. DescribeType follows one name
 * instead, and goes on into the element type when that name is a set. The engine must have been
 * compiled before the call, since its tables are the sole source, and nothing here alters them.
 */
#include "studio/shell/import_info.h"

#include <algorithm>

#include "core/routines.h"
#include "core/type_descriptors.h"
#include "core/compiler.h"
#include "platform/classes/type_info.h"

namespace {

// Types are compared by pointer, so two parameters share a group when they refer to the same type
// object, not merely to types of equal name.
bool SameParameterGroup(TIdentObject* A, TIdentObject* B) {
  return A->DataType == B->DataType && A->ByRef == B->ByRef;
}

// Accepts null, which lets callers pass an identifier's DataType unchecked. Single characters
// count as strings and get quotes too.
bool IsStringType(const TVpType* Type) { return Type && (Type->BaseType == btString || Type->BaseType == btChar); }

// Plain byte order: capitals come before small Latin letters, so "Zeta" precedes "alpha".
void SortLines(std::vector<std::string>& Lines) { std::sort(Lines.begin(), Lines.end()); }

std::string Indented(const std::string& Text) { return "    " + Text; }

// Appends to Lines rather than returning a list, so that a set can add its element's description
// directly below its own. An unknown name adds nothing.
void DescribeInto(TVpCompiler& Engine, const std::string& Name, std::vector<std::string>& Lines) {
  TVpType* type = Engine.Types.Find(Name);
  if (!type) return;
  Lines.push_back(type->Name);
  switch (type->BaseType) {
    case btEnum: {
      Lines.push_back("Перечисление (Enum)");
      Lines.push_back("MinVal " + std::to_string(type->MinValue));
      Lines.push_back("MaxVal " + std::to_string(type->MaxValue));
      std::string names;
      // The separator is left out while the text is still empty, so values A, B and C give "(A, B,
      // C)".
      for (TIdentObject* value : type->Values) names += (names.empty() ? "" : ", ") + value->Name;
      Lines.push_back("(" + names + ")");
      break;
    }
    case btSet: {
      Lines.push_back("Множество (Set)");
      // A script's set names its element type as parent; a native one in its type information.
      std::string element;
      if (type->Parent) element = type->Parent->Name;
      else if (type->TypeInfo && type->TypeInfo->CompType) element = type->TypeInfo->CompType->Name;
      if (!element.empty()) {
        Lines.push_back("Множество из " + element);
        // For a set of an enumeration this adds the enumeration's name, bounds and values. If the
        // table does not know the element name, the line above is the last one.
        DescribeInto(Engine, element, Lines);
      }
      break;
    }
    case btClass: {
      Lines.push_back("Класс");
      std::string hierarchy = "Иерархия: " + type->Name;
      // Climbs from the native class to its root through the parent links. Without a native class
      // the line ends after the type's own name.
      for (TClass cls = type->NativeClass; cls; cls = cls->parent) hierarchy += std::string(", ") + cls->name;
      Lines.push_back(hierarchy);
      break;
    }
    // Other base types are described by their name alone, which still makes the result non-empty
    // and so tells a known type from an unknown one.
    default: break;
  }
}

}  // namespace

std::string MakeRoutineHeader(TVpCustomProc* Routine) {
  // The result type is written at the end, so a function without one has to be shown as a
  // procedure.
  const bool function = Routine->IsFunction && Routine->DataType;
  std::string header = (function ? "function " : "procedure ") + Routine->Name;
  const int count = Routine->ParamCount();
  if (count > 0) {
    header += "(";
    for (int i = 0; i < count; ++i) {
      TIdentObject* parameter = Routine->Params(i);
      if (parameter->ByRef) header += "var ";
      header += parameter->Name;
      // Within a group the type is held back until the last member. For A, B: Integer the first
      // pass writes "A, " and skips the rest, the second writes "B: Integer"; a following
      // parameter of another type is then set off by "; ".
      if (i + 1 < count && SameParameterGroup(parameter, Routine->Params(i + 1))) {
        header += ", ";
        continue;
      }
      header += ": " + TypeNameOf(parameter);
      if (i + 1 < count) header += "; ";
    }
    header += ")";
  }
  if (function) header += ": " + Routine->DataType->Name;
  return header;
}

std::vector<std::string> ImportedRoutineLines(TVpCompiler& Engine) {
  std::vector<std::string> lines;
  for (TIdentObject* ident : Engine.Globals.Items())
    if (auto* routine = dynamic_cast<TVpCustomProc*>(ident)) lines.push_back(MakeRoutineHeader(routine));
  return lines;
}

std::vector<std::string> ImportedClassLines(TVpCompiler& Engine) {
  std::vector<std::string> lines;
  for (int i = 0; i < Engine.Types.Count(); ++i) {
    TVpType* type = Engine.Types.GetItem(i);
    if (type->BaseType != btClass) continue;
    lines.push_back(type->NativeClass ? type->Name + " = class (" + type->NativeClass->name + ")" : type->Name);
    std::vector<std::string> properties, methods;
    // Splits the members into two lists. The routine test comes first, then indexed properties,
    // and whatever is left is written as a plain property.
    for (TIdentObject* member : type->Members.Items()) {
      if (auto* method = dynamic_cast<TZoProc*>(member)) {
        methods.push_back(Indented(MakeRoutineHeader(method)));
      } else if (auto* indexed = dynamic_cast<TClassIndexedProp*>(member)) {
        std::string indexTypes;
        // Index types are joined by bare commas, so a property Cells with two Integer indexes
        // reads "Cells[Integer,Integer]: " followed by its type.
        for (TVpType* index : indexed->IndexTypes) indexTypes += (indexTypes.empty() ? "" : ",") + index->Name;
        properties.push_back(Indented(member->Name + "[" + indexTypes + "]: " + TypeNameOf(member)));
      } else {
        properties.push_back(Indented(member->Name + ": " + TypeNameOf(member)));
      }
    }
    // Native classes also carry properties in their type information, which are added to those
    // from the member table. Properties of method kind, the events, are left out.
    if (type->NativeClass)
      for (PPropInfo property : GetPropList(type->NativeClass))
        if (property->PropType && property->PropType->Kind != tkMethod)
          properties.push_back(Indented(property->Name + ": " + property->PropType->Name));
    // The two lists are sorted apart, so within a class the properties stand before the methods.
    SortLines(properties);
    SortLines(methods);
    lines.insert(lines.end(), properties.begin(), properties.end());
    lines.insert(lines.end(), methods.begin(), methods.end());
    lines.push_back(std::string(46, '-'));
  }
  return lines;
}

std::vector<std::string> ImportedConstLines(TVpCompiler& Engine) {
  std::vector<std::string> lines;
  for (TIdentObject* ident : Engine.Globals.Items()) {
    // A routine is kept out even if its kind says constant; routines have their own list.
    if (ident->Kind != ikConstant || dynamic_cast<TVpCustomProc*>(ident)) continue;
    const std::string value = ident->Value.toString();
    lines.push_back(ident->Name + " = " + (IsStringType(ident->DataType) ? "'" + value + "'" : value));
  }
  SortLines(lines);
  return lines;
}

std::vector<std::string> ImportedObjectLines(TVpCompiler& Engine) {
  std::vector<std::string> lines;
  for (TIdentObject* ident : Engine.Globals.Items())
    if (ident->Kind == ikVariable && ident->DataType && ident->DataType->BaseType == btClass)
      lines.push_back(ident->Name + ": " + ident->DataType->Name);
  return lines;
}

std::vector<std::string> ImportedTypeLines(TVpCompiler& Engine) {
  std::vector<std::string> lines;
  // Classes are left out because they have a list of their own with their members.
  for (int i = 0; i < Engine.Types.Count(); ++i)
    if (Engine.Types.GetItem(i)->BaseType != btClass) lines.push_back(Engine.Types.GetItem(i)->Name);
  SortLines(lines);
  return lines;
}

std::vector<std::string> DescribeType(TVpCompiler& Engine, const std::string& Name) {
  std::vector<std::string> lines;
  DescribeInto(Engine, Name, lines);
  return lines;
}
