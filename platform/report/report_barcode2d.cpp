/*
 * Encodes text into two-dimensional symbols through libzint and keeps the settings of the views
 * that show them. ZintSymbol wraps one library symbol: the encoding functions fill in its fields,
 * call Encode, then copy the rows out with Modules before it is destroyed. The matrix-code view
 * encodes afresh on each Symbol call, while the PDF417 view holds its last symbol and renews it
 * through Regenerate. PDF417 text passes through frPDF417EncodeText first, so libzint gets bytes
 * already in the chosen code page.
 */
#include "platform/report/report_barcode2d.h"

#include <iconv.h>
#include <zint.h>

#include <cerrno>
#include <cstdio>
#include <memory>

#include "platform/classes/publish.h"
#include "platform/report/report_expression.h"
#include "platform/rtl/codepages.h"
#include "platform/rtl/runtime_library.h"
#include "platform/rtl/utf8.h"

namespace {

// libzint is opened at the first two-dimensional barcode: a program that draws
// none starts without it.
#define ZINT_FUNCTIONS(X) X(ZBarcode_Create) X(ZBarcode_Delete) X(ZBarcode_Encode)
// zint() offers the functions listed in ZINT_FUNCTIONS, so a further libzint call has to join that
// list first.
VELKO_RUNTIME_API(TZintApi, ZINT_FUNCTIONS)

const TZintApi& zint() { return RuntimeApi<TZintApi, EReportError>("libzint.so.2.11"); }

// The names stand in the order of the enumerators, as the type records below receive nothing else
// to pair them by.
constexpr const char* kBarcode2TypeNames[] = {"bcQR", "bcMicroQR", "bcAztec", "bcAztecRune", "bcDataMatrix"};
constexpr const char* kPDF417OptionNames[] = {"poAutoErrorLevel", "poFixedColumn", "poFixedRow"};
constexpr const char* kPDF417EncodeNames[] = {"peUTF8",   "peCP1250", "peCP1251", "peCP1252", "peCP1253",
                                              "peCP1254", "peCP1255", "peCP1256", "peCP1257", "peCP1258",
                                              "peCP437",  "peCP850",  "peCP852",  "peCP866",  "peCP874",
                                              "peCP932",  "peCP936",  "peCP949",  "peCP950"};
// The code page number of each TPDF417Encode value (0: UTF-8).
constexpr int kCodePages[] = {0,   1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258,
                              437, 850,  852,  866,  874,  932,  936,  949,  950};

// Owns one libzint symbol for the length of an encoding. It cannot be copied, because two owners
// would delete the same symbol.
class ZintSymbol {
 public:
  // When creation fails the constructor throws and the destructor does not run, so ZBarcode_Delete
  // is not handed a null pointer.
  ZintSymbol() : symbol_(zint().ZBarcode_Create()) {
    if (!symbol_) throw EReportError("out of memory for a barcode");
  }
  ~ZintSymbol() { zint().ZBarcode_Delete(symbol_); }
  ZintSymbol(const ZintSymbol&) = delete;
  ZintSymbol& operator=(const ZintSymbol&) = delete;
  zint_symbol* operator->() const { return symbol_; }
  // Encodes the bytes; answers zint's result (0 or a warning below
  // ZINT_ERROR on success).
  int Encode(const std::string& bytes) {
    return zint().ZBarcode_Encode(symbol_, reinterpret_cast<const unsigned char*>(bytes.data()), int(bytes.size()));
  }
  // Unpacks libzint's rows, which hold eight modules to a byte with the lowest bit first: module
  // 10 is bit 2 of byte 1. The strings are copies and outlive the symbol.
  TfrSymbolModules Modules() const {
    TfrSymbolModules rows;
    for (int y = 0; y < symbol_->rows; ++y) {
      std::string row(std::size_t(symbol_->width), '0');
      for (int x = 0; x < symbol_->width; ++x)
        if ((symbol_->encoded_data[y][x >> 3] >> (x & 7)) & 1) row[std::size_t(x)] = '1';
      rows.push_back(std::move(row));
    }
    return rows;
  }

