// The XML data packet: DATAPACKET with METADATA (FIELDS, PARAMS holding the
// change log and the next auto-increment value) and ROWDATA, one ROW per row
// with a field's value as the attribute of its name (absent: Null) and the
// row's change-log state in RowState. Binary blobs and byte fields travel in
// base64, every other value (memos and graphics too) as text. Written by hand
// in UTF-8; read through libxml2 with the network and external entities off.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>

#include "platform/classes/streams.h"
#include "platform/db/buf_packet.h"
#include "platform/db/db_error.h"
#include "platform/db/packed_decimal.h"
#include "platform/db/point_format.h"
#include "platform/rtl/base64.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/float_text.h"
#include "platform/rtl/format_settings.h"
#include "platform/rtl/utf8.h"
#include "platform/rtl/xml_library.h"

namespace {

// How a field type is named in a FIELD element. HasWidth tells whether the writer adds the field's
// Size as its width; fields written without one read back with Size 0.
struct TXmlFieldKind {
  TFieldType DataType;
  const char* FieldType;
  const char* SubType;  // "" when none
  bool HasWidth;
};

// In the order a reader looks a kind up: the first match of (fieldtype,
// subtype) wins, so the writer's duplicates (ftWord as i4) read as the first.
constexpr TXmlFieldKind xmlKinds[] = {
    {ftString, "string", "", true},
    {ftGuid, "string", "Guid", true},
    {ftFixedChar, "string", "", true},
    {ftWideString, "string.uni", "", true},
    {ftFixedWideChar, "string.uni", "", true},
    {ftSmallint, "i2", "", false},
    {ftInteger, "i4", "", false},
    {ftAutoInc, "i4", "Autoinc", false},
    {ftWord, "i4", "", false},
    {ftLargeint, "i8", "", false},
    {ftFloat, "r8", "", false},
    {ftCurrency, "r8", "Money", false},
    {ftBCD, "fixed", "", false},
    {ftFMTBcd, "fixedFMT", "", true},
    {ftBoolean, "boolean", "", false},
    {ftDate, "date", "", false},
    {ftTime, "time", "", false},
    {ftDateTime, "datetime", "", false},
    {ftBlob, "bin.hex", "Binary", false},
    {ftMemo, "bin.hex", "Text", false},
    {ftWideMemo, "bin.hex", "WideText", false},
    {ftGraphic, "bin.hex", "Graphics", false},
    {ftFmtMemo, "bin.hex", "Formatted", false},
    {ftBytes, "bin.hex", "", true},
    {ftVarBytes, "bin.hex", "", true},
};

const TXmlFieldKind& kindOf(TFieldType t) {
  for (const TXmlFieldKind& k : xmlKinds)
    if (k.DataType == t) return k;
  // Blob types without a row of their own, such as ftOraBlob, are written as ftBlob and read back
  // as that. The recursion goes one level deep, because ftBlob is in the table. Other types fall
  // back to the plain string row.
  return IsPacketBlobType(t) ? kindOf(ftBlob) : xmlKinds[0];
}

void escapeInto(std::string& Out, std::string_view Text) {
  for (char c : Text) switch (c) {
      case '&': Out += "&amp;"; break;
      case '<': Out += "&lt;"; break;
      case '>': Out += "&gt;"; break;
      case '"': Out += "&quot;"; break;
      // An XML parser turns a literal line break or tab in an attribute into a space; written as
      // character references they read back unchanged.
      case '\n': Out += "&#10;"; break;
      case '\r': Out += "&#13;"; break;
      case '\t': Out += "&#9;"; break;
      default: Out += c;
    }
}

// A value written as it is must be XML text: valid UTF-8 without control
// characters other than tab and line breaks. Anything else would make a file
// no reader takes (or one whose value reads back changed), so the save is
// refused before the file is touched.
const std::string& xmlText(const TPacketField& Field, const std::string& Text) {
  // The cast matters where char is signed: the bytes from 0x80 up, which UTF-8 uses outside ASCII,
  // would be negative and count as control characters.
  const bool control = std::any_of(Text.begin(), Text.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r';
  });
  if (control || !UTF8IsValid(Text))
    DatabaseErrorFmt("The value of field \"%s\" is not text and cannot be written to an XML data packet",
                     {Field.Name});
  return Text;
}

