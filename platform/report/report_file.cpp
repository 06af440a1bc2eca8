// The XML form of a report: nested elements named by the parts of a key path
// ("Pages/Page1/Object2/Size/Left"), each holding its value in a Value
// attribute. Page and view lists carry their Count; views carry ClassName.
//
//   Report/Subject, KeyWords, Autor, Comments (lines), DoublePass
//   Values/Count, Values/ItemN/{Name, Typ, OtherKind, DataSet, Field}
//   Pages/Count, Pages/PageN/{Name, Width, Height, Margins/{Left, Top, Right, Bottom},
//     Columns/{Count, Width, Gap, LayoutOrder}}
//   Pages/PageN/Objects/Count, Pages/PageN/Objects/ObjectK/{ClassName, Name,
//     Size/{Left, Top, Width, Height}, Memo (lines), FillColor, Stretched,
//     Frame/{Borders, Color, Width, Style}}
//     Format
//     memos: Alignment, Font/{Name, Size, Bold}, WordWrap, WordBreak, DisplayFormat
//     rounded memos: the memo's keys and RoundRect/{Curve, ShadowWidth, ShadowColor}
//     pictures: Picture (hexadecimal bytes), KeepAspect; shapes: ShapeType
//     check boxes: CheckColor
//     barcodes: Barcode/{BarType (its name), CheckSum, ShowText, Angle}
//     2-D barcodes: BarCode2/BarType (its name)
//     PDF417 barcodes: PDF417/{FixedColumn, FixedRow, ErrorLevel, Options (set
//       text), VerticalView, TextEncode (its name)}; ErrorLevel is kept by the
//       binary form only and written empty in XML
//     bands: BandType, DataSet, Condition, PrintOnFirstPage, NewPageAfter
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <fstream>
#include <map>
#include <sstream>

#include "platform/classes/filer.h"
#include "platform/classes/string_stream.h"
#include "platform/gui/graphic.h"
#include "platform/report/report.h"
#include "platform/report/report_barcode2d.h"
#include "platform/report/report_expression.h"
#include "platform/report/report_export.h"
#include "platform/rtl/xml_library.h"

namespace {

using KeyValues = std::vector<std::pair<std::string, std::string>>;

// The break goes between lines and not after the last one; splitLines relies on this to tell
// whether a final empty line was there.
std::string joinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) text += (i ? "\n" : "") + lines[i];
  return text;
}

std::vector<std::string> linesOf(const TStrings& list) {
  std::vector<std::string> lines;
  for (int i = 0; i < list.Count(); ++i) lines.push_back(list.Get(i));
  return lines;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // getline yields nothing after a final break, so the empty last line is added here: A, break, B,
  // break gives A, B and an empty line.
  if (text.back() == '\n') lines.push_back({});
  return lines;
}

std::string hexOf(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex;
  // High four bits first, so byte 0x4F becomes 4F. The loop variable is unsigned, which keeps c >>
  // 4 between 0 and 15 as an index into the digits.
  for (unsigned char c : bytes) hex += digits[c >> 4], hex += digits[c & 15];
  return hex;
}

// Collects pairs in the order they are put, and both file forms write them in that order.
// Duplicate keys are not checked for; on reading, the later value wins.
class Writer {
 public:
  KeyValues Keys;
  void Put(const std::string& key, const std::string& value) { Keys.emplace_back(key, value); }
  // Enumerations passed to Put arrive here as their ordinals, so the meaning of those values in a
  // file depends on the order of the enumerators.
  void Put(const std::string& key, long long value) { Put(key, std::to_string(value)); }
  // Reader::Bool accepts just these two spellings.
  void PutBool(const std::string& key, bool value) { Put(key, value ? "True" : "False"); }
  void PutFloat(const std::string& key, double value) {
    std::ostringstream text;
    text << value;
    Put(key, text.str());
  }
};

// Place, fill and frame: the same keys for views and prepared views.
template <class V>
void writeBox(Writer& w, const std::string& at, const V& v) {
  // readBox must look for these same names: a key it does not ask for is ignored and leaves the
  // default, without an error. Frame/Style is not among them; writeView adds it for views.
  w.Put(at + "Size/Left", v.x);
  w.Put(at + "Size/Top", v.y);
  w.Put(at + "Size/Width", v.dx);
  w.Put(at + "Size/Height", v.dy);
  w.Put(at + "FillColor", v.FillColor);
  w.Put(at + "Frame/Borders", v.Frames);
  w.Put(at + "Frame/Color", v.FrameColor);
  w.PutFloat(at + "Frame/Width", v.FrameWidth);
}

