// The parsed form of object text: objects with their property assignments and
// the value forms a property can take. The reader applies it to components, the
// writer produces it, and classes with data of their own (string lists, images)
// read and write it through TFiler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TTextProp;

struct TTextValue {
  enum TKind { vaInteger, vaFloat, vaString, vaIdent, vaNil, vaSet, vaList, vaCollection, vaBinary };
  TKind Kind = vaNil;
  std::int64_t Int = 0;
  long double Ext = 0;                        // floats are read and written as extended
  char FloatSuffix = 0;                       // 's' single, 'c' currency, 'd' date, 0 plain
  std::string Str;                            // string (UTF-8), identifier, or binary bytes
  std::vector<std::string> Elements;          // set element names
  std::vector<TTextValue> List;               // string lists and other lists
  std::vector<std::vector<TTextProp>> Items;  // collection items
  int Line = 0;
  int Column = 0;

  // Defined below TTextProp: making and destroying a value needs the complete
  // type of its collection items.
  static TTextValue Integer(std::int64_t v);
  static TTextValue Float(long double v);
  static TTextValue String(std::string v);
  static TTextValue Ident(std::string v);
  static TTextValue Binary(std::string bytes);
};

struct TTextProp {
  std::string Path;  // "Caption", "Font.Style", "Lines.Strings"
  TTextValue Value;
  int Line = 0;
};

inline TTextValue TTextValue::Integer(std::int64_t v) {
  TTextValue t;
  t.Kind = vaInteger;
  t.Int = v;
  return t;
}
inline TTextValue TTextValue::Float(long double v) {
  TTextValue t;
  t.Kind = vaFloat;
  t.Ext = v;
  return t;
}
inline TTextValue TTextValue::String(std::string v) {
  TTextValue t;
  t.Kind = vaString;
  t.Str = std::move(v);
  return t;
}
inline TTextValue TTextValue::Ident(std::string v) {
  TTextValue t;
  t.Kind = vaIdent;
  t.Str = std::move(v);
  return t;
}
inline TTextValue TTextValue::Binary(std::string bytes) {
  TTextValue t;
  t.Kind = vaBinary;
  t.Str = std::move(bytes);
  return t;
}

struct TTextObject {
  enum TKind { okObject, okInherited, okInline };
  TKind Kind = okObject;
  std::string Name;
  std::string ClassName;
  int Index = -1;  // "[n]" after the class name; kept, not used
  std::vector<TTextProp> Props;
  std::vector<TTextObject> Children;
  int Line = 0;
  int Column = 0;
};