template <class T>
T storedAs(const std::string& Bytes) {
  T v{};
  // Copying avoids reading a number through a misaligned pointer. If there are fewer bytes than T
  // needs, the rest stays zero, so an empty string gives 0.
  std::memcpy(&v, Bytes.data(), std::min(sizeof(T), Bytes.size()));
  return v;
}
template <class T>
std::string storedOf(T Value) {
  return std::string(reinterpret_cast<const char*>(&Value), sizeof(T));
}

// Dates as day-month-year with four-digit years, times to the second (and
// milliseconds when there are any).
std::string dateText(double Value) {
  int y, m, d;
  DecodeDate(Value, y, m, d);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%d-%d-%d", d, m, y);
  return buf;
}
std::string timeText(double Value) {
  int h, n, s, ms;
  DecodeTime(Value, h, n, s, ms);
  char buf[32];
  // Three digits, because parseTime reads the part after the point as a plain number of
  // milliseconds: 50 ms is written ".050" and reads as 50.
  if (ms) std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d", h, n, s, ms);
  else std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
  return buf;
}

[[noreturn]] void badValue(const TPacketField& Field, std::string_view Text) {
  DatabaseErrorFmt("Invalid value \"%s\" for field \"%s\" in the XML data packet", {Text, Field.Name});
}

double parseDate(const TPacketField& Field, std::string_view Text) {
  int d, m, y;
  std::string s(Text);
  if (std::sscanf(s.c_str(), "%d-%d-%d", &d, &m, &y) != 3) badValue(Field, Text);
  // Two-digit years fall in the hundred years around today.
  if (s.size() - s.rfind('-') <= 3) {
    // The test measures the last "-" and what follows it: "5-3-24" has 6 characters with that "-"
    // at index 3, which leaves 3, so the year is short; "5-3-2024" leaves 5.
    int thisYear, month, day;
    DecodeDate(Now(), thisYear, month, day);
    // The year is put in the current century, then moved back if it lies more than 50 years ahead.
    // In 2030, 24 becomes 2024, while 85 becomes 2085, beyond 2080, and ends as 1985.
    y += (thisYear / 100) * 100;
    if (y > thisYear + 50) y -= 100;
  }
  TDateTime result;
  if (!TryEncodeDate(y, m, d, result)) badValue(Field, Text);
  return result;
}
double parseTime(const TPacketField& Field, std::string_view Text) {
  int h = 0, n = 0, sec = 0, ms = 0;
  std::string s(Text);
  int got = std::sscanf(s.c_str(), "%d:%d:%d.%d", &h, &n, &sec, &ms);
  TDateTime result;
  // Hours and minutes are required; seconds and milliseconds stay 0 when missing, so "14:30" means
  // 14:30:00.
  if (got < 2 || !TryEncodeTime(h, n, sec, ms, result)) badValue(Field, Text);
  return result;
}

// Gives the unescaped text of a value that is not Null. storedOfText is its counterpart, so a
// change to how a type is written has to be made in both.
std::string valueText(const TPacketField& Field, const std::string& Bytes) {
  switch (Field.DataType) {
    case ftSmallint: return std::to_string(storedAs<std::int16_t>(Bytes));
    case ftWord: return std::to_string(storedAs<std::uint16_t>(Bytes));
    case ftInteger:
    case ftAutoInc: return std::to_string(storedAs<std::int32_t>(Bytes));
    case ftLargeint: return std::to_string(storedAs<std::int64_t>(Bytes));
    case ftFloat:
    case ftCurrency: return FloatToStr(storedAs<double>(Bytes), PointFormatSettings());
    case ftBCD: return CurrToStr(storedAs<std::int64_t>(Bytes), PointFormatSettings());
    case ftFMTBcd: {
      std::string text;
      if (!TryBCDTextOf(reinterpret_cast<const std::uint8_t*>(Bytes.data()), text))
        DatabaseErrorFmt("Invalid value for field \"%s\"", {Field.Name});
      return text;
    }
    case ftBoolean: return storedAs<std::int16_t>(Bytes) ? "True" : "False";
    case ftDate: return dateText(storedAs<double>(Bytes));
    case ftTime: return timeText(storedAs<double>(Bytes));
    case ftDateTime: {
      double v = storedAs<double>(Bytes);
      return dateText(v) + " " + timeText(v);
    }
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftGraphic: return Bytes;  // only Binary blobs travel in base64
    case ftBytes: return EncodeBase64(Bytes);
    case ftVarBytes: return EncodeBase64(Bytes.substr(2, storedAs<std::uint16_t>(Bytes)));
    default:
      if (IsPacketBlobType(Field.DataType)) return EncodeBase64(Bytes);
      // Stops at the first zero byte. The padding must go, since xmlText refuses a value that
      // contains zero bytes.
      return std::string(Bytes.c_str());
  }
}