// After the common keys, the first branch that matches the view's dynamic type adds its own. A new
// view class needs a branch in readView, which raises for class names it does not list, and one
// here if it has keys of its own.
void writeView(Writer& w, const std::string& at, const TfrView& v, bool binary) {
  // The name of the run-time class, by which readView chooses the object to create.
  w.Put(at + "ClassName", std::string(v.ClassType()->name));
  w.Put(at + "Name", v.Name);
  writeBox(w, at, v);
  w.Put(at + "Memo", joinLines(v.Memo));
  w.PutBool(at + "Stretched", v.Stretched);
  w.Put(at + "Frame/Style", v.FrameStyle);
  w.Put(at + "Format", v.Format);
  if (auto* m = dynamic_cast<const TfrMemoView*>(&v)) {
    w.Put(at + "Alignment", m->Alignment);
    w.Put(at + "Font/Name", m->FontName);
    w.Put(at + "Font/Size", m->FontSize);
    w.PutBool(at + "Font/Bold", m->Bold);
    w.PutBool(at + "WordWrap", m->WordWrap);
    w.PutBool(at + "WordBreak", m->WordBreak);
    w.Put(at + "DisplayFormat", m->DisplayFormat);
    // Nested because a rounded memo is also a memo: the outer test already matches it, so a
    // separate branch further down would not be reached.
    if (auto* r = dynamic_cast<const TfrRoundRectView*>(&v)) {
      w.Put(at + "RoundRect/Curve", r->Curve);
      w.Put(at + "RoundRect/ShadowWidth", r->ShadowWidth);
      w.Put(at + "RoundRect/ShadowColor", r->ShadowColor);
    }
  } else if (auto* c = dynamic_cast<const TfrCheckBoxView*>(&v)) {
    w.Put(at + "CheckColor", c->CheckColor);
  } else if (auto* b = dynamic_cast<const TfrBarcodeView*>(&v)) {
    // Stored by name, unlike in prepared pages, which store the ordinal. The name keeps its
    // meaning when the enumeration is reordered.
    w.Put(at + "Barcode/BarType", GetEnumName(&TI_TfrBarcodeType, b->BarType));
    w.PutBool(at + "Barcode/CheckSum", b->CheckSum);
    w.PutBool(at + "Barcode/ShowText", b->ShowText);
    w.Put(at + "Barcode/Angle", b->Angle);
  } else if (auto* b2 = dynamic_cast<const TfrCustomBarCode2dView*>(&v)) {
    w.Put(at + "BarCode2/BarType", GetEnumName(&TI_TBarcode2Type, b2->BarType()));
  } else if (auto* pdf = dynamic_cast<const TfrCustomPDF417View*>(&v)) {
    w.Put(at + "PDF417/FixedColumn", pdf->FixedColumn());
    w.Put(at + "PDF417/FixedRow", pdf->FixedRow());
    // With binary false the key is still written, and readView takes the empty value as a sign to
    // keep the new object's level.
    w.Put(at + "PDF417/ErrorLevel", binary ? std::to_string(pdf->ErrorLevel()) : std::string());
    w.Put(at + "PDF417/Options", SetToString(&TI_TPDF417Options, pdf->Options(), true));
    w.PutBool(at + "PDF417/VerticalView", pdf->VerticalView());
    w.Put(at + "PDF417/TextEncode", GetEnumName(&TI_TPDF417Encode, pdf->TextEncode()));
  } else if (auto* p = dynamic_cast<const TfrPictureView*>(&v)) {
    // Hexadecimal takes two characters per byte but lets arbitrary bytes stand in an XML
    // attribute.
    w.Put(at + "Picture", hexOf(p->Picture));
    w.PutBool(at + "KeepAspect", p->KeepAspect);
  } else if (auto* s = dynamic_cast<const TfrShapeView*>(&v)) {
    w.Put(at + "ShapeType", s->ShapeType);
  } else if (auto* b = dynamic_cast<const TfrBand*>(&v)) {
    w.Put(at + "BandType", b->BandType);
    w.Put(at + "DataSet", b->DataSet);
    w.Put(at + "Condition", b->GroupCondition);
    w.PutBool(at + "PrintOnFirstPage", b->PrintOnFirstPage);
    w.PutBool(at + "NewPageAfter", b->NewPageAfter);
  }
}

// The key-value pairs of an XML text, keyed by element path below the root.
class Reader {
 public:
  // The map is held by reference and must outlive the reader. The origin, a file name or a word
  // such as "stream", is copied and begins the error messages.
  Reader(const std::map<std::string, std::string>& keys, const std::string& origin) : keys_(keys), origin_(origin) {}

  [[noreturn]] void Fail(const std::string& key, const std::string& what) const {
    throw EReportError(origin_ + ": " + key + ": " + what);
  }
  // The fallback is for a missing key only: a key that is present with an empty value returns the
  // empty text.
  std::string Text(const std::string& key, const std::string& fallback = {}) const {
    auto it = keys_.find(key);
    return it == keys_.end() ? fallback : it->second;
  }
  // A missing or empty value gives the fallback, which is not itself checked against the range.
  // Otherwise the whole text must be a number from low to high: with 0 to 15, "12" gives 12, "16"
  // is out of range, and "12a" fails because used is 2 while the text has 3 characters.
  long long Int(const std::string& key, long long fallback, long long low, long long high) const {
    auto it = keys_.find(key);
    if (it == keys_.end() || it->second.empty()) return fallback;
    try {
      std::size_t used = 0;
      long long n = std::stoll(it->second, &used);
      if (used == it->second.size() && n >= low && n <= high) return n;
    } catch (const std::exception&) {
    }
    // Reached by a number that fails the test above and, through the empty handler, by text that
    // stoll cannot convert or hold.
    Fail(key, "bad value \"" + it->second + "\"");
  }
  // Follows the rules of Int for missing, empty and partly numeric text, but has no range.
  double Float(const std::string& key, double fallback) const {
    auto it = keys_.find(key);
    if (it == keys_.end() || it->second.empty()) return fallback;
    try {
      std::size_t used = 0;
      double d = std::stod(it->second, &used);
      if (used == it->second.size()) return d;
    } catch (const std::exception&) {
    }
    Fail(key, "bad value \"" + it->second + "\"");
  }
  // Case matters: "true" raises, while a missing or empty value gives the fallback.
  bool Bool(const std::string& key, bool fallback) const {
    std::string t = Text(key);
    if (t.empty()) return fallback;
    if (t == "True") return true;
    if (t == "False") return false;
    Fail(key, "bad value \"" + t + "\"");
  }
  // The inverse of hexOf, which also takes lower-case digits. A missing key gives empty bytes; an
  // odd length or a character that is no hexadecimal digit raises.
  std::string Bytes(const std::string& key) const {
    std::string hex = Text(key), bytes;
    if (hex.size() % 2) Fail(key, "bad hexadecimal data");
    for (std::size_t i = 0; i < hex.size(); i += 2) {
      int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
      if (hi < 0 || lo < 0) Fail(key, "bad hexadecimal data");
      // For 4F, hi is 4 and lo is 15, giving 4 * 16 + 15 = 79.
      bytes += char(hi * 16 + lo);
    }
    return bytes;
  }

