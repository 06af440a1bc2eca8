/*
 * Carries each common dialog from its fields to a TDialogRequest, and from the TDialogAnswer back
 * to the fields. The modal kinds share TCommonDialog::Execute, which calls the virtual Request,
 * hands it to ExecuteDialog, lets OnCanClose refuse an mrOk, and only then calls the virtual
 * Accept. Find and replace dialogs override Execute and run from the message loop instead: ask
 * queues a question, answered sorts the reply, and Accept and Act run for each button until one
 * closes the dialog. A handler may destroy its dialog, so both paths check for that after OnShow,
 * and the find loop does so again after Act.
 */
#include "platform/gui/common_dialogs.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/widget_set.h"

using namespace Published;

namespace {
// The names stand in the order of the TOpenOption enumerators, so position 6 is ofAllowMultiSelect
// in both lists. An option added to one has to go in at the same place in the other.
constexpr const char* openOptionNames[] = {
    "ofReadOnly",     "ofOverwritePrompt",  "ofHideReadOnly",       "ofNoChangeDir",      "ofShowHelp",
    "ofNoValidate",   "ofAllowMultiSelect", "ofExtensionDifferent", "ofPathMustExist",    "ofFileMustExist",
    "ofCreatePrompt", "ofShareAware",       "ofNoReadOnlyReturn",   "ofNoTestFileCreate", "ofNoNetworkButton",
    "ofNoLongNames",  "ofOldStyleDialog",   "ofNoDereferenceLinks", "ofNoResolveLinks",   "ofEnableIncludeNotify",
    "ofEnableSizing", "ofDontAddToRecent",  "ofForceShowHidden",    "ofViewDetail",       "ofAutoPreview"};
constexpr const char* fontOptionNames[] = {"fdAnsiOnly",       "fdTrueTypeOnly", "fdEffects",       "fdFixedPitchOnly",
                                           "fdForceFontExist", "fdNoFaceSel",    "fdNoOEMFonts",    "fdNoSimulations",
                                           "fdNoSizeSel",      "fdNoStyleSel",   "fdNoVectorFonts", "fdShowHelp",
                                           "fdWysiwyg",        "fdLimitSize",    "fdScalableOnly",  "fdApplyButton"};
// Same order as TFindOption: frFindNext is 1, frReplace 9 and frReplaceAll 10.
constexpr const char* findOptionNames[] = {"frDown",
                                           "frFindNext",
                                           "frHideMatchCase",
                                           "frHideWholeWord",
                                           "frHideUpDown",
                                           "frMatchCase",
                                           "frDisableMatchCase",
                                           "frDisableUpDown",
                                           "frDisableWholeWord",
                                           "frReplace",
                                           "frReplaceAll",
                                           "frWholeWord",
                                           "frShowHelp",
                                           "frEntireScope",
                                           "frHideEntireScope",
                                           "frPromptOnReplace",
                                           "frHidePromptOnReplace",
                                           "frButtonsAtBottom"};

// Without a format or precision, to_chars writes the shortest text that reads back as exactly the
// same double, whatever the locale. That fits well within 64 characters, so the error code is not
// looked at. No terminator is written, hence the string is built from the two pointers.
std::string number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// from_chars leaves v untouched when the text does not start with a number or the number is out of
// range, so the fallback survives. Only the leading number is read: "12.5 x" gives 12.5, while an
// empty string, a leading space or a plus sign gives the fallback.
double parseNumber(const std::string& s, double fallback) {
  double v = fallback;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// Fills in what the kinds have in common. Callers add their own fields afterwards and may replace
// the buttons, as TReplaceDialog does.
TDialogRequest baseRequest(const TCommonDialog& d, TDialogKind kind) {
  TDialogRequest r;
  r.Kind = kind;
  r.Caption = d.Title;
  r.Buttons = {mrOk, mrCancel};
  r.DefaultButton = mrOk;
  r.CancelButton = mrCancel;
  return r;
}

// Every dialog kind begins with these.
TPublishEntry commonDialogEntries() {
  using D = TCommonDialog;
  // An ordered list, kept packed as written.
  // clang-format off
  return Group({
      Field("Title", &TI_TTranslateString, &D::Title)
          .StoredWhen([](TObject* o) { auto* d = static_cast<D*>(o); return d->Title != d->DefaultTitle(); }),
      Field("Width", &TI_LongInt, &D::Width).Default(0),
      Field("Height", &TI_LongInt, &D::Height).Default(0),
      Field("HelpContext", &TI_THelpContext, &D::HelpContext).Default(0),
      Event("OnClose", &D::OnClose),
      Event("OnCanClose", &D::OnCanClose),
      Event("OnShow", &D::OnShow),
  });
  // clang-format on
}

// The file dialog kinds follow them with these.
TPublishEntry fileDialogEntries() {
  using F = TFileDialog;
  // An ordered list, kept packed as written.
  // clang-format off
  return Group({
      Field("DefaultExt", &TI_AnsiString, &F::DefaultExt),
      Field("FileName", &TI_TFileName, &F::FileName),
      Field("Filter", &TI_AnsiString, &F::Filter),
      Field("FilterIndex", &TI_LongInt, &F::FilterIndex).Default(1),
      Field("InitialDir", &TI_AnsiString, &F::InitialDir),
      Field("Options", &TI_TOpenOptions, &F::Options).Default(TOpenOptions{ofEnableSizing, ofViewDetail}.Bits),
      Event("OnFolderChange", &F::OnFolderChange),
      Event("OnSelectionChange", &F::OnSelectionChange),
      Event("OnTypeChange", &F::OnTypeChange),
  });
  // clang-format on
}
}  // namespace

// constinit makes the compiler refuse any of these that cannot be built at compile time, so they
// are ready before dynamic initialisers run. Each set entry points to the enumeration entry before
// it.
constinit const TTypeInfo TI_TOpenOption = EnumTypeInfo("TOpenOption", openOptionNames);
constinit const TTypeInfo TI_TOpenOptions = SetTypeInfo("TOpenOptions", &TI_TOpenOption);
constinit const TTypeInfo TI_TFontDialogOption = EnumTypeInfo("TFontDialogOption", fontOptionNames);
constinit const TTypeInfo TI_TFontDialogOptions = SetTypeInfo("TFontDialogOptions", &TI_TFontDialogOption);
constinit const TTypeInfo TI_TFindOption = EnumTypeInfo("TFindOption", findOptionNames);
constinit const TTypeInfo TI_TFindOptions = SetTypeInfo("TFindOptions", &TI_TFindOption);

VELKO_CLASS_DEFINE(TCommonDialog, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TFileDialog, TCommonDialog, nullptr)
VELKO_CLASS_DEFINE(TOpenDialog, TFileDialog, nullptr)
VELKO_CLASS_DEFINE(TSaveDialog, TOpenDialog, nullptr)
VELKO_CLASS_DEFINE(TSelectDirectoryDialog, TOpenDialog, nullptr)
VELKO_CLASS_DEFINE(TOpenPictureDialog, TOpenDialog, nullptr)
VELKO_CLASS_DEFINE(TSavePictureDialog, TOpenPictureDialog, nullptr)
VELKO_CLASS_DEFINE(TFontDialog, TCommonDialog, nullptr)
VELKO_CLASS_DEFINE(TColorDialog, TCommonDialog, nullptr)
VELKO_CLASS_DEFINE(TFindDialog, TCommonDialog, nullptr)
VELKO_CLASS_DEFINE(TReplaceDialog, TFindDialog, nullptr)
VELKO_CLASS_DEFINE(TExtCommonDialog, TCommonDialog, nullptr)
VELKO_CLASS_DEFINE(TCalendarDialog, TExtCommonDialog, nullptr)
VELKO_CLASS_DEFINE(TCalculatorDialog, TExtCommonDialog, nullptr)

VELKO_PUBLISH(TCommonDialog) {}
// The abstract levels publish empty lists. Each concrete kind names the shared groups itself,
// common entries first, so the order is visible in one place.
VELKO_PUBLISH(TFileDialog) {}
// The save, directory and picture kinds below spell out the same two groups although they derive
// from this class. A property meant for all file dialogs therefore belongs in fileDialogEntries,
// not in one of these lists.
VELKO_PUBLISH(TOpenDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      fileDialogEntries(),
  });
  // clang-format on
}
VELKO_PUBLISH(TSaveDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      fileDialogEntries(),
  });
  // clang-format on
}
VELKO_PUBLISH(TSelectDirectoryDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      fileDialogEntries(),
  });
  // clang-format on
}
VELKO_PUBLISH(TOpenPictureDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      fileDialogEntries(),
  });
  // clang-format on
}
VELKO_PUBLISH(TSavePictureDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      fileDialogEntries(),
  });
  // clang-format on
}
// The Default values repeat the member initialisers in the class, 0, 0 and fdEffects, and have to
// change together with them.
VELKO_PUBLISH(TFontDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      Property("Font", ClassTypeInfo(TFont::StaticClass()), &TFontDialog::Font, &TFontDialog::SetFont),
      Field("MinFontSize", &TI_LongInt, &TFontDialog::MinFontSize).Default(0),
      Field("MaxFontSize", &TI_LongInt, &TFontDialog::MaxFontSize).Default(0),
      Field("Options", &TI_TFontDialogOptions, &TFontDialog::Options).Default(TFontDialogOptions{fdEffects}.Bits),
      Event("OnApplyClicked", &TFontDialog::OnApplyClicked),
  });
  // clang-format on
}
VELKO_PUBLISH(TColorDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      Field("Color", &TI_TGraphicsColor, &TColorDialog::Color).Default(clBlack),
      Property("CustomColors", ClassTypeInfo(TStrings::StaticClass()), &TColorDialog::CustomColors,
               &TColorDialog::SetCustomColors),
  });
  // clang-format on
}
VELKO_PUBLISH(TFindDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      Field("FindText", &TI_AnsiString, &TFindDialog::FindText),
      Field("Options", &TI_TFindOptions, &TFindDialog::Options).Default(TFindOptions{frDown}.Bits),
      Event("OnFind", &TFindDialog::OnFind),
  });
  // clang-format on
}
// Repeats the find entries and sets ReplaceText and OnReplace among them, so a property added to
// TFindDialog's list has to be added here too.
VELKO_PUBLISH(TReplaceDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      Field("FindText", &TI_AnsiString, &TFindDialog::FindText),
      Field("Options", &TI_TFindOptions, &TFindDialog::Options).Default(TFindOptions{frDown}.Bits),
      Field("ReplaceText", &TI_AnsiString, &TReplaceDialog::ReplaceText),
      Event("OnFind", &TFindDialog::OnFind),
      Event("OnReplace", &TReplaceDialog::OnReplace),
  });
  // clang-format on
}
VELKO_PUBLISH(TExtCommonDialog) {}
VELKO_PUBLISH(TCalendarDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      Field("Date", &TI_TDateTime, &TCalendarDialog::Date),
  });
  // clang-format on
}
VELKO_PUBLISH(TCalculatorDialog) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      commonDialogEntries(),
      Field("Precision", &TI_LongInt, &TCalculatorDialog::Precision).Default(15),
      Field("Value", &TI_Double, &TCalculatorDialog::Value),
  });
  // clang-format on
}