 private:
  zint_symbol* symbol_;
};

bool isAscii(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

std::string characterName(char32_t c) {
  // Sixteen bytes hold even the longest case, "U+" with eight hex digits and the terminator.
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unsigned(c));
  return "\"" + UTF8Encode(c) + "\" (" + code + ")";
}

[[noreturn]] void lacking(char32_t c, int codePage) {
  throw EReportError("the character " + characterName(c) + " is not in code page " + std::to_string(codePage));
}

// The multi-byte East Asian code pages go through iconv.
std::string throughIconv(int codePage, const std::string& text) {
  const std::string target = "CP" + std::to_string(codePage);
  iconv_t cd = iconv_open(target.c_str(), "UTF-8");
  if (cd == iconv_t(-1)) throw EReportError("code page " + std::to_string(codePage) + " is not available");
  // Closes the descriptor on the throwing paths below as well as on return.
  std::unique_ptr<void, int (*)(iconv_t)> closer(cd, iconv_close);
  // Generous room, trimmed at the end by what iconv left unused: 6 bytes of text get 40 bytes, and
  // if 36 are left over the result is 4 bytes long.
  std::string out(text.size() * 4 + 16, '\0');
  char* in = const_cast<char*>(text.data());
  std::size_t inLeft = text.size();
  char* to = out.data();
  std::size_t outLeft = out.size();
  if (iconv(cd, &in, &inLeft, &to, &outLeft) == std::size_t(-1)) {
    // iconv stops with in at the character it could not convert, so the offset tells which one to
    // name. EINVAL means a sequence cut short at the end of the text.
    if (errno == EILSEQ || errno == EINVAL) lacking(UTF8Decode(text, std::size_t(in - text.data())).code, codePage);
    throw EReportError("text cannot be converted to code page " + std::to_string(codePage));
  }
  out.resize(out.size() - outLeft);
  return out;
}
}  // namespace

// constinit guarantees that these records are ready before any dynamic initialiser runs.
constinit const TTypeInfo TI_TBarcode2Type = EnumTypeInfo("TBarcode2Type", kBarcode2TypeNames);
constinit const TTypeInfo TI_TPDF417Option = EnumTypeInfo("TPDF417Option", kPDF417OptionNames);
constinit const TTypeInfo TI_TPDF417Options = SetTypeInfo("TPDF417Options", &TI_TPDF417Option);
constinit const TTypeInfo TI_TPDF417Encode = EnumTypeInfo("TPDF417Encode", kPDF417EncodeNames);

TfrSymbolModules frEncodeBarcode2d(TBarcode2Type Type, const std::string& Text, int RuneValue) {
  ZintSymbol symbol;
  std::string data = Text;
  switch (Type) {
    case bcQR: symbol->symbology = BARCODE_QRCODE; break;
    case bcMicroQR: symbol->symbology = BARCODE_MICROQR; break;
    case bcAztec: symbol->symbology = BARCODE_AZTEC; break;
    case bcAztecRune:
      // A rune holds 0 to 255; the view takes values up to 999, and one the
      // symbol cannot hold leaves the view empty.
      if (RuneValue < 0 || RuneValue > 255) return {};
      symbol->symbology = BARCODE_AZRUNE;
      // The number replaces the memo text, so a rune is drawn even when the memo is empty.
      data = std::to_string(RuneValue);
      break;
    case bcDataMatrix: symbol->symbology = BARCODE_DATAMATRIX; break;
  }
  if (data.empty()) return {};
  if (Type != bcAztecRune) {
    symbol->input_mode = UNICODE_MODE;
    // Text beyond ASCII is marked as UTF-8, so readers need not guess its
    // character set (Micro QR has no such mark).
    if (!isAscii(data) && Type != bcMicroQR) symbol->eci = 26;
  }
  // A warning still yields a symbol. The reason is copied into the exception before unwinding
  // deletes the symbol that holds it.
  if (symbol.Encode(data) >= ZINT_ERROR) throw EReportError(std::string("barcode: ") + symbol->errtxt);
  return symbol.Modules();
}

// The single-byte pages are converted one character at a time: ASCII is copied and the rest goes
// through CodePageByteOf, so U+20AC becomes the one byte 0x80 in code page 1252. Malformed UTF-8
// is reported as a lacking character, except under peUTF8, where the text is returned unchecked.
std::string frPDF417EncodeText(TPDF417Encode Encode, const std::string& Text) {
  const int codePage = kCodePages[Encode];
  if (codePage == 0) return Text;
  if (codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950) return throughIconv(codePage, Text);
  std::string out;
  for (std::size_t pos = 0; pos < Text.size();) {
    UTF8Char c = UTF8Decode(Text, pos);
    pos += c.length;
    if (c.valid && c.code < 0x80) {
      out += char(c.code);
      continue;
    }
    int byte = c.valid ? CodePageByteOf(codePage, c.code) : -1;
    if (byte < 0) lacking(c.code, codePage);
    out += char(byte);
  }
  return out;
}