 private:
  // Returns -1 for a character that is not a hexadecimal digit, which Bytes tests for.
  static int nibble(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }
  const std::map<std::string, std::string>& keys_;
  std::string origin_;
};

// The range of int: a long long checked against these bounds can be cast to int without losing
// anything.
constexpr long long kIntMax = 2147483647, kIntMin = -2147483647 - 1;

template <class V>
void readBox(const Reader& r, const std::string& at, V& v) {
  v.x = int(r.Int(at + "Size/Left", 0, kIntMin, kIntMax));
  v.y = int(r.Int(at + "Size/Top", 0, kIntMin, kIntMax));
  // A position may be negative, but a width or height below zero raises.
  v.dx = int(r.Int(at + "Size/Width", 0, 0, kIntMax));
  v.dy = int(r.Int(at + "Size/Height", 0, 0, kIntMax));
  v.FillColor = TColor(r.Int(at + "FillColor", clNone, kIntMin, kIntMax));
  // The upper bound of 15 admits the four lowest bits and no others.
  v.Frames = TfrFrameBorders(r.Int(at + "Frame/Borders", 0, 0, 15));
  v.FrameColor = TColor(r.Int(at + "Frame/Color", clBlack, kIntMin, kIntMax));
  v.FrameWidth = r.Float(at + "Frame/Width", 1);
}

// Creates the object that ClassName names, reads the keys of that class, and then the common ones
// at the end. Missing keys give defaults, so a view with few keys still loads, but a missing
// ClassName counts as an unknown class and raises.
std::unique_ptr<TfrView> readView(const Reader& r, const std::string& at) {
  std::string cls = r.Text(at + "ClassName");
  std::unique_ptr<TfrView> view;
  // Shared by plain and rounded memos. Font name and size fall back to what the new object was
  // constructed with; the other settings have defaults given here.
  auto readMemo = [&](TfrMemoView& m) {
    m.Alignment = TfrMemoAlignment(r.Int(at + "Alignment", frtaLeft, frtaLeft, frtaCenter));
    m.FontName = r.Text(at + "Font/Name", m.FontName);
    m.FontSize = int(r.Int(at + "Font/Size", m.FontSize, 1, 1000));
    m.Bold = r.Bool(at + "Font/Bold", false);
    m.WordWrap = r.Bool(at + "WordWrap", true);
    m.WordBreak = r.Bool(at + "WordBreak", false);
    m.DisplayFormat = r.Text(at + "DisplayFormat");
  };
  if (cls == "TfrMemoView") {
    auto m = std::make_unique<TfrMemoView>();
    readMemo(*m);
    view = std::move(m);
  } else if (cls == "TfrRoundRectView") {
    auto m = std::make_unique<TfrRoundRectView>();
    readMemo(*m);
    m->Curve = int(r.Int(at + "RoundRect/Curve", m->Curve, 0, kIntMax));
    m->ShadowWidth = int(r.Int(at + "RoundRect/ShadowWidth", 0, 0, kIntMax));
    m->ShadowColor = TColor(r.Int(at + "RoundRect/ShadowColor", clGray, kIntMin, kIntMax));
    view = std::move(m);
  } else if (cls == "TfrCheckBoxView") {
    auto c = std::make_unique<TfrCheckBoxView>();
    c->CheckColor = TColor(r.Int(at + "CheckColor", clBlack, kIntMin, kIntMax));
    view = std::move(c);
  } else if (cls == "TfrBarcodeView") {
    auto b = std::make_unique<TfrBarcodeView>();
    std::string type = r.Text(at + "Barcode/BarType", "bcCode128");
    int ordinal = GetEnumValue(&TI_TfrBarcodeType, type);
    // An unknown name gives a negative ordinal, which must not be cast to the enumeration.
    if (ordinal < 0) r.Fail(at + "Barcode/BarType", "unknown barcode type \"" + type + "\"");
    b->BarType = TfrBarcodeType(ordinal);
    b->CheckSum = r.Bool(at + "Barcode/CheckSum", false);
    b->ShowText = r.Bool(at + "Barcode/ShowText", true);
    b->Angle = int(r.Int(at + "Barcode/Angle", 0, 0, 270));
    view = std::move(b);
  } else if (cls == "TfrBarCode2dView") {
    auto b = std::make_unique<TfrBarCode2dView>();
    std::string type = r.Text(at + "BarCode2/BarType");
    // An empty or missing type keeps the one the new object starts with, so only a name that is
    // given has to be known.
    if (!type.empty()) {
      int ordinal = GetEnumValue(&TI_TBarcode2Type, type);
      if (ordinal < 0) r.Fail(at + "BarCode2/BarType", "unknown barcode type \"" + type + "\"");
      b->SetBarType(TBarcode2Type(ordinal));
    }
    view = std::move(b);
  } else if (cls == "TfrPDF417View") {
    auto p = std::make_unique<TfrPDF417View>();
    std::string options = r.Text(at + "PDF417/Options", "[poAutoErrorLevel]");
    std::uint32_t optionBits = 0;
    // StringToSet reports a bad set text by an exception of its own; it is replaced by an
    // EReportError that names the origin and the key.
    try {
      optionBits = StringToSet(&TI_TPDF417Options, options);
    } catch (const Exception&) {
      r.Fail(at + "PDF417/Options", "bad value \"" + options + "\"");
    }
    std::string encode = r.Text(at + "PDF417/TextEncode", "peUTF8");
    int encodeOrdinal = GetEnumValue(&TI_TPDF417Encode, encode);
    if (encodeOrdinal < 0) r.Fail(at + "PDF417/TextEncode", "unknown code page \"" + encode + "\"");
    // An empty error level (as XML files hold it) leaves the default.
    int errorLevel = p->ErrorLevel();
    // Tested before the call because Int would answer an empty text with its fallback 3, not with
    // the object's own level.
    if (!r.Text(at + "PDF417/ErrorLevel").empty()) errorLevel = int(r.Int(at + "PDF417/ErrorLevel", 3, 0, 8));
    p->LoadSettings(TPDF417Options(optionBits), int(r.Int(at + "PDF417/FixedColumn", 0, 0, kIntMax)),
                    int(r.Int(at + "PDF417/FixedRow", 0, 0, kIntMax)), errorLevel,
                    r.Bool(at + "PDF417/VerticalView", false), TPDF417Encode(encodeOrdinal));
    view = std::move(p);
  } else if (cls == "TfrPictureView") {
    auto p = std::make_unique<TfrPictureView>();
    p->Picture = r.Bytes(at + "Picture");
    p->KeepAspect = r.Bool(at + "KeepAspect", true);
    view = std::move(p);
  } else if (cls == "TfrShapeView") {
    auto s = std::make_unique<TfrShapeView>();
    s->ShapeType = TfrShapeType(r.Int(at + "ShapeType", frstRectangle, frstRectangle, frstDiagonal2));
    view = std::move(s);
  } else if (cls == "TfrLineView") {
    // No keys are read here: the common ones below are all that a line takes from the file.
    view = std::make_unique<TfrLineView>();
  } else if (cls == "TfrBand") {
    auto b = std::make_unique<TfrBand>();
    // btNone is both the default and the upper bound, so it must stay the last band type; a type
    // placed after it would be refused.
    b->BandType = TfrBandType(r.Int(at + "BandType", btNone, btReportTitle, btNone));
    b->DataSet = r.Text(at + "DataSet");
    b->GroupCondition = r.Text(at + "Condition");
    b->PrintOnFirstPage = r.Bool(at + "PrintOnFirstPage", true);
    b->NewPageAfter = r.Bool(at + "NewPageAfter", false);
    view = std::move(b);
  } else {
    r.Fail(at + "ClassName", "unknown view class \"" + cls + "\"");
  }
  // From here on the keys are common to the view classes, so they are read once for whichever
  // object was made.
  view->Name = r.Text(at + "Name");
  readBox(r, at, *view);
  view->Memo = splitLines(r.Text(at + "Memo"));
  view->Stretched = r.Bool(at + "Stretched", false);
  view->FrameStyle = TfrFrameStyle(r.Int(at + "Frame/Style", frsSolid, frsSolid, frsDouble));
  view->Format = int(r.Int(at + "Format", 0, kIntMin, kIntMax));
  return view;
}