bool TCommonDialog::Execute() {
  // Runs before Request reads the fields, so a handler can still change the title, file name and
  // so on for this showing.
  OnShow(this);
  // The handler may have destroyed the dialog. The check needs only the address, and no member may
  // be touched before it passes.
  if (!LiveObjects::IsLive(this)) return false;
  TDialogAnswer answer = ExecuteDialog(Request());
  bool ok = answer.Result == mrOk;
  if (ok) {
    // Starts as true, so a handler that leaves the flag alone lets the dialog close.
    bool canClose = true;
    OnCanClose(this, canClose);
    ok = canClose;
  }
  // A refusal by OnCanClose counts as a cancel: the dialog is not asked again and Accept is
  // skipped, so the fields keep their earlier values.
  UserChoice = ok ? mrOk : mrCancel;
  if (ok) Accept(answer);
  // Comes last, so the handler sees UserChoice and the accepted fields. The result is held in a
  // local and needs nothing from the dialog afterwards.
  OnClose(this);
  return ok;
}

TFileDialog::TFileDialog(TComponent* AOwner)
    : TCommonDialog(AOwner), files_(new TStringList), history_(new TStringList) {}

// Defined here because the header only forward-declares TStringList, and unique_ptr needs the
// complete type to delete the two lists.
TFileDialog::~TFileDialog() = default;

