/*
 * Writes a value tree as JSON text, appending to a string the caller supplies. Two recursive walks
 * share the helpers for scalars and escaping: writeCompact produces the fixed one-line form, and
 * Formatter the forms governed by options. AsJSON and FormatJSON each start from an empty string
 * and enter one of these walks.
 */
#include "platform/json/json_writer.h"

namespace {

void appendEscaped(std::string& out, std::string_view s) {
  static const char hex[] = "0123456789ABCDEF";
  // Start of the bytes not yet copied, so stretches that need no escape are appended in one piece.
  // The last stretch has nothing after it to trigger the copy and is appended after the loop.
  std::size_t plain = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 text, do not compare as below 0x20 and
    // pass unchanged.
    unsigned char c = s[i];
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(s.data() + plain, i - plain);
    plain = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\t': out += "\\t"; break;
      case '\n': out += "\\n"; break;
      case '\f': out += "\\f"; break;
      case '\r': out += "\\r"; break;
      default:
        out += "\\u00";
        out += hex[c >> 4];
        out += hex[c & 15];
    }
  }
  out.append(s.data() + plain, s.size() - plain);
}

void writeQuoted(std::string& out, std::string_view s) {
  out += '"';
  appendEscaped(out, s);
  out += '"';
}

// Scalars have one text in both forms.
void writeScalar(std::string& out, const TJSONData& d) {
  switch (d.JSONType()) {
    case jtString: writeQuoted(out, static_cast<const TJSONString&>(d).Text()); break;
    case jtBoolean: out += d.AsBoolean() ? "true" : "false"; break;
    case jtNull: out += "null"; break;
    // Containers do not arrive here, as both walks handle them before calling this.
    default: out += d.AsString(); break;
  }
}

bool has(TFormatOptions options, TFormatOption o) { return (options & FormatOption(o)) != 0; }

class Formatter {
 public:
  Formatter(std::string& out, TFormatOptions options, int indentSize)
      : out_(out), options_(options), indentUnit_(has(options, foUseTabchar) ? '\t' : ' '), indentSize_(indentSize) {
    bool skip = has(options, foSkipWhiteSpace);
    bool onlyLeading = skip && has(options, foSkipWhiteSpaceOnlyLeading);
    // foSkipWhiteSpaceOnlyLeading drops the blank before the colon and keeps the one after it; it
    // has an effect only together with foSkipWhiteSpace.
    nameSeparator_ = !skip ? " : " : onlyLeading ? ": " : ":";
    itemSeparator_ = skip ? "," : ", ";
    objectOpen_ = skip ? "{" : "{ ";
    objectClose_ = skip ? "}" : " }";
  }

  void write(const TJSONData& d, int level) {
    if (d.JSONType() == jtArray) writeArray(static_cast<const TJSONArray&>(d), level);
    else if (d.JSONType() == jtObject) writeObject(static_cast<const TJSONObject&>(d), level);
    else writeScalar(out_, d);
  }

 private:
  void newLine(int level) {
    out_ += '\n';
    // The size counts characters per level, tabs as well as blanks: level 2 with size 2 gives four
    // of either. It must not be negative, since the conversion would make it a huge count.
    out_.append(std::size_t(level) * std::size_t(indentSize_), indentUnit_);
  }

  void writeArray(const TJSONArray& a, int level) {
    bool singleLine = has(options_, foSingleLineArray);
    out_ += '[';
    for (int i = 0; i < a.Count(); ++i) {
      if (singleLine) {
        if (i) out_ += itemSeparator_;
      } else {
        if (i) out_ += ',';
        newLine(level + 1);
      }
      // The level grows on a single line too, so a laid-out object inside a single-line array is
      // indented by its true depth.
      write(*a.Items(i), level + 1);
    }
    // Returns to the array's own level for the closing bracket. An empty array passes here as well
    // and gets a line break between its brackets.
    if (!singleLine) newLine(level);
    out_ += ']';
  }

  void writeObject(const TJSONObject& o, int level) {
    // Decided before the options are looked at, so an empty object has nothing between its braces
    // in any form.
    if (o.Count() == 0) {
      out_ += "{}";
      return;
    }
    bool singleLine = has(options_, foSingleLineObject);
    out_ += singleLine ? objectOpen_ : "{";
    for (int i = 0; i < o.Count(); ++i) {
      if (singleLine) {
        if (i) out_ += itemSeparator_;
      } else {
        if (i) out_ += ',';
        newLine(level + 1);
      }
      // Without quotes the name is still escaped.
      if (has(options_, foDoNotQuoteMembers)) appendEscaped(out_, o.Names(i));
      else writeQuoted(out_, o.Names(i));
      out_ += nameSeparator_;
      write(*o.Items(i), level + 1);
    }
    if (singleLine) {
      out_ += objectClose_;
    } else {
      newLine(level);
      out_ += '}';
    }
  }

  std::string& out_;
  TFormatOptions options_;
  char indentUnit_;
  int indentSize_;
  const char* nameSeparator_;
  const char* itemSeparator_;
  const char* objectOpen_;
  const char* objectClose_;
};

// The compact form, written without the option tests of the laid-out one.
void writeCompact(std::string& out, const TJSONData& d) {
  if (d.JSONType() == jtArray) {
    const auto& a = static_cast<const TJSONArray&>(d);
    out += '[';
    for (int i = 0; i < a.Count(); ++i) {
      if (i) out += ", ";
      writeCompact(out, *a.Items(i));
    }
    out += ']';
  } else if (d.JSONType() == jtObject) {
    const auto& o = static_cast<const TJSONObject&>(d);
    if (o.Count() == 0) {
      out += "{}";
      return;
    }
    out += "{ ";
    for (int i = 0; i < o.Count(); ++i) {
      if (i) out += ", ";
      writeQuoted(out, o.Names(i));
      out += " : ";
      writeCompact(out, *o.Items(i));
    }
    out += " }";
  } else {
    writeScalar(out, d);
  }
}

}  // namespace

// The surrounding quotes are left to the caller.
std::string StringToJSONString(std::string_view S) {
  std::string out;
  appendEscaped(out, S);
  return out;
}

void WriteJSON(std::string& out, const TJSONData& data) { writeCompact(out, data); }

void WriteFormattedJSON(std::string& out, const TJSONData& data, TFormatOptions options, int indentSize) {
  Formatter(out, options, indentSize).write(data, 0);
}

std::string TJSONData::AsJSON() const {
  std::string out;
  WriteJSON(out, *this);
  return out;
}

std::string TJSONData::FormatJSON(TFormatOptions Options, int Indentsize) const {
  std::string out;
  WriteFormattedJSON(out, *this, Options, Indentsize);
  return out;
}