// Builds keys from the element names on the way down: Left inside Size inside Object1 gives
// Object1/Size/Left. An element without a Value attribute adds no key, but its children are still
// visited. When the same path occurs twice, the later value replaces the earlier one.
void collectKeys(xmlNode* node, const std::string& path, std::map<std::string, std::string>& keys) {
  for (xmlNode* child = node->children; child; child = child->next) {
    // Skips comments and text nodes, such as the line breaks and indentation of a formatted file.
    if (child->type != XML_ELEMENT_NODE) continue;
    std::string key = path + reinterpret_cast<const char*>(child->name);
    // xmlGetProp returns a copy that the caller owns, so it is freed as soon as the string has
    // been taken from it.
    if (xmlChar* value = Xml().xmlGetProp(child, BAD_CAST "Value")) {
      keys[key] = reinterpret_cast<const char*>(value);
      XmlFree(value);
    }
    collectKeys(child, key + "/", keys);
  }
}

// Nested elements, one per key part, each holding its value in Value.
std::string xmlTextOf(const KeyValues& keys) {
  xmlDocPtr doc = Xml().xmlNewDoc(BAD_CAST "1.0");
  xmlNodePtr root = Xml().xmlNewNode(nullptr, BAD_CAST "CONFIG");
  Xml().xmlDocSetRootElement(doc, root);
  // Walks down one element per key part and creates what is not there yet. Report/Subject creates
  // Report and Subject; Report/KeyWords then finds Report and adds only KeyWords.
  for (auto& [key, value] : keys) {
    xmlNodePtr node = root;
    std::size_t start = 0;
    for (;;) {
      std::size_t slash = key.find('/', start);
      std::string part = key.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
      // Searches backwards from the last child because keys with a common beginning are put one
      // after another, so the parent element needed is mostly the newest one.
      xmlNodePtr child = node->last;
      while (child && Xml().xmlStrcmp(child->name, BAD_CAST part.c_str()) != 0) child = child->prev;
      if (!child) child = Xml().xmlNewChild(node, nullptr, BAD_CAST part.c_str(), nullptr);
      node = child;
      if (slash == std::string::npos) break;
      start = slash + 1;
    }
    // On output, line breaks in the value become character references. Written as plain breaks
    // they would be turned into blanks when the attribute is read again, and joined lines could
    // not be split.
    Xml().xmlSetProp(node, BAD_CAST "Value", BAD_CAST value.c_str());
  }
  xmlChar* text = nullptr;
  int size = 0;
  // The library allocates the buffer and reports its size. The text is copied into result before
  // the buffer is released.
  Xml().xmlDocDumpFormatMemoryEnc(doc, &text, &size, "UTF-8", 1);
  std::string result(reinterpret_cast<const char*>(text), std::size_t(size));
  XmlFree(text);
  // Frees the nodes too, since they all hang below the root that was attached to the document.
  Xml().xmlFreeDoc(doc);
  return result;
}