// Builds the storage form from an attribute's text, raising through badValue when the text does
// not fit the type. An empty attribute is not Null: it is an empty value for a text field and an
// error for a number.
std::string storedOfText(const TPacketField& Field, const std::string& Text) {
  int size = PacketStorageSize(Field.DataType, Field.Size);
  auto integer = [&]() -> long long {
    std::size_t used = 0;
    long long v = 0;
    try {
      v = std::stoll(Text, &used);
    } catch (...) {
      badValue(Field, Text);
    }
    // stoll stops at the first character it cannot use: "12x" gives 12 with used at 2, and the
    // comparison with the length 3 refuses it.
    if (used != Text.size()) badValue(Field, Text);
    return v;
  };
  auto fixedText = [&](std::string s) {
    if (IsPacketUnboundedText(Field)) return s;
    // Cut first, then pad. With a storage size of 4, "abcde" becomes "abc" and a zero, and "a" is
    // followed by three zeros, so a terminating zero remains in both cases.
    s.resize(std::size_t(size - 1) < s.size() ? std::size_t(size - 1) : s.size());
    s.resize(std::size_t(size), '\0');
    return s;
  };
  switch (Field.DataType) {
    case ftSmallint: return storedOf(std::int16_t(integer()));
    case ftWord: return storedOf(std::uint16_t(integer()));
    case ftInteger:
    case ftAutoInc: return storedOf(std::int32_t(integer()));
    case ftLargeint: return storedOf(std::int64_t(integer()));
    case ftFloat:
    case ftCurrency: {
      double v;
      if (!TryStrToFloat(Text, v, PointFormatSettings())) badValue(Field, Text);
      return storedOf(v);
    }
    case ftBCD: {
      std::int64_t v;
      if (!TryStrToCurr(Text, v, PointFormatSettings())) badValue(Field, Text);
      return storedOf(v);
    }
    case ftFMTBcd: {
      std::string canonical;
      if (!TryCanonicalDecimal(Text, '.', canonical)) badValue(Field, Text);
      return BCDBytesOf(canonical);
    }
    case ftBoolean: {
      if (Text == "True" || Text == "true" || Text == "1") return storedOf(std::int16_t(1));
      if (Text == "False" || Text == "false" || Text == "0") return storedOf(std::int16_t(0));
      badValue(Field, Text);
    }
    case ftDate: return storedOf(parseDate(Field, Text));
    case ftTime: return storedOf(parseTime(Field, Text));
    case ftDateTime: {
      std::size_t blank = Text.find(' ');
      double v = parseDate(Field, Text.substr(0, blank));
      // In a negative TDateTime the time counts away from zero, so it is subtracted: 29-12-1899
      // 06:00 is day -1 with time 0.25, which makes -1.25, not -0.75.
      if (blank != std::string::npos) v += (v < 0 ? -1 : 1) * parseTime(Field, Text.substr(blank + 1));
      return storedOf(v);
    }
    case ftMemo:
    case ftWideMemo:
    case ftFmtMemo:
    case ftGraphic: return Text;
    case ftBytes: {
      std::string s = DecodeBase64(Text);
      s.resize(std::size_t(size), '\0');
      return s;
    }
    case ftVarBytes: {
      // The cut leaves room for the 2-byte length, which is taken afterwards. With Size 4 the
      // storage is 6 bytes, so 9 decoded bytes become the length 4 and the first 4 bytes.
      std::string data = DecodeBase64(Text).substr(0, std::size_t(size - 2));
      std::string s = storedOf(std::uint16_t(data.size())) + data;
      s.resize(std::size_t(size), '\0');
      return s;
    }
    default:
      if (IsPacketBlobType(Field.DataType)) return DecodeBase64(Text);
      return fixedText(Text);
  }
}