// The list belongs to the dialog: callers must not delete it or keep it longer than the dialog.
// Each accepted answer refills it.
TStrings* TFileDialog::Files() const { return files_.get(); }
TStrings* TFileDialog::HistoryList() const { return history_.get(); }
// The dialog keeps its own list object and assigns from the given one, which stays with the
// caller.
void TFileDialog::SetHistoryList(TStrings* Value) { history_->Assign(Value); }

// The virtual Kind makes one Request serve opening, saving and choosing a directory.
TDialogRequest TFileDialog::Request() {
  TDialogRequest r = baseRequest(*this, Kind());
  r.Value = FileName;
  r.Filter = Filter;
  r.FilterIndex = FilterIndex;
  r.InitialDir = InitialDir;
  r.DefaultExt = DefaultExt;
  r.MultiSelect = Options.Contains(ofAllowMultiSelect);
  return r;
}

// Keeps FileName and Files in step. Files "a" and "b" give FileName "a" and two entries; no files
// but the value "c" gives FileName "c" and the single entry "c"; an answer with neither empties
// both.
void TFileDialog::Accept(const TDialogAnswer& Answer) {
  files_->Clear();
  for (const std::string& f : Answer.Files) files_->Add(f);
  FileName = Answer.Files.empty() ? Answer.Value : Answer.Files.front();
  if (files_->Count() == 0 && !FileName.empty()) files_->Add(FileName);
}