// The key-value pairs of an XML text; malformed text raises naming its line.
std::map<std::string, std::string> keysOf(const std::string& text, const std::string& origin) {
  // The encoding argument takes precedence over one declared in the text. The options forbid
  // network access and stop the library from printing errors, which are raised below instead.
  xmlDocPtr doc = Xml().xmlReadMemory(text.data(), int(text.size()), nullptr, "UTF-8",
                                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (!doc) {
    const xmlError* e = Xml().xmlGetLastError();
    throw EReportError(origin + ": line " + std::to_string(e ? e->line : 0) + ": malformed XML" +
                       (e && e->message ? std::string(" (") + e->message + ")" : ""));
  }
  std::map<std::string, std::string> keys;
  // Starts below the root with an empty path, so the root's name is neither checked nor part of a
  // key.
  collectKeys(Xml().xmlDocGetRootElement(doc), "", keys);
  Xml().xmlFreeDoc(doc);
  return keys;
}

// The binary form: "VPRF", then the number of keys and each key and value,
// every count and length a 32-bit little-endian number.
constexpr char kBinaryMagic[] = "VPRF";

void putLength(std::string& out, std::size_t n) {
  // Least significant byte first: 258 is written as the bytes 02 01 00 00.
  for (int i = 0; i < 4; ++i) out += char((n >> (8 * i)) & 0xFF);
}

std::string binaryOf(const KeyValues& keys) {
  std::string out(kBinaryMagic, 4);
  putLength(out, keys.size());
  for (auto& [key, value] : keys) {
    // The length ahead of each text lets it hold any byte, line breaks and zeros included, without
    // escaping.
    putLength(out, key.size());
    out += key;
    putLength(out, value.size());
    out += value;
  }
  return out;
}

std::map<std::string, std::string> keysOfBinary(const std::string& bytes, const std::string& origin) {
  std::size_t pos = 0;
  // Reads pos at the time of the call, so the message gives the offset at which reading stopped.
  auto fail = [&](const std::string& what) -> void {
    throw EReportError(origin + ": offset " + std::to_string(pos) + ": " + what);
  };
  auto length = [&]() {
    // pos never passes the end of the bytes, so this unsigned subtraction cannot wrap round. The
    // check in text depends on the same rule.
    if (bytes.size() - pos < 4) fail("truncated file");
    std::size_t n = 0;
    // The bytes FF 00 00 00 give 255. Without the cast to unsigned char, a byte above 0x7F could
    // be sign-extended and set the higher bits as well.
    for (int i = 0; i < 4; ++i) n |= std::size_t(static_cast<unsigned char>(bytes[pos + std::size_t(i)])) << (8 * i);
    pos += 4;
    return n;
  };
  auto text = [&]() {
    std::size_t n = length();
    // A length beyond the remaining bytes fails here, before anything is copied; substr alone
    // would quietly return a shorter text.
    if (bytes.size() - pos < n) fail("truncated file");
    std::string t = bytes.substr(pos, n);
    pos += n;
    return t;
  };
  // Input of fewer than four bytes compares unequal as well, so pos can then be set to 4 without
  // passing the end.
  if (bytes.compare(0, 4, kBinaryMagic) != 0) fail("not a report file");
  pos = 4;
  std::map<std::string, std::string> keys;
  // A count larger than the number of pairs present ends in "truncated file", a smaller one in the
  // check after the loop.
  for (std::size_t count = length(); count > 0; --count) {
    std::string key = text();
    // A repeated key keeps its last value, as in the XML form.
    keys[key] = text();
  }
  if (pos != bytes.size()) fail("data after the end of the report");
  return keys;
}

// Binary mode keeps the bytes unchanged, which the lengths and offsets of the binary form need.
std::string fileText(const std::string& fileName) {
  std::ifstream f(fileName, std::ios::binary);
  if (!f) throw EReportError(fileName + ": cannot open the file");
  std::ostringstream bytes;
  bytes << f.rdbuf();
  return bytes.str();
}

}  // namespace

// The list of keys behind both forms of a report. loadKeys is its counterpart, so a key added here
// needs a matching read there. Binary is only passed on to writeView, where it decides about the
// PDF417 error level.
KeyValues TfrReport::reportKeys(bool Binary) const {
  Writer w;
  w.Put("Report/Subject", Subject);
  w.Put("Report/KeyWords", KeyWords);
  w.Put("Report/Autor", ReportAutor);
  w.Put("Report/Comments", joinLines(linesOf(Comments)));
  w.Put("Report/VersionMajor", ReportVersionMajor);
  w.Put("Report/VersionMinor", ReportVersionMinor);
  w.Put("Report/VersionRelease", ReportVersionRelease);
  w.Put("Report/VersionBuild", ReportVersionBuild);
  w.PutFloat("Report/CreateDate", ReportCreateDate);
  w.PutFloat("Report/LastChange", ReportLastChange);
  w.PutBool("Report/DoublePass", DoublePass);
  auto& values = const_cast<TfrValues&>(Values);
  w.Put("Values/Count", values.Items.Count());
  for (int i = 0; i < values.Items.Count(); ++i) {
    // Numbers in keys start at 1 while the lists count from 0: the first value is Values/Item1.
    // Pages and objects follow the same rule, and the loaders add the same 1.
    std::string at = "Values/Item" + std::to_string(i + 1) + "/";
    w.Put(at + "Name", values.Items.Get(i));
    // A name without a value object is written alone. When loaded, it gets the type vtNotAssigned
    // and empty DataSet and Field.
    if (TfrValue* v = values.Objects(i)) {
      w.Put(at + "Typ", v->Typ);
      w.Put(at + "OtherKind", v->OtherKind);
      w.Put(at + "DataSet", v->DataSet);
      w.Put(at + "Field", v->Field);
    }
  }
  w.Put("Pages/Count", pages_.Count());
  for (int i = 0; i < pages_.Count(); ++i) {
    const TfrPage& page = *pages_.Pages(i);
    std::string at = "Pages/Page" + std::to_string(i + 1) + "/";
    w.Put(at + "Name", page.Name);
    w.Put(at + "Width", page.pgWidth);
    w.Put(at + "Height", page.pgHeight);
    w.Put(at + "Margins/Left", page.Margins.Left);
    w.Put(at + "Margins/Top", page.Margins.Top);
    w.Put(at + "Margins/Right", page.Margins.Right);
    w.Put(at + "Margins/Bottom", page.Margins.Bottom);
    w.Put(at + "Columns/Count", page.ColCount);
    w.Put(at + "Columns/Width", page.ColWidth);
    w.Put(at + "Columns/Gap", page.ColGap);
    w.Put(at + "Columns/LayoutOrder", page.LayoutOrder);
    // loadKeys reads as many objects as this says, so the number must agree with the ObjectK keys
    // written below.
    w.Put(at + "Objects/Count", (long long)page.Objects.size());
    for (std::size_t k = 0; k < page.Objects.size(); ++k)
      writeView(w, at + "Objects/Object" + std::to_string(k + 1) + "/", *page.Objects[k], Binary);
  }
  return w.Keys;
}

