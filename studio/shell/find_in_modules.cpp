/*
 * Searches the source text held in the project tree and lists the hits in a window that leads to
 * them. The button or Enter runs Button1Click, which prepares the search text, lets
 * SearchModuleTexts walk the tree and fills the list. The hits belong to hits_, while the list
 * entries carry plain pointers to them, which drawing and GoToHit read back through Hit. Entries
 * and hits therefore have to be replaced together.
 */
#include "studio/shell/find_in_modules.h"

#include "platform/classes/string_list.h"
#include "platform/gui/button.h"
#include "platform/gui/canvas.h"
#include "platform/gui/canvas_tools.h"
#include "platform/gui/check_box.h"
#include "platform/gui/edit.h"
#include "platform/gui/keys.h"
#include "platform/gui/list_box.h"
#include "platform/gui/panel.h"
#include "platform/rtl/ascii_case.h"
#include "platform/rtl/utf8.h"
#include "studio/editor/editor_form.h"
#include "studio/shell/dialog_controls.h"
#include "studio/shell/project_model.h"

VELKO_CLASS_DEFINE(TFindPos, TObject, nullptr)
VELKO_CLASS_DEFINE(TSearchInModuleForm, TForm, nullptr)

TSearchInModuleForm* SearchInModuleForm = nullptr;

namespace {

// Tab and "." are no delimiters: "Button1.Caption" holds no whole "Button1".
bool IsDelimiter(char C) { return std::string_view(" ,=()/*-+|@^$&#!<>;:\"'").find(C) != std::string_view::npos; }

// At is the byte offset of a match of Text in Line. In "x:=button1;" the match at 3 lies between
// "=" and ";" and counts; in "button1.caption" the match at 0 is followed by "." and does not. A
// match that fills the line is settled by the first test.
bool IsWholeWord(const std::string& Line, std::size_t At, const std::string& Text) {
  if (Line == Text) return true;
  const std::size_t end = At + Text.size();
  if (At == 0) return end < Line.size() && IsDelimiter(Line[end]);
  return IsDelimiter(Line[At - 1]) && (end == Line.size() || IsDelimiter(Line[end]));
}

}  // namespace

// Lists a node's hits before those of its children, which gives the tree order. With MatchCase off
// the lines are lower-cased here but SearchText is not, so a capital ASCII letter in it would
// never match. The hits are created with new and pass to the caller, who must free them.
void SearchModuleTexts(const TProjectNodes& Nodes, const std::string& SearchText, bool MatchCase, bool WholeWord,
                       std::vector<TFindPos*>& Hits) {
  for (const auto& node : Nodes) {
    // A node without Data has no text to search, but its children are still visited below.
    if (node->Data) {
      TStringList lines;
      lines.SetText(node->Data->Code);
      for (int i = 0; i < lines.Count(); ++i) {
        const std::string written = lines.Get(i);
        // Lower-casing touches ASCII letters alone and keeps the length, so an offset found in
        // this copy fits the written line too. The written form is kept for display.
        const std::string line = MatchCase ? written : AsciiLowerCase(written);
        const std::size_t at = line.find(SearchText);
        if (at == std::string::npos || (WholeWord && !IsWholeWord(line, at, SearchText))) continue;
        auto* hit = new TFindPos;
        hit->ModuleName = node->Text;
        hit->Line = i + 1;
        // The search counts bytes, the position counts characters. In "Я := 1" the digit has 6
        // bytes but 5 characters before it, as the Cyrillic letter takes two bytes.
        hit->Pos = int(UTF8ByteToCharIndex(line, at));
        hit->LineText = written;
        Hits.push_back(hit);
      }
    }
    SearchModuleTexts(node->Children, SearchText, MatchCase, WholeWord, Hits);
  }
}

TSearchInModuleForm::TSearchInModuleForm(TComponent* AOwner, TProjectModel& Model) : TForm(AOwner), model_(Model) {
  SetName("SearchInModuleForm");
  SetCaption("Поиск в модулях");
  SetPosition(poDesktopCenter);
  SetClientWidth(640);
  SetClientHeight(420);
  OnClose = TCloseEvent::Of<&TSearchInModuleForm::FormClose>(this);
  TPanel* top = AddSidePanel(this, this, alTop, 84);
  PlaceLabel(top, this, "Искать", 8, 6);
  Edit1 = PlaceControl<TEdit>(top, this, 8, 26, 520, 24);
  Edit1->OnKeyDown = TKeyEvent::Of<&TSearchInModuleForm::Edit1KeyDown>(this);
  Button1 = PlaceButton(top, this, "Поиск", 540, 24);
  Button1->OnClick = TNotifyEvent::Of<&TSearchInModuleForm::Button1Click>(this);
  CheckBox1 = PlaceControl<TCheckBox>(top, this, 8, 56, 200, 22);
  CheckBox1->SetCaption("С учетом регистра   ");
  CheckBox2 = PlaceControl<TCheckBox>(top, this, 220, 56, 200, 22);
  CheckBox2->SetCaption("Слово целиком   ");
  ListBox1 = new TListBox(this);
  ListBox1->SetParent(this);
  ListBox1->SetAlign(alClient);
  // Owner drawing makes the list call ListBox1DrawItem, which paints from the hit and not from the
  // entry's string.
  ListBox1->SetStyle(lbOwnerDrawFixed);
  ListBox1->SetItemHeight(20);
  ListBox1->OnDrawItem = TDrawItemEvent::Of<&TSearchInModuleForm::ListBox1DrawItem>(this);
  ListBox1->OnDblClick = TNotifyEvent::Of<&TSearchInModuleForm::ListBox1DblClick>(this);
  ListBox1->OnKeyDown = TKeyEvent::Of<&TSearchInModuleForm::ListBox1KeyDown>(this);
  SearchInModuleForm = this;
}

