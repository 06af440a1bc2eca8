// Two-dimensional barcode views: QR, Micro QR, Aztec, Aztec Rune and Data
// Matrix symbols of the memo's text, and PDF417 symbols with their own
// options. The symbols are encoded by libzint; a symbol is held as rows of
// '0' (light) and '1' (dark) modules.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/report/report_model.h"

enum TBarcode2Type { bcQR, bcMicroQR, bcAztec, bcAztecRune, bcDataMatrix };
enum TPDF417Option { poAutoErrorLevel, poFixedColumn, poFixedRow };
using TPDF417Options = std::uint8_t;  // bit n: TPDF417Option n
enum TPDF417Encode {
  peUTF8,
  peCP1250,
  peCP1251,
  peCP1252,
  peCP1253,
  peCP1254,
  peCP1255,
  peCP1256,
  peCP1257,
  peCP1258,
  peCP437,
  peCP850,
  peCP852,
  peCP866,
  peCP874,
  peCP932,
  peCP936,
  peCP949,
  peCP950
};

extern const TTypeInfo TI_TBarcode2Type, TI_TPDF417Option, TI_TPDF417Options, TI_TPDF417Encode;

// Module rows of one symbol, all of the same length; empty for no symbol.
using TfrSymbolModules = std::vector<std::string>;

// Encodes Text (UTF-8) as a symbol of type Type; Aztec Runes encode RuneValue
// instead, and a value above 255 gives no symbol. Raises EReportError with
// libzint's reason when the text does not fit the symbology; an empty text
// gives no symbol.
TfrSymbolModules frEncodeBarcode2d(TBarcode2Type Type, const std::string& Text, int RuneValue = 0);

// UTF-8 text to the bytes of the code page Encode names (unchanged for
// peUTF8). A character the code page lacks raises EReportError naming it.
std::string frPDF417EncodeText(TPDF417Encode Encode, const std::string& Text);

// The PDF417 symbol of Bytes: error level ErrorLevel (0 to 8) unless
// AutoErrorLevel, and Columns data columns and Rows rows where they are fixed
// (0 leaves them to the encoder). "The text is too big" is raised when the
// bytes do not fit; other encoder errors give no symbol.
TfrSymbolModules frEncodePDF417(const std::string& Bytes, TPDF417Options Options, int ErrorLevel, int Columns,
                                int Rows);

// The symbol turned by 90 degrees counter-clockwise.
TfrSymbolModules frTurnSymbolLeft(const TfrSymbolModules& Modules);

class TfrCustomBarCode2dView : public TfrView {
  VELKO_CLASS_DECLARE(TfrCustomBarCode2dView)
 public:
  TfrCustomBarCode2dView();
  TBarcode2Type BarType() const { return barType_; }
  // A new type starts a fresh encoder (an Aztec Rune's value goes back to 0).
  void SetBarType(TBarcode2Type Value);
  // The value an Aztec Rune encodes: set from the prepared text when that is
  // a number from 0 to 999, else it stays as it was.
  int RuneValue() const { return runeValue_; }
  // Takes the prepared text of an Aztec Rune.
  void SetRuneText(const std::string& Text);
  // The symbol of the prepared memo lines.
  TfrSymbolModules Symbol(const std::vector<std::string>& Lines) const;
  void Assign(const TfrView& From) override;

 private:
  TBarcode2Type barType_ = bcQR;
  int runeValue_ = 0;
};

class TfrBarCode2dView : public TfrCustomBarCode2dView {
  VELKO_CLASS_DECLARE(TfrBarCode2dView)
 public:
  std::unique_ptr<TfrView> Clone() const override;
};

class TfrCustomPDF417View : public TfrView {
  VELKO_CLASS_DECLARE(TfrCustomPDF417View)
 public:
  TfrCustomPDF417View();
  // One entry per module; turned when VerticalView is set.
  const TfrSymbolModules& Bitmap() const { return bitmap_; }
  TPDF417Options Options() const { return options_; }
  int FixedColumn() const { return fixedColumn_; }
  int FixedRow() const { return fixedRow_; }
  int ErrorLevel() const { return errorLevel_; }
  bool VerticalView() const { return verticalView_; }
  TPDF417Encode TextEncode() const { return textEncode_; }
  // Negative counts are stored as 0; a count regenerates the symbol only
  // while its fixing option is set.
  void SetFixedColumn(int Value);
  void SetFixedRow(int Value);
  // Levels outside 0 to 8 are stored as 0.
  void SetErrorLevel(int Value);
  void SetOptions(TPDF417Options Value);
  void SetVerticalView(bool Value);
  void SetTextEncode(TPDF417Encode Value);
  // Takes all settings as a report file holds them, without encoding.
  void LoadSettings(TPDF417Options Options, int FixedColumn, int FixedRow, int ErrorLevel, bool VerticalView,
                    TPDF417Encode TextEncode);
  // Encodes the memo (lines joined by CR LF) again. Any failure leaves no
  // symbol, so a label never shows the previous record's code; a text that is
  // too big (or has a character the code page lacks) still raises.
  void Regenerate();
  // The same from the lines of a prepared memo.
  void RegenerateFrom(const std::vector<std::string>& Lines);
  void Assign(const TfrView& From) override;

 private:
  TfrSymbolModules bitmap_;
  TPDF417Options options_ = 1 << poAutoErrorLevel;
  int fixedColumn_ = 0, fixedRow_ = 0, errorLevel_ = 3;
  bool verticalView_ = false;
  TPDF417Encode textEncode_ = peUTF8;
};

class TfrPDF417View : public TfrCustomPDF417View {
  VELKO_CLASS_DECLARE(TfrPDF417View)
 public:
  std::unique_ptr<TfrView> Clone() const override;
};
