// The highlighter framework of the code editor: attributes (how one kind of
// token is drawn) and the line-scanner protocol every highlighter follows. The
// editor hands a highlighter one line and the range the previous line ended
// in, then walks the line's tokens; the range at the line's end is kept for
// the next line.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/gui/graphics_types.h"

// How one kind of token is drawn. Caption is what the settings dialog shows,
// StoredName the key under which settings files keep the attribute.
class TSynHighlighterAttributes : public TPersistent {
  VELKO_CLASS_DECLARE(TSynHighlighterAttributes)
 public:
  TSynHighlighterAttributes(std::string ACaption, std::string AStoredName);

  const std::string& Caption() const { return caption_; }
  const std::string& StoredName() const { return storedName_; }

  TColor Background = clNone;
  TColor Foreground = clNone;
  TFontStyles Style;
  TFontStyles StyleMask;

  // The state the highlighter gave the attribute when it was made; settings
  // compare against it to store only what the user changed.
  void SetDefaults(TFontStyles AStyle, TColor AForeground = clNone, TColor ABackground = clNone);
  bool IsDefault() const;
  void Assign(TPersistent* Source) override;

 private:
  std::string caption_;
  std::string storedName_;
  TColor defaultBackground_ = clNone;
  TColor defaultForeground_ = clNone;
  TFontStyles defaultStyle_;
};

// Changes one attribute brings to another where both apply to a token (a case
// label, a routine's name in its header): colours other than clNone replace the
// base's, styles in StyleMask are set to this Style, other styles of Style are
// added.
class TSynHighlighterAttributesModifier : public TSynHighlighterAttributes {
  VELKO_CLASS_DECLARE(TSynHighlighterAttributesModifier)
 public:
  using TSynHighlighterAttributes::TSynHighlighterAttributes;
};

// The attribute a highlighter hands out for a token that a modifier changes:
// a base attribute with one or more modifiers merged in.
class TSynSelectedColorMergeResult : public TSynHighlighterAttributes {
  VELKO_CLASS_DECLARE(TSynSelectedColorMergeResult)
 public:
  using TSynHighlighterAttributes::TSynHighlighterAttributes;
  void SetFrom(const TSynHighlighterAttributes& Base);
  void Merge(const TSynHighlighterAttributes& Modifier);
};

// The state a line ends in. Highlighters hand out small values or pointers to
// shared (interned) state objects; equal states compare equal as values.
using TSynRange = const void*;

// Indices of the attributes every highlighter can name for the editor.
enum TSynDefaultAttribute {
  SYN_ATTR_COMMENT,
  SYN_ATTR_IDENTIFIER,
  SYN_ATTR_KEYWORD,
  SYN_ATTR_STRING,
  SYN_ATTR_WHITESPACE,
  SYN_ATTR_SYMBOL,
  SYN_ATTR_NUMBER,
  SYN_ATTR_DIRECTIVE,
  SYN_ATTR_ASM,
  SYN_ATTR_VARIABLE,
};

class TSynCustomHighlighter : public TComponent {
  VELKO_CLASS_DECLARE(TSynCustomHighlighter)
 public:
  explicit TSynCustomHighlighter(TComponent* AOwner);
  ~TSynCustomHighlighter() override;

  // The line scanner: SetLine starts a line (in the range set before), Next
  // moves to the following token, GetEol tells that the line is done.
  virtual void SetLine(const std::string& NewValue, int LineNumber);
  virtual void Next() = 0;
  virtual bool GetEol() const = 0;
  // The current token: its text, its 0-based byte offset in the line, its
  // highlighter-specific kind and the attribute it is drawn with.
  std::string GetToken() const;
  int GetTokenPos() const { return static_cast<int>(tokenPos_); }
  virtual int GetTokenKind() const = 0;
  virtual TSynHighlighterAttributes* GetTokenAttribute() const = 0;

  virtual TSynRange GetRange() const { return nullptr; }
  virtual void SetRange(TSynRange) {}
  virtual void ResetRange() {}

  virtual bool IsKeyword(const std::string& AKeyword) const;
  virtual TSynHighlighterAttributes* GetDefaultAttribute(int Index) const;
  virtual std::string GetLanguageName() const = 0;
  virtual std::string GetSampleSource() const { return {}; }
  std::string DefaultFilter() const { return defaultFilter_; }
  void SetDefaultFilter(const std::string& Value) { defaultFilter_ = Value; }

  // Windows keeps per-user colour schemes in its registry; there is none here.
  bool UseUserSettings(int) { return false; }
  void EnumUserSettings(std::vector<std::string>& Settings) { Settings.clear(); }

  int AttrCount() const { return static_cast<int>(attributes_.size()); }
  TSynHighlighterAttributes* Attribute(int Index) const {
    return attributes_.at(static_cast<std::size_t>(Index)).get();
  }
  TSynHighlighterAttributes* AttributeByStoredName(const std::string& StoredName) const;

  // Listeners learn when the highlighter's rules or attributes changed, so
  // editors repaint and rescan.
  using TChangeHook = std::function<void(TSynCustomHighlighter*)>;
  int AddChangeHook(TChangeHook Hook);
  void RemoveChangeHook(int HookId);
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  void DefHighlightChange();

  void Assign(TPersistent* Source) override;

 protected:
  // Creates an attribute (or a modifier) at the end of the attribute list.
  template <class T = TSynHighlighterAttributes>
  T* AddAttribute(std::string Caption, std::string StoredName) {
    auto attribute = std::make_unique<T>(std::move(Caption), std::move(StoredName));
    T* added = attribute.get();
    attributes_.push_back(std::move(attribute));
    return added;
  }

  // The end of a decimal number starting at From: digits, then a "." that does
  // not start ".." with the digits after it, then an exponent with an optional
  // sign.
  std::size_t decimalNumberEnd(std::size_t From) const;

  // The line being scanned, with a zero byte behind it so scanners can look
  // one character ahead without a bounds test.
  std::string line_;
  int lineNumber_ = 0;
  std::size_t tokenPos_ = 0;  // start of the current token
  std::size_t run_ = 0;       // behind the current token

 private:
  std::vector<std::unique_ptr<TSynHighlighterAttributes>> attributes_;
  std::string defaultFilter_;
  std::vector<std::pair<int, TChangeHook>> changeHooks_;
  int nextHookId_ = 1;
  int updateCount_ = 0;
  bool changedInUpdate_ = false;
};

using TSynCustomHighlighterClass = TClass;

// Highlighters a project may place on its forms, in registration order.
void RegisterPlaceableHighlighter(TSynCustomHighlighterClass Highlighter);
const std::vector<TSynCustomHighlighterClass>& GetPlaceableHighlighters();