TSearchInModuleForm::~TSearchInModuleForm() {
  // Clears the global pointer only if it still names this window, so destroying an older window
  // does not hide a newer one.
  if (SearchInModuleForm == this) SearchInModuleForm = nullptr;
}

TFindPos* TSearchInModuleForm::Hit(int Index) const {
  return static_cast<TFindPos*>(ListBox1->Items()->GetObject(Index));
}

// The entries go first, because they point into hits_; the other way round, a repaint in between
// could read freed hits.
void TSearchInModuleForm::clearHits() {
  ListBox1->Items()->Clear();
  hits_.clear();
}

void TSearchInModuleForm::Button1Click(TObject*) {
  // An empty search text would be found at offset 0 of every line, so the search does not start
  // and the earlier hits stay.
  if (Edit1->Text().empty()) return;
  clearHits();
  const bool matchCase = CheckBox1->Checked();
  SearchText = matchCase ? Edit1->Text() : AsciiLowerCase(Edit1->Text());
  std::vector<TFindPos*> hits;
  SearchModuleTexts(model_.Nodes, SearchText, matchCase, CheckBox2->Checked(), hits);
  for (TFindPos* hit : hits) {
    // hits_ takes ownership before the list entry gets its pointer.
    hits_.emplace_back(hit);
    ListBox1->Items()->AddObject(
        hit->ModuleName + " (" + std::to_string(hit->Line) + ":" + std::to_string(hit->Pos) + ") " + hit->LineText,
        hit);
  }
}

void TSearchInModuleForm::Edit1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) Button1Click(this);
}

void TSearchInModuleForm::GoToHit() {
  // A double click or Enter can come with nothing selected, and index -1 has no hit.
  if (ListBox1->ItemIndex() < 0) return;
  TFindPos* hit = Hit(ListBox1->ItemIndex());
  EnsureEditorForm()->GotoModulePosition(hit->ModuleName, hit->Line, hit->Pos);
}

void TSearchInModuleForm::ListBox1DblClick(TObject*) { GoToHit(); }

void TSearchInModuleForm::ListBox1KeyDown(TObject*, Word& Key, TShiftState) {
  if (Key == VK_RETURN) GoToHit();
}

void TSearchInModuleForm::ListBox1DrawItem(TObject*, int Index, TRect ARect, TOwnerDrawState State) {
  TCanvas* canvas = ListBox1->Canvas();
  TFindPos* hit = Hit(Index);
  canvas->Brush()->SetColor(State.Contains(odSelected) ? TColor(0xF0CAA6) : clWhite);
  canvas->FillRect(ARect);
  // Centres the text in the row: in a row of 20 pixels, text 14 high starts 3 below the top.
  // Measuring "W" for every entry keeps the height independent of the entry's own text.
  const int y = ARect.Top + (ARect.Bottom - ARect.Top - canvas->TextHeight("W")) / 2;
  int x = ARect.Left + 2;
  // Draws one piece and moves x on by its width, measured while the piece's own style is set,
  // since bold text runs wider.
  auto write = [&](const std::string& Text, TColor Color, bool Bold) {
    canvas->Font()->SetColor(Color);
    canvas->Font()->SetStyle(Bold ? TFontStyles{fsBold} : TFontStyles{});
    canvas->TextOut(x, y, Text);
    x += canvas->TextWidth(Text);
  };
  write(hit->ModuleName + " ", clBlack, true);
  write("(" + std::to_string(hit->Line) + ":" + std::to_string(hit->Pos) + ") ", TColor(0x000080), true);
  write(hit->LineText, clBlack, false);
}

// Closing destroys the window along with its hits, and the destructor then resets
// SearchInModuleForm.
void TSearchInModuleForm::FormClose(TObject*, TCloseAction& CloseAction) { CloseAction = caFree; }
