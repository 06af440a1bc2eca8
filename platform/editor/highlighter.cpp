/*
 * Implements what highlighters share: attributes and their merging, the buffer and positions of
 * the line being scanned, and change notification. Concrete highlighters move tokenPos_ and run_
 * over line_, and GetToken cuts the current token out between them. Changes reach the listeners
 * through DefHighlightChange, which BeginUpdate and EndUpdate hold back and combine into one call.
 */
#include "platform/editor/highlighter.h"

#include <algorithm>

VELKO_CLASS_DEFINE(TSynHighlighterAttributes, TPersistent, nullptr)
VELKO_CLASS_DEFINE(TSynHighlighterAttributesModifier, TSynHighlighterAttributes, nullptr)
VELKO_CLASS_DEFINE(TSynSelectedColorMergeResult, TSynHighlighterAttributes, nullptr)
VELKO_CLASS_DEFINE(TSynCustomHighlighter, TComponent, nullptr)

TSynHighlighterAttributes::TSynHighlighterAttributes(std::string ACaption, std::string AStoredName)
    : caption_(std::move(ACaption)), storedName_(std::move(AStoredName)) {}

// Sets the current and the default values together, so IsDefault holds afterwards as long as
// StyleMask is empty.
void TSynHighlighterAttributes::SetDefaults(TFontStyles AStyle, TColor AForeground, TColor ABackground) {
  Style = defaultStyle_ = AStyle;
  Foreground = defaultForeground_ = AForeground;
  Background = defaultBackground_ = ABackground;
}

// StyleMask has no stored default: a mask that is not empty counts as a change.
bool TSynHighlighterAttributes::IsDefault() const {
  return Style == defaultStyle_ && Foreground == defaultForeground_ && Background == defaultBackground_ &&
         StyleMask == TFontStyles();
}

// Copies only the look. Caption, stored name and defaults stay, so IsDefault then compares the
// copied values with this attribute's own defaults.
void TSynHighlighterAttributes::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TSynHighlighterAttributes*>(Source);
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  Background = other->Background;
  Foreground = other->Foreground;
  Style = other->Style;
  StyleMask = other->StyleMask;
}

// Overwrites what earlier merges left, so it has to run before the first Merge for a token.
void TSynSelectedColorMergeResult::SetFrom(const TSynHighlighterAttributes& Base) {
  Background = Base.Background;
  Foreground = Base.Foreground;
  Style = Base.Style;
  StyleMask = Base.StyleMask;
}

void TSynSelectedColorMergeResult::Merge(const TSynHighlighterAttributes& Modifier) {
  if (Modifier.Background != clNone) Background = Modifier.Background;
  if (Modifier.Foreground != clNone) Foreground = Modifier.Foreground;
  // The mask is taken out before the styles are added: a bold italic base with bold in the mask
  // and underline in Style becomes italic underlined.
  Style = (Style - Modifier.StyleMask) + Modifier.Style;
}

// The zero byte lets scanners read line_[0] even before the first SetLine.
TSynCustomHighlighter::TSynCustomHighlighter(TComponent* AOwner) : TComponent(AOwner) { line_.push_back('\0'); }

TSynCustomHighlighter::~TSynCustomHighlighter() = default;

void TSynCustomHighlighter::SetLine(const std::string& NewValue, int LineNumber) {
  line_ = NewValue;
  line_.push_back('\0');
  lineNumber_ = LineNumber;
  // Leaves an empty token at offset 0 until the highlighter scans one.
  tokenPos_ = run_ = 0;
}

// From "12..20" at 0 it answers 2, leaving the range dots alone; "1.5e+3" gives 6. The zero byte
// ends the digit loops and makes the look at p + 1 valid behind a final dot.
std::size_t TSynCustomHighlighter::decimalNumberEnd(std::size_t From) const {
  auto digitAt = [this](std::size_t p) { return line_[p] >= '0' && line_[p] <= '9'; };
  std::size_t p = From;
  while (digitAt(p)) ++p;
  if (line_[p] == '.' && line_[p + 1] != '.') {
    ++p;
    while (digitAt(p)) ++p;
  }
  if (line_[p] == 'e' || line_[p] == 'E') {
    ++p;
    if (line_[p] == '+' || line_[p] == '-') ++p;
    while (digitAt(p)) ++p;
  }
  return p;
}

std::string TSynCustomHighlighter::GetToken() const { return line_.substr(tokenPos_, run_ - tokenPos_); }

bool TSynCustomHighlighter::IsKeyword(const std::string&) const { return false; }

TSynHighlighterAttributes* TSynCustomHighlighter::GetDefaultAttribute(int) const { return nullptr; }

// The first match wins; null means that no attribute has the name, which Assign uses to skip it.
TSynHighlighterAttributes* TSynCustomHighlighter::AttributeByStoredName(const std::string& StoredName) const {
  for (const auto& attribute : attributes_)
    if (attribute->StoredName() == StoredName) return attribute.get();
  return nullptr;
}

int TSynCustomHighlighter::AddChangeHook(TChangeHook Hook) {
  changeHooks_.emplace_back(nextHookId_, std::move(Hook));
  return nextHookId_++;
}

void TSynCustomHighlighter::RemoveChangeHook(int HookId) {
  std::erase_if(changeHooks_, [HookId](const auto& entry) { return entry.first == HookId; });
}

void TSynCustomHighlighter::EndUpdate() {
  // An EndUpdate without a BeginUpdate does nothing, and the flag is cleared before the hooks run
  // so that they can open updates of their own.
  if (updateCount_ > 0 && --updateCount_ == 0 && changedInUpdate_) {
    changedInUpdate_ = false;
    DefHighlightChange();
  }
}

void TSynCustomHighlighter::DefHighlightChange() {
  if (updateCount_ > 0) {
    changedInUpdate_ = true;
    return;
  }
  // A hook may remove itself while it runs: walk a copy.
  const auto hooks = changeHooks_;
  // Because of the copy, a hook that another one removes during this round is still called once
  // more.
  for (const auto& [id, hook] : hooks) hook(this);
}

// Attributes are paired by stored name, and those without a partner keep their look. The change is
// only noted inside the update, so listeners hear of it once, from EndUpdate or from an outer
// update that is still open.
void TSynCustomHighlighter::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TSynCustomHighlighter*>(Source);
  if (!other) {
    TComponent::Assign(Source);
    return;
  }
  BeginUpdate();
  for (const auto& attribute : attributes_)
    if (TSynHighlighterAttributes* from = other->AttributeByStoredName(attribute->StoredName()))
      attribute->Assign(from);
  defaultFilter_ = other->defaultFilter_;
  DefHighlightChange();
  EndUpdate();
}

namespace {
std::vector<TSynCustomHighlighterClass>& placeableHighlighters() {
  // Built on the first call, so registrations made during static initialization in other files
  // find it ready.
  static std::vector<TSynCustomHighlighterClass> list;
  return list;
}
}  // namespace

void RegisterPlaceableHighlighter(TSynCustomHighlighterClass Highlighter) {
  auto& list = placeableHighlighters();
  // Registering a class again keeps its first position.
  if (std::find(list.begin(), list.end(), Highlighter) == list.end()) list.push_back(Highlighter);
}

const std::vector<TSynCustomHighlighterClass>& GetPlaceableHighlighters() { return placeableHighlighters(); }