// Copies the text and frees the string from xmlGetProp, which belongs to the caller. A missing
// attribute gives an empty string, just as an empty one does; hasAttribute tells them apart, which
// decides between Null and an empty value.
std::string attribute(xmlNode* Node, const char* Name) {
  xmlChar* v = Xml().xmlGetProp(Node, reinterpret_cast<const xmlChar*>(Name));
  if (!v) return std::string();
  std::string s(reinterpret_cast<const char*>(v));
  XmlFree(v);
  return s;
}
bool hasAttribute(xmlNode* Node, const char* Name) {
  return Xml().xmlHasProp(Node, reinterpret_cast<const xmlChar*>(Name)) != nullptr;
}
bool named(xmlNode* Node, const char* Name) {
  // The type is checked first, because the white space between elements shows up as text nodes
  // among the children.
  return Node->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(Node->name), Name) == 0;
}
// Accepts a null Parent, so lookups can be chained and checked once: without METADATA, the search
// for FIELDS simply gives null too.
xmlNode* child(xmlNode* Parent, const char* Name) {
  for (xmlNode* n = Parent ? Parent->children : nullptr; n; n = n->next)
    if (named(n, Name)) return n;
  return nullptr;
}

[[noreturn]] void badPacket(const char* What) { DatabaseErrorFmt("Invalid XML data packet: %s", {What}); }

}  // namespace

void WriteXmlPacket(TStream* Stream, const TBufPacket& Packet) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DATAPACKET Version=\"2.0\">\n  <METADATA>\n    <FIELDS>\n";
  for (const TPacketField& f : Packet.Fields) {
    const TXmlFieldKind& k = kindOf(f.DataType);
    out += "      <FIELD";
    if (k.HasWidth) out += " width=\"" + std::to_string(f.Size) + "\"";
    if (*k.SubType) out += std::string(" subtype=\"") + k.SubType + "\"";
    if (f.Required) out += " required=\"true\"";
    out += " attrname=\"";
    escapeInto(out, f.Name);
    out += "\" fieldname=\"";
    escapeInto(out, f.Name);
    out += std::string("\" fieldtype=\"") + k.FieldType + "\"/>\n";
  }
  out += "    </FIELDS>\n    <PARAMS CHANGE_LOG=\"";
  // The change log: per change, in log order, the row's number, the number of
  // the row it replaces (or 0) and its state.
  std::map<std::int32_t, std::string> log;
  for (std::size_t i = 0; i < Packet.Rows.size(); ++i) {
    const TPacketRow& row = Packet.Rows[i];
    std::size_t number = i + 1;
    // The original stands right before its modified row, hence number - 1, and gets no entry of
    // its own. With row 2 original, row 3 modified and row 4 deleted, changed in that order, the
    // log reads "3 2 8 4 4 2".
    if (row.State == prsModified) log[row.LogOrder] = std::to_string(number) + " " + std::to_string(number - 1) + " 8";
    else if (row.State == prsDeleted) log[row.LogOrder] = std::to_string(number) + " " + std::to_string(number) + " 2";
    else if (row.State == prsInserted) log[row.LogOrder] = std::to_string(number) + " 0 4";
  }
  bool first = true;
  for (const auto& [order, entry] : log) {
    if (!first) out += ' ';
    out += entry;
    first = false;
  }
  out += "\" AUTOINCVALUE=\"" + std::to_string(Packet.AutoIncValue) + "\"/>\n  </METADATA>\n  <ROWDATA>\n";
  for (const TPacketRow& row : Packet.Rows) {
    out += "    <ROW";
    for (std::size_t i = 0; i < Packet.Fields.size(); ++i) {
      if (row.Values[i].Null) continue;
      out += ' ';
      escapeInto(out, Packet.Fields[i].Name);
      out += "=\"";
      escapeInto(out, xmlText(Packet.Fields[i], valueText(Packet.Fields[i], row.Values[i].Bytes)));
      out += '"';
    }
    if (row.State != prsUnchanged) out += " RowState=\"" + std::to_string(int(row.State)) + "\"";
    out += "/>\n";
  }
  out += "  </ROWDATA>\n</DATAPACKET>\n";
  // Reached only after all values were converted, so a refused value leaves the stream unwritten.
  Stream->WriteBytes(out);
}