std::string TfrReport::SaveToXMLText() const { return xmlTextOf(reportKeys()); }

void TfrReport::LoadFromXMLText(const std::string& Text, const std::string& Origin) {
  loadKeys(keysOf(Text, Origin), Origin);
}

// The common end of the XML, binary, stream and template loaders. It first reads and checks the
// keys, then assigns the results to the report. Keys it does not ask for are ignored, so the
// additional keys of a template cause no error.
void TfrReport::loadKeys(const std::map<std::string, std::string>& keys, const std::string& Origin) {
  Reader r(keys, Origin);
  // Missing keys otherwise give defaults, so without this test some unrelated XML file would load
  // as a report with no pages.
  if (!keys.count("Pages/Count")) r.Fail("Pages/Count", "missing; not a report file");

  // Everything is read into fresh objects first, so a bad file changes nothing.
  TfrPages pages;
  // A page that is counted but absent from the file is still created, with defaults. The limit
  // bounds how many a damaged count can produce.
  int pageCount = int(r.Int("Pages/Count", 0, 0, 10000));
  for (int i = 0; i < pageCount; ++i) {
    std::string at = "Pages/Page" + std::to_string(i + 1) + "/";
    TfrPage* page = pages.Add();
    page->Name = r.Text(at + "Name");
    // Falls back to the size that the new page was constructed with; zero and negative sizes
    // raise.
    page->pgWidth = int(r.Int(at + "Width", page->pgWidth, 1, kIntMax));
    page->pgHeight = int(r.Int(at + "Height", page->pgHeight, 1, kIntMax));
    page->Margins.Left = int(r.Int(at + "Margins/Left", page->Margins.Left, 0, kIntMax));
    page->Margins.Top = int(r.Int(at + "Margins/Top", page->Margins.Top, 0, kIntMax));
    page->Margins.Right = int(r.Int(at + "Margins/Right", page->Margins.Right, 0, kIntMax));
    page->Margins.Bottom = int(r.Int(at + "Margins/Bottom", page->Margins.Bottom, 0, kIntMax));
    page->ColCount = int(r.Int(at + "Columns/Count", 1, 1, 1000));
    page->ColWidth = int(r.Int(at + "Columns/Width", 0, 0, kIntMax));
    page->ColGap = int(r.Int(at + "Columns/Gap", 0, 0, kIntMax));
    page->LayoutOrder = TLayoutOrder(r.Int(at + "Columns/LayoutOrder", loColumns, loColumns, loRows));
    long long objects = r.Int(at + "Objects/Count", 0, 0, 1000000);
    // Unlike a missing page, a missing object raises: its ClassName reads as empty, which readView
    // does not accept.
    for (long long k = 0; k < objects; ++k)
      page->Objects.push_back(readView(r, at + "Objects/Object" + std::to_string(k + 1) + "/"));
  }
  TfrValues values;
  long long valueCount = r.Int("Values/Count", 0, 0, 1000000);
  for (long long i = 0; i < valueCount; ++i) {
    std::string at = "Values/Item" + std::to_string(i + 1) + "/";
    // Add returns a reference to the new entry, which is filled in before the next one is added.
    TfrValue& v = values.Add(r.Text(at + "Name"));
    v.Typ = TfrValueType(r.Int(at + "Typ", vtNotAssigned, vtNotAssigned, vtFRVar));
    v.OtherKind = int(r.Int(at + "OtherKind", 0, kIntMin, kIntMax));
    v.DataSet = r.Text(at + "DataSet");
    v.Field = r.Text(at + "Field");
  }
  // Read ahead of the assignments because Bool and Float raise on a bad value, and by then nothing
  // of the report may have changed.
  bool doublePass = r.Bool("Report/DoublePass", false);
  double createDate = r.Float("Report/CreateDate", 0);
  double lastChange = r.Float("Report/LastChange", 0);

  // The reads below this point are plain Text calls, which do not check their values. A new
  // setting that needs Int, Float or Bool has to be read above, or a bad value would leave the
  // report half replaced.
  pages_ = std::move(pages);
  Values = std::move(values);
  // The prepared pages were made from the previous design, so they are dropped along with it.
  emfPages_.Clear();
  prepared_ = false;
  Subject = r.Text("Report/Subject");
  KeyWords = r.Text("Report/KeyWords");
  ReportAutor = r.Text("Report/Autor");
  Comments.Clear();
  for (const std::string& line : splitLines(r.Text("Report/Comments"))) Comments.Add(line);
  ReportVersionMajor = r.Text("Report/VersionMajor");
  ReportVersionMinor = r.Text("Report/VersionMinor");
  ReportVersionRelease = r.Text("Report/VersionRelease");
  ReportVersionBuild = r.Text("Report/VersionBuild");
  ReportCreateDate = createDate;
  ReportLastChange = lastChange;
  DoublePass = doublePass;
}