// In a constructor a virtual call does not reach a derived class, so each constructor names its
// own DefaultTitle. A TSaveDialog is titled "Open existing file" by this one first and then "Save
// file as" by its own.
TOpenDialog::TOpenDialog(TComponent* AOwner) : TFileDialog(AOwner) { Title = TOpenDialog::DefaultTitle(); }
TSaveDialog::TSaveDialog(TComponent* AOwner) : TOpenDialog(AOwner) { Title = TSaveDialog::DefaultTitle(); }
TSelectDirectoryDialog::TSelectDirectoryDialog(TComponent* AOwner) : TOpenDialog(AOwner) {
  Title = TSelectDirectoryDialog::DefaultTitle();
}
// Sets no title, because its DefaultTitle returns the same text that the TOpenDialog constructor
// has just stored.
TOpenPictureDialog::TOpenPictureDialog(TComponent* AOwner) : TOpenDialog(AOwner) {}
TSavePictureDialog::TSavePictureDialog(TComponent* AOwner) : TOpenPictureDialog(AOwner) {
  Title = TSavePictureDialog::DefaultTitle();
}

TFontDialog::TFontDialog(TComponent* AOwner) : TCommonDialog(AOwner), font_(new TFont) {
  Title = TFontDialog::DefaultTitle();
}
TFontDialog::~TFontDialog() = default;

// The font name travels as the request's Value; size, style bits and colour go in its Font part.
TDialogRequest TFontDialog::Request() {
  TDialogRequest r = baseRequest(*this, dkFont);
  r.Value = font_->Name();
  r.Font.Size = font_->Size();
  r.Font.Style = font_->Style().Bits;
  r.Font.Color = font_->Color();
  return r;
}