TfrSymbolModules frEncodePDF417(const std::string& Bytes, TPDF417Options Options, int ErrorLevel, int Columns,
                                int Rows) {
  if (Bytes.empty()) return {};
  ZintSymbol symbol;
  symbol->symbology = BARCODE_PDF417;
  // The bytes are already in their final encoding, so libzint must not read them as UTF-8.
  symbol->input_mode = DATA_MODE;
  // -1 leaves the level to libzint. Options of 6, for example, uses ErrorLevel and fixes both
  // columns and rows.
  symbol->option_1 = Options & (1 << poAutoErrorLevel) ? -1 : ErrorLevel;
  if (Options & (1 << poFixedColumn)) symbol->option_2 = Columns;
  if (Options & (1 << poFixedRow)) symbol->option_3 = Rows;
  int result = symbol.Encode(Bytes);
  // Tested before the general case, which would otherwise swallow it and give an empty symbol
  // instead of the message.
  if (result == ZINT_ERROR_TOO_LONG) throw EReportError("The text is too big");
  if (result >= ZINT_ERROR) return {};
  return symbol.Modules();
}

// Row 0 supplies the width, so the rows must be equally long. The last column becomes the first
// row: 100 over 011 turns into 01, 01, 10.
TfrSymbolModules frTurnSymbolLeft(const TfrSymbolModules& Modules) {
  if (Modules.empty()) return {};
  const std::size_t width = Modules[0].size(), height = Modules.size();
  // The module at (x, y) goes to (y, width - 1 - x).
  TfrSymbolModules turned(width, std::string(height, '0'));
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) turned[width - 1 - x][y] = Modules[y][x];
  return turned;
}

VELKO_CLASS_DEFINE(TfrCustomBarCode2dView, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrBarCode2dView, TfrCustomBarCode2dView,
                   [] { return static_cast<TObject*>(new TfrBarCode2dView); })
VELKO_CLASS_DEFINE(TfrCustomPDF417View, TfrView, nullptr)
VELKO_CLASS_DEFINE(TfrPDF417View, TfrCustomPDF417View, [] { return static_cast<TObject*>(new TfrPDF417View); })

using namespace Published;

// The accessors belong to the custom class; the property is published on the derived one.
VELKO_PUBLISH(TfrBarCode2dView) {
  P.List(
      {Property("BarType", &TI_TBarcode2Type, &TfrCustomBarCode2dView::BarType, &TfrCustomBarCode2dView::SetBarType)});
}
VELKO_PUBLISH(TfrPDF417View) {
  P.List({
      Property("FixedColumn", &TI_LongInt, &TfrCustomPDF417View::FixedColumn, &TfrCustomPDF417View::SetFixedColumn),
      Property("FixedRow", &TI_LongInt, &TfrCustomPDF417View::FixedRow, &TfrCustomPDF417View::SetFixedRow),
      Property("Options", &TI_TPDF417Options, &TfrCustomPDF417View::Options, &TfrCustomPDF417View::SetOptions),
      Property("VerticalView", &TI_Boolean, &TfrCustomPDF417View::VerticalView, &TfrCustomPDF417View::SetVerticalView),
      Property("TextEncode", &TI_TPDF417Encode, &TfrCustomPDF417View::TextEncode, &TfrCustomPDF417View::SetTextEncode),
  });
}

TfrCustomBarCode2dView::TfrCustomBarCode2dView() {
  Name = "Bar";
  Memo = {"BarCode2d"};
}

void TfrCustomBarCode2dView::SetBarType(TBarcode2Type Value) {
  // Setting the same type again keeps the rune value.
  if (Value == barType_) return;
  barType_ = Value;
  runeValue_ = 0;
}