void TfrReport::SaveToXMLFile(const std::string& FName) {
  frWriteFileAtomically(FName, SaveToXMLText());
  // Reached only when the write succeeded, so after a failure the report keeps its earlier name.
  FileName = FName;
}

void TfrReport::LoadFromXMLFile(const std::string& Fname) {
  LoadFromXMLText(fileText(Fname), Fname);
  // Set after loading, because loadKeys leaves FileName alone and a file that fails to load must
  // not become the report's name.
  FileName = Fname;
}

// Prepared pages: Prepared/Count, Prepared/PageN/{Width, Height, Views/Count},
// Prepared/PageN/Views/ViewK/{Kind, Size/{Left, Top, Width, Height}, Text
// (lines), Alignment, Font/{Name, Size, Bold}, FillColor, Frame/{Borders,
// Color, Width}, ShapeType, Picture (hexadecimal bytes), RoundRect/{Curve,
// ShadowWidth, ShadowColor}, Checked, CheckColor, Barcode/{BarType, CheckSum,
// ShowText, Angle}, Symbol (rows of modules of 2-D barcodes, 1 dark)}.
void TfrReport::SavePreparedReport(const std::string& FName) {
  Writer w;
  // The key that LoadPreparedReport requires. A report design has Pages/Count instead, so neither
  // loader accepts the other's file.
  w.Put("Prepared/Count", emfPages_.Count());
  for (int i = 0; i < emfPages_.Count(); ++i) {
    const TfrPreparedPage& page = emfPages_.Pages[std::size_t(i)];
    std::string at = "Prepared/Page" + std::to_string(i + 1) + "/";
    w.Put(at + "Width", page.pgWidth);
    w.Put(at + "Height", page.pgHeight);
    w.Put(at + "Views/Count", (long long)page.Views.size());
    for (std::size_t k = 0; k < page.Views.size(); ++k) {
      const TfrPreparedView& v = page.Views[k];
      std::string vat = at + "Views/View" + std::to_string(k + 1) + "/";
      // Each view gets the full set of keys whatever its kind, so the loader can read them all
      // without choosing by kind.
      w.Put(vat + "Kind", v.ViewKind);
      writeBox(w, vat, v);
      w.Put(vat + "Text", joinLines(v.Lines));
      w.Put(vat + "Alignment", v.Alignment);
      w.Put(vat + "Font/Name", v.FontName);
      w.Put(vat + "Font/Size", v.FontSize);
      w.PutBool(vat + "Font/Bold", v.Bold);
      w.Put(vat + "ShapeType", v.ShapeType);
      w.Put(vat + "Picture", hexOf(v.Picture));
      w.Put(vat + "RoundRect/Curve", v.Curve);
      w.Put(vat + "RoundRect/ShadowWidth", v.ShadowWidth);
      w.Put(vat + "RoundRect/ShadowColor", v.ShadowColor);
      w.PutBool(vat + "Checked", v.Checked);
      w.Put(vat + "CheckColor", v.CheckColor);
      // The ordinal, where a report design stores the type's name. Reordering TfrBarcodeType would
      // change the meaning of prepared files already saved.
      w.Put(vat + "Barcode/BarType", v.BarType);
      w.PutBool(vat + "Barcode/CheckSum", v.CheckSum);
      w.PutBool(vat + "Barcode/ShowText", v.ShowText);
      w.Put(vat + "Barcode/Angle", v.Angle);
      w.Put(vat + "Symbol", joinLines(v.Modules));
    }
  }
  frWriteFileAtomically(FName, xmlTextOf(w.Keys));
}

void TfrReport::LoadPreparedReport(const std::string& FName) {
  // The map needs a variable of its own because the reader keeps a reference to it for the rest of
  // the method.
  std::map<std::string, std::string> keys = keysOf(fileText(FName), FName);
  Reader r(keys, FName);
  if (!keys.count("Prepared/Count")) r.Fail("Prepared/Count", "missing; not a prepared report file");
  TfrEMFPages pages;
  // Pages and views that are counted but absent come out with the defaults below; there is no
  // class name here whose absence would raise.
  long long count = r.Int("Prepared/Count", 0, 0, 1000000);
  for (long long i = 0; i < count; ++i) {
    std::string at = "Prepared/Page" + std::to_string(i + 1) + "/";
    TfrPreparedPage page;
    page.pgWidth = int(r.Int(at + "Width", 794, 1, kIntMax));
    page.pgHeight = int(r.Int(at + "Height", 1123, 1, kIntMax));
    long long views = r.Int(at + "Views/Count", 0, 0, 10000000);
    for (long long k = 0; k < views; ++k) {
      std::string vat = at + "Views/View" + std::to_string(k + 1) + "/";
      TfrPreparedView v;
      v.ViewKind =
          TfrPreparedView::Kind(r.Int(vat + "Kind", 0, TfrPreparedView::MemoKind, TfrPreparedView::PDF417Kind));
      readBox(r, vat, v);
      v.Lines = splitLines(r.Text(vat + "Text"));
      v.Alignment = TfrMemoAlignment(r.Int(vat + "Alignment", frtaLeft, frtaLeft, frtaCenter));
      v.FontName = r.Text(vat + "Font/Name");
      v.FontSize = int(r.Int(vat + "Font/Size", 10, 1, 1000));
      v.Bold = r.Bool(vat + "Font/Bold", false);
      v.ShapeType = TfrShapeType(r.Int(vat + "ShapeType", frstRectangle, frstRectangle, frstDiagonal2));
      v.Picture = r.Bytes(vat + "Picture");
      v.Curve = int(r.Int(vat + "RoundRect/Curve", 0, 0, kIntMax));
      v.ShadowWidth = int(r.Int(vat + "RoundRect/ShadowWidth", 0, 0, kIntMax));
      v.ShadowColor = TColor(r.Int(vat + "RoundRect/ShadowColor", clGray, kIntMin, kIntMax));
      v.Checked = r.Bool(vat + "Checked", false);
      v.CheckColor = TColor(r.Int(vat + "CheckColor", clBlack, kIntMin, kIntMax));
      // bcCodeEAN13 is the upper bound, so a barcode type added after it is refused until the
      // bound is moved.
      v.BarType = TfrBarcodeType(r.Int(vat + "Barcode/BarType", bcCode128, bcCode_2_5_interleaved, bcCodeEAN13));
      v.CheckSum = r.Bool(vat + "Barcode/CheckSum", false);
      v.ShowText = r.Bool(vat + "Barcode/ShowText", true);
      v.Angle = int(r.Int(vat + "Barcode/Angle", 0, 0, 270));
      v.Modules = splitLines(r.Text(vat + "Symbol"));
      page.Views.push_back(std::move(v));
    }
    pages.Pages.push_back(std::move(page));
  }
  // Replaced only after the whole file has been read. A bad file therefore leaves the earlier
  // prepared pages and prepared_ as they were.
  emfPages_ = std::move(pages);
  prepared_ = true;
}