TBufPacket ReadXmlPacket(TStream* Stream) {
  std::string data = Stream->ReadAll();
  // With no encoding given, libxml2 goes by the document's own declaration or byte order mark, and
  // it hands out strings in UTF-8. XML_PARSE_HUGE lifts its built-in size limits, which a large
  // blob in one attribute could exceed.
  xmlDoc* doc = Xml().xmlReadMemory(data.data(), int(data.size()), nullptr, nullptr,
                                    XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_HUGE);
  if (!doc) badPacket("the XML is not well-formed");
  // Frees the document however the function ends, including the raises below. The node pointers
  // belong to the document, so none may be kept beyond this function.
  std::unique_ptr<xmlDoc, void (*)(xmlDoc*)> owner(doc, Xml().xmlFreeDoc);
  xmlNode* root = Xml().xmlDocGetRootElement(doc);
  if (!root || !named(root, "DATAPACKET")) badPacket("no DATAPACKET element");
  xmlNode* metadata = child(root, "METADATA");
  xmlNode* fields = child(metadata, "FIELDS");
  xmlNode* rowData = child(root, "ROWDATA");
  if (!fields || !rowData) badPacket("no FIELDS or ROWDATA");
  TBufPacket packet;
  for (xmlNode* n = fields->children; n; n = n->next) {
    if (!named(n, "FIELD")) continue;
    TPacketField f;
    f.Name = attribute(n, "attrname");
    if (f.Name.empty()) f.Name = attribute(n, "fieldname");
    std::string type = attribute(n, "fieldtype"), subtype = attribute(n, "subtype");
    const TXmlFieldKind* kind = nullptr;
    // Two passes: first fieldtype and subtype must both match, then fieldtype alone. So with an
    // unknown subtype "i4" still reads as ftInteger and "bin.hex" as ftBlob, the first rows with
    // those names.
    for (const TXmlFieldKind& k : xmlKinds)
      if (type == k.FieldType && subtype == k.SubType) {
        kind = &k;
        break;
      }
    if (!kind)
      for (const TXmlFieldKind& k : xmlKinds)
        if (type == k.FieldType) {
          kind = &k;
          break;
        }
    if (!kind) DatabaseErrorFmt("Unknown field type \"%s\" in the XML data packet", {type});
    f.DataType = kind->DataType;
    std::string width = attribute(n, "width");
    // No width gives Size 0, which makes a text field unbounded.
    f.Size = width.empty() ? 0 : std::atoi(width.c_str());
    if (f.Size < 0 || f.Size > 65535) badPacket("a field width out of range");
    f.Required = attribute(n, "required") == "true";
    packet.Fields.push_back(std::move(f));
  }
  xmlNode* params = child(metadata, "PARAMS");
  // From a row's number to its place in the log. It has to be filled before the rows are read, as
  // they take their LogOrder from it.
  std::map<std::int64_t, std::int32_t> orderOfRow;
  if (params) {
    std::string autoInc = attribute(params, "AUTOINCVALUE");
    if (!autoInc.empty()) packet.AutoIncValue = std::atoi(autoInc.c_str());
    std::istringstream log(attribute(params, "CHANGE_LOG"));
    std::int64_t number, replaced, state;
    // Places are counted from 0 in the order of the triples, so rows written with LogOrder 4 and 9
    // come back with 0 and 1. Only the row number is used here; the state comes from the row's
    // RowState. Reading stops at the first incomplete triple, and a row listed twice keeps its
    // last place.
    std::int32_t order = 0;
    while (log >> number >> replaced >> state) orderOfRow[number] = order++;
  }
  std::int64_t number = 0;
  for (xmlNode* n = rowData->children; n; n = n->next) {
    if (!named(n, "ROW")) continue;
    // Counts ROW elements only, from 1, to match the numbers in the change log.
    ++number;
    TPacketRow row;
    row.Values.resize(packet.Fields.size());
    for (std::size_t i = 0; i < packet.Fields.size(); ++i) {
      const char* name = packet.Fields[i].Name.c_str();
      if (!hasAttribute(n, name)) continue;
      row.Values[i].Null = false;
      row.Values[i].Bytes = storedOfText(packet.Fields[i], attribute(n, name));
    }
    std::string state = attribute(n, "RowState");
    row.State = TPacketRowState(state.empty() ? 0 : std::atoi(state.c_str()));
    auto order = orderOfRow.find(number);
    // A row the log does not list, such as an original, keeps LogOrder 0.
    if (order != orderOfRow.end()) row.LogOrder = order->second;
    packet.Rows.push_back(std::move(row));
  }
  return packet;
}
