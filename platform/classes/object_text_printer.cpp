/*
 * Renders the tree as text by recursion. printObject writes the header, the properties and then
 * the children two columns deeper; PrintTextValue renders a single value and goes back through
 * printProps for the items of a collection. A value is returned without a final line break, which
 * its caller adds, and its indent is that of the property it belongs to, so that closing brackets
 * line up with the name.
 */
#include "platform/classes/object_text_printer.h"

#include <cstdio>
#include <cstdlib>

namespace {
std::string spaces(int n) { return std::string(std::size_t(n), ' '); }

// The platform prints extended values as " d.ddddddddddddddddddddE+dddd" (a space
// in place of the plus sign).
std::string extendedText(long double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.20Le", v);
  std::string s = buf;
  std::size_t e = s.find('e');
  if (e == std::string::npos) return s;  // inf, nan
  // snprintf gives the exponent at least two digits, so it is read back and padded to four: 15
  // comes as 1.5...e+01 and leaves as " 1.5...E+0001".
  int exponent = std::atoi(s.c_str() + e + 1);
  char exp[16];
  std::snprintf(exp, sizeof exp, "E%c%04d", exponent < 0 ? '-' : '+', exponent < 0 ? -exponent : exponent);
  std::string mantissa = s.substr(0, e);
  return (mantissa[0] == '-' ? "" : " ") + mantissa + exp;
}

std::string quoted(const std::string& s) {
  if (s.empty()) return "''";
  std::string out;
  bool inQuotes = false;
  // Read as unsigned, or UTF-8 bytes from 128 up could count as negative and be written as codes.
  for (unsigned char c : s) {
    // A control character closes an open quote first: a, line feed, b becomes 'a'#10'b'.
    if (c < 32) {
      if (inQuotes) out += '\'';
      inQuotes = false;
      out += '#' + std::to_string(int(c));
    } else {
      if (!inQuotes) out += '\'';
      inQuotes = true;
      out += char(c);
      if (c == '\'') out += '\'';
    }
  }
  if (inQuotes) out += '\'';
  return out;
}

void printProps(std::string& out, const std::vector<TTextProp>& props, int indent) {
  for (const TTextProp& p : props) out += spaces(indent) + p.Path + " = " + PrintTextValue(p.Value, indent) + "\n";
}

void printObject(std::string& out, const TTextObject& o, int indent) {
  // Indexed by o.Kind, so the order must match the values of that enumeration.
  static const char* const keywords[] = {"object", "inherited", "inline"};
  out += spaces(indent) + keywords[o.Kind] + " ";
  if (!o.Name.empty()) out += o.Name + ": ";
  out += o.ClassName;
  // A negative index means that none is printed; 0 is a real position and is written.
  if (o.Index >= 0) out += " [" + std::to_string(o.Index) + "]";
  out += "\n";
  printProps(out, o.Props, indent + 2);
  for (const TTextObject& c : o.Children) printObject(out, c, indent + 2);
  out += spaces(indent) + "end\n";
}
}  // namespace

std::string PrintTextValue(const TTextValue& v, int indent) {
  switch (v.Kind) {
    case TTextValue::vaInteger: return std::to_string(v.Int);
    case TTextValue::vaFloat: return extendedText(v.Ext);
    case TTextValue::vaString: return quoted(v.Str);
    case TTextValue::vaIdent: return v.Str;
    case TTextValue::vaNil: return "nil";
    case TTextValue::vaSet: {
      std::string out = "[";
      for (std::size_t i = 0; i < v.Elements.size(); ++i) out += (i ? ", " : "") + v.Elements[i];
      return out + "]";
    }
    case TTextValue::vaList: {
      if (v.List.empty()) return "()";
      std::string out = "(\n";
      // Each item gets its own line, two columns deeper than the list, and passes that indent on
      // to lists nested in it.
      for (const TTextValue& item : v.List) out += spaces(indent + 2) + PrintTextValue(item, indent + 2) + "\n";
      return out + spaces(indent) + ")";
    }
    case TTextValue::vaCollection: {
      if (v.Items.empty()) return "<>";
      // The platform leaves the indent as trailing blanks after "<" and after
      // each "end" but the last.
      std::string out = "<" + spaces(indent) + "\n";
      for (std::size_t i = 0; i < v.Items.size(); ++i) {
        out += spaces(indent + 2) + "item\n";
        printProps(out, v.Items[i], indent + 4);
        out += spaces(indent + 2) + "end" + (i + 1 == v.Items.size() ? ">" : spaces(indent) + "\n");
      }
      return out;
    }
    case TTextValue::vaBinary: {
      static const char hex[] = "0123456789ABCDEF";
      std::string out = "{";
      for (std::size_t i = 0; i < v.Str.size(); ++i) {
        // The break comes before bytes 0, 32, 64 and so on, so 40 bytes fill one line of 64 digits
        // and one of 16.
        if (i % 32 == 0) out += "\n" + spaces(indent + 2);
        unsigned char b = static_cast<unsigned char>(v.Str[i]);
        out += hex[b >> 4];
        out += hex[b & 15];
      }
      return out + "\n" + spaces(indent) + "}";
    }
  }
  return "";
}

std::string PrintObjectText(const TTextObject& Object) {
  std::string out;
  printObject(out, Object, 0);
  return out;
}