// Each part is taken only if the answer has it: an empty name keeps the old name, an answer
// without Font changes nothing else, and a size of zero or less keeps the present size. Style and
// colour always follow when Font is there.
void TFontDialog::Accept(const TDialogAnswer& Answer) {
  if (!Answer.Value.empty()) font_->SetName(Answer.Value);
  if (!Answer.Font) return;
  if (Answer.Font->Size > 0) font_->SetSize(Answer.Font->Size);
  font_->SetStyle(TFontStyles::FromOrdinal(Answer.Font->Style));
  font_->SetColor(TColor(Answer.Font->Color));
}

TColorDialog::TColorDialog(TComponent* AOwner) : TCommonDialog(AOwner), custom_(new TStringList) {
  Title = TColorDialog::DefaultTitle();
}
TColorDialog::~TColorDialog() = default;

TStrings* TColorDialog::CustomColors() const { return custom_.get(); }
void TColorDialog::SetCustomColors(TStrings* v) { custom_->Assign(v); }

TDialogRequest TColorDialog::Request() {
  TDialogRequest r = baseRequest(*this, dkColor);
  std::int32_t rgb = ColorToRGB(Color);
  // Room for the hash sign, six digits and the terminator. Red 255, green 128 and blue 0 become
  // "#FF8000".
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", Red(rgb), Green(rgb), Blue(rgb));
  r.Value = buf;
  return r;
}

void TColorDialog::Accept(const TDialogAnswer& Answer) {
  // Text of another length or without the hash sign leaves Color as it was.
  if (Answer.Value.size() != 7 || Answer.Value[0] != '#') return;
  unsigned long v = std::strtoul(Answer.Value.c_str() + 1, nullptr, 16);
  // For "#FF8000" v is 0xFF8000: shifting by 16 gives 0xFF, by 8 gives 0xFF80, cut by the cast to
  // 0x80, and the last cast leaves 0x00.
  Color = RGBToColor(std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v));
}

TFindDialog::TFindDialog(TComponent* AOwner) : TCommonDialog(AOwner) { Title = TFindDialog::DefaultTitle(); }

// Closes a real dialog that is still showing, without firing OnClose. The token alive_ goes with
// the members after this body, so a call still queued finds it expired.
TFindDialog::~TFindDialog() {
  if (closeReal_) closeReal_();
}

bool TFindDialog::Execute() {
  // A dialog that is already open is not shown a second time, and the caller still gets true.
  if (open_) return true;
  // Taken before the handler runs, because afterwards alive_ itself may be gone and only this
  // local copy may be read.
  std::weak_ptr<bool> alive = alive_;
  OnShow(this);
  if (alive.expired()) return false;
  // Has to be set before the queued call runs, since that call gives up when the dialog is not
  // open.
  open_ = true;
  ask(true);
  return true;
}

// Asked from the message loop, so the program goes on while the dialog is open.
void TFindDialog::ask(bool first) {
  // Holds the token weakly: a shared copy would keep it alive and hide that the dialog is gone.
  WidgetSet().QueueCall([this, first, alive = std::weak_ptr<bool>(alive_)] {
    // The token is tested first because open_ is a member and may be read only while the dialog
    // exists. A CloseDialog made since the call was queued ends the loop here.
    if (alive.expired() || !open_) return;
    TDialogRequest r = Request();
    // A responder that just presses the default button finds once and then closes, instead of
    // finding without end.
    r.DefaultButton = first ? mrOk : mrCancel;
    TDialogAnswer a;
    if (AnswerByResponder(r, a)) return answered(a, true);
    // Reached when no responder took the request. The real dialog stays up and calls back for each
    // button, so its answers pass false and are not followed by another ask.
    closeReal_ = WidgetSet().ShowModelessDialog(r, [this](const TDialogAnswer& a) { answered(a, false); });
  });
}