void TfrReport::SaveToFile(const std::string& FName) {
  // Passing true keeps the PDF417 error level in the file, as do templates, streams and the
  // ReportForm property.
  frWriteFileAtomically(FName, binaryOf(reportKeys(true)));
  FileName = FName;
}

void TfrReport::LoadFromFile(const std::string& FName) {
  loadKeys(keysOfBinary(fileText(FName), FName), FName);
  FileName = FName;
}

// A template is the binary form with two more keys: Template/Comments (lines)
// and Template/Bitmap (the picture's stream bytes in hexadecimal).
void TfrReport::SaveTemplate(const std::string& fname, TStrings* comm, TBitmap* Bmp) {
  Writer w;
  // Begins with the complete list of report keys, so LoadFromFile can also open a template as an
  // ordinary report.
  w.Keys = reportKeys(true);
  // Written even when there are no comments, because LoadTemplate recognises a template by the
  // presence of this key.
  w.Put("Template/Comments", comm ? joinLines(linesOf(*comm)) : std::string());
  std::string picture;
  // No bitmap and an empty bitmap are stored alike, as an empty value.
  if (Bmp && !Bmp->Empty()) {
    TBytesStream bytes;
    Bmp->SaveToStream(&bytes);
    picture = bytes.Bytes();
  }
  w.Put("Template/Bitmap", hexOf(picture));
  frWriteFileAtomically(fname, binaryOf(w.Keys));
}

// Each result is optional: with Load false the report stays as it is, and a null comm or Bmp is
// skipped.
void TfrReport::LoadTemplate(const std::string& fname, TStrings* comm, TBitmap* Bmp, bool Load) {
  std::map<std::string, std::string> keys = keysOfBinary(fileText(fname), fname);
  Reader r(keys, fname);
  if (!keys.count("Template/Comments")) r.Fail("Template/Comments", "missing; not a report template");
  // Decoded ahead of loadKeys, so bad hexadecimal data raises while the report is still unchanged.
  std::string picture = r.Bytes("Template/Bitmap");
  // The report is read first, so a bad template changes none of the outputs.
  if (Load) loadKeys(keys, fname);
  if (comm) {
    comm->Clear();
    for (const std::string& line : splitLines(r.Text("Template/Comments"))) comm->Add(line);
  }
  if (Bmp) {
    if (picture.empty()) {
      // A template without a picture empties the bitmap, so the image it held before does not
      // remain.
      Bmp->SetSize(0, 0);
      return;
    }
    TStringStream bytes(picture);
    try {
      Bmp->LoadFromStream(&bytes);
    } catch (const Exception& e) {
      // Raises the stream's error again with the file name and the key in front of it.
      r.Fail("Template/Bitmap", e.Message);
    }
  }
}

void TfrReport::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // Becomes true with at least one value, or with a page that holds an object; pages without
  // objects do not count. It is handed to the filer as the sign that there is a form to store.
  bool designed = Values.Items.Count() > 0;
  for (int i = 0; i < pages_.Count() && !designed; ++i) designed = !pages_.Pages(i)->Objects.empty();
  // The property holds the same bytes as a report file. Reading goes through loadKeys, so damaged
  // data raises before the report is changed.
  Filer->DefineBinaryProperty(
      "ReportForm", [this](const std::string& Bytes) { loadKeys(keysOfBinary(Bytes, "ReportForm"), "ReportForm"); },
      [this] { return binaryOf(reportKeys(true)); }, designed);
}

void TfrReport::SaveToStream(TStream* Stream) {
  std::string bytes = binaryOf(reportKeys(true));
  // No total length is written ahead of the bytes, so the report has to be the last thing in its
  // stream.
  Stream->WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
}

void TfrReport::LoadFromStream(TStream* Stream) {
  // Takes everything from the current position to the end. Bytes that follow the report make
  // keysOfBinary raise.
  std::string bytes(std::size_t(Stream->GetSize() - Stream->GetPosition()), '\0');
  Stream->ReadBuffer(bytes.data(), std::int64_t(bytes.size()));
  loadKeys(keysOfBinary(bytes, "stream"), "stream");
}

void TfrReport::SaveToXMLStream(TStream* Stream) { Stream->WriteBytes(SaveToXMLText()); }

// The word "stream" takes the place of the file name in error messages.
void TfrReport::LoadFromXMLStream(TStream* Stream) { LoadFromXMLText(Stream->ReadAll(), "stream"); }