void TfrCustomBarCode2dView::SetRuneText(const std::string& Text) {
  std::size_t first = Text.find_first_not_of(" \t\r\n"), last = Text.find_last_not_of(" \t\r\n");
  if (first == std::string::npos) return;
  std::string digits = Text.substr(first, last - first + 1);
  // The limit of three digits also keeps stoi in range. " 42 " gives 42, while "1000" and "-5"
  // leave the old value; 300 is stored, but frEncodeBarcode2d gives no symbol for it.
  if (digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return;
  runeValue_ = std::stoi(digits);
}

TfrSymbolModules TfrCustomBarCode2dView::Symbol(const std::vector<std::string>& Lines) const {
  std::string text;
  // Lines are joined by a bare LF here, unlike the CR LF of the PDF417 view, so the same memo
  // encodes to different data.
  for (std::size_t i = 0; i < Lines.size(); ++i) text += (i ? "\n" : "") + Lines[i];
  return frEncodeBarcode2d(barType_, text, runeValue_);
}

void TfrCustomBarCode2dView::Assign(const TfrView& From) {
  TfrView::Assign(From);
  // From may be a view of another kind; then only the TfrView part is assigned.
  if (auto* b = dynamic_cast<const TfrCustomBarCode2dView*>(&From)) {
    barType_ = b->barType_;
    runeValue_ = 0;  // a fresh encoder of the copied type
  }
}

std::unique_ptr<TfrView> TfrBarCode2dView::Clone() const {
  auto copy = std::make_unique<TfrBarCode2dView>();
  copy->Assign(*this);
  copy->Name = Name;
  return copy;
}

// Nothing is encoded yet: the bitmap stays empty until Regenerate or a setter that calls it runs.
TfrCustomPDF417View::TfrCustomPDF417View() {
  Name = "BarPDF417";
  Memo = {"BarCode PDF417"};
  Stretched = true;
}

// The count is kept even while its option is off and takes effect once SetOptions turns that on.
// It is stored before encoding, so if Regenerate raises, the view has the new count and no symbol.
void TfrCustomPDF417View::SetFixedColumn(int Value) {
  fixedColumn_ = Value < 0 ? 0 : Value;
  if (options_ & (1 << poFixedColumn)) Regenerate();
}

void TfrCustomPDF417View::SetFixedRow(int Value) {
  fixedRow_ = Value < 0 ? 0 : Value;
  if (options_ & (1 << poFixedRow)) Regenerate();
}

void TfrCustomPDF417View::SetErrorLevel(int Value) {
  // A level out of range falls to 0, not to the nearest one: 9 gives 0 rather than 8.
  errorLevel_ = Value >= 0 && Value <= 8 ? Value : 0;
  Regenerate();
}

void TfrCustomPDF417View::SetOptions(TPDF417Options Value) {
  // Drops bits beyond the three options.
  options_ = Value & 7;
  Regenerate();
}

void TfrCustomPDF417View::SetVerticalView(bool Value) {
  if (Value == verticalView_) return;
  verticalView_ = Value;
  Regenerate();
}

void TfrCustomPDF417View::SetTextEncode(TPDF417Encode Value) {
  if (Value == textEncode_) return;
  textEncode_ = Value;
  Regenerate();
}

// Applies the same limits as the setters but leaves the bitmap as it was, so a Regenerate has to
// follow before Bitmap matches the settings.
void TfrCustomPDF417View::LoadSettings(TPDF417Options Options, int FixedColumn, int FixedRow, int ErrorLevel,
                                       bool VerticalView, TPDF417Encode TextEncode) {
  options_ = Options & 7;
  fixedColumn_ = FixedColumn < 0 ? 0 : FixedColumn;
  fixedRow_ = FixedRow < 0 ? 0 : FixedRow;
  errorLevel_ = ErrorLevel >= 0 && ErrorLevel <= 8 ? ErrorLevel : 0;
  verticalView_ = VerticalView;
  textEncode_ = TextEncode;
}

void TfrCustomPDF417View::Regenerate() { RegenerateFrom(Memo); }

void TfrCustomPDF417View::RegenerateFrom(const std::vector<std::string>& Lines) {
  // Has to come before the encoding, since both steps of that can raise.
  bitmap_.clear();
  std::string text;
  for (std::size_t i = 0; i < Lines.size(); ++i) text += (i ? "\r\n" : "") + Lines[i];
  TfrSymbolModules symbol =
      frEncodePDF417(frPDF417EncodeText(textEncode_, text), options_, errorLevel_, fixedColumn_, fixedRow_);
  bitmap_ = verticalView_ ? frTurnSymbolLeft(symbol) : std::move(symbol);
}

void TfrCustomPDF417View::Assign(const TfrView& From) {
  TfrView::Assign(From);
  if (auto* p = dynamic_cast<const TfrCustomPDF417View*>(&From)) {
    fixedColumn_ = p->fixedColumn_;
    fixedRow_ = p->fixedRow_;
    errorLevel_ = p->errorLevel_;
    options_ = p->options_;
    verticalView_ = p->verticalView_;
    textEncode_ = p->textEncode_;
    // The finished symbol is copied, not encoded again, so copying a view cannot raise an encoding
    // error.
    bitmap_ = p->bitmap_;
  }
}

std::unique_ptr<TfrView> TfrPDF417View::Clone() const {
  auto copy = std::make_unique<TfrPDF417View>();
  copy->Assign(*this);
  copy->Name = Name;
  return copy;
}