void TFindDialog::answered(const TDialogAnswer& Answer, bool fromResponder) {
  TModalResult button = Answer.Result;
  bool closing = button != mrOk && button != mrYes && button != mrAll && button != mrYesToAll;
  if (closing) {
    // The closing answer came from the dialog itself, so CloseDialog must not ask it to close
    // again.
    closeReal_ = nullptr;
    CloseDialog();
    return;
  }
  Accept(Answer);
  Options = TFindOptions::FromOrdinal(Answer.Options);
  // Drops the action flags of the previous button so that Act can set exactly one. Otherwise a
  // replace after a find would still carry frFindNext.
  for (TFindOption o : {frFindNext, frReplace, frReplaceAll}) Options.Exclude(o);
  std::weak_ptr<bool> alive = alive_;
  Act(button);
  // The handlers run by Act may destroy the dialog, so the token decides whether ask may be
  // called. If they only closed it, the queued call sees that and stops.
  if (fromResponder && !alive.expired()) ask(false);
}

void TFindDialog::CloseDialog() {
  if (!open_) return;
  // Cleared before anything else is called, so a nested CloseDialog returns at once and OnClose
  // fires once per showing.
  open_ = false;
  // Moved into a local first, so the member is no longer in use while the call runs. A moved-from
  // std::function has no defined content, hence the reset after it.
  if (auto close = std::move(closeReal_)) close();
  closeReal_ = nullptr;
  OnClose(this);
}

// The button is not looked at: in a plain find dialog each answer that does not close it means
// find next.
void TFindDialog::Act(TModalResult) {
  Options.Include(frFindNext);
  OnFind(this);
}

TDialogRequest TFindDialog::Request() {
  TDialogRequest r = baseRequest(*this, dkFind);
  r.Value = FindText;
  r.Options = Options.Bits;
  r.Buttons = {mrOk, mrCancel};
  return r;
}

void TFindDialog::Accept(const TDialogAnswer& Answer) { FindText = Answer.Value; }

TReplaceDialog::TReplaceDialog(TComponent* AOwner) : TFindDialog(AOwner) { Title = TReplaceDialog::DefaultTitle(); }

// Starts from the find request and replaces what differs. Finding "cat" and replacing it with
// "dog" sends "cat", a newline and "dog".
TDialogRequest TReplaceDialog::Request() {
  TDialogRequest r = TFindDialog::Request();
  r.Kind = dkReplace;
  r.Value = FindText + "\n" + ReplaceText;
  r.Buttons = {mrOk, mrYes, mrAll, mrCancel};
  return r;
}

// Splits at the first newline, so any later ones stay in ReplaceText. Without a newline, substr up
// to npos takes the whole text as FindText and ReplaceText becomes empty.
void TReplaceDialog::Accept(const TDialogAnswer& Answer) {
  std::size_t nl = Answer.Value.find('\n');
  FindText = Answer.Value.substr(0, nl);
  ReplaceText = nl == std::string::npos ? std::string() : Answer.Value.substr(nl + 1);
}

// mrOk is left to the find dialog. mrYes replaces once; the other buttons that answered lets
// through, mrAll and mrYesToAll, replace all.
void TReplaceDialog::Act(TModalResult Button) {
  if (Button == mrOk) return TFindDialog::Act(Button);
  Options.Include(Button == mrYes ? frReplace : frReplaceAll);
  OnReplace(this);
}

TCalendarDialog::TCalendarDialog(TComponent* AOwner) : TExtCommonDialog(AOwner) {
  Title = TCalendarDialog::DefaultTitle();
}

TDialogRequest TCalendarDialog::Request() {
  TDialogRequest r = baseRequest(*this, dkDate);
  r.Value = number(Date);
  return r;
}

// An answer that is not a number keeps the present Date.
void TCalendarDialog::Accept(const TDialogAnswer& Answer) { Date = parseNumber(Answer.Value, Date); }

TCalculatorDialog::TCalculatorDialog(TComponent* AOwner) : TExtCommonDialog(AOwner) {
  Title = TCalculatorDialog::DefaultTitle();
}

// Value is sent as text that reads back to the same double, so accepting it unedited loses no
// digits.
TDialogRequest TCalculatorDialog::Request() {
  TDialogRequest r = baseRequest(*this, dkCalculator);
  r.Value = number(Value);
  return r;
}

void TCalculatorDialog::Accept(const TDialogAnswer& Answer) { Value = parseNumber(Answer.Value, Value); }
