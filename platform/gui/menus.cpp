/*
 * Builds menus as trees of TMenuItem under one hidden root item that each TMenu owns. Only the
 * root has the link to its menu, so an item finds its menu by walking up the parents. Edits to an
 * item end in changed(), which calls the menu's MenuChanged; a main menu passes that on to its
 * attached forms and then fires OnChange. Shortcuts travel the other way: the menu searches the
 * tree and clicks the item it finds. Deleting an item deletes its subitems, while Delete and
 * Remove only unlink.
 */
#include "platform/gui/menus.h"

#include <algorithm>

#include "platform/rtl/utf8.h"
#include "platform/classes/publish.h"
#include "platform/gui/actions.h"
#include "platform/gui/form.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/screen.h"
#include "platform/gui/widget_set.h"

using namespace Published;

VELKO_CLASS_DEFINE(EMenuError, Exception, nullptr)
VELKO_CLASS_DEFINE(TMenuItem, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TMenu, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TMainMenu, TMenu, nullptr)
VELKO_CLASS_DEFINE(TPopupMenu, TMenu, nullptr)

namespace {
constexpr TParamInfo drawItemParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                         {0, "ACanvas", "TCanvas", &TI_ClassParameter},
                                         {0, "ARect", "TRect", nullptr},
                                         {0, "AState", "TOwnerDrawState", nullptr}};
// Width and height are marked pfVar because the handler returns its sizes through them.
constexpr TParamInfo measureItemParams[] = {{0, "Sender", "TObject", &TI_ClassParameter},
                                            {0, "ACanvas", "TCanvas", &TI_ClassParameter},
                                            {pfVar, "AWidth", "LongInt", &TI_LongInt},
                                            {pfVar, "AHeight", "LongInt", &TI_LongInt}};

// Main and popup menus both begin with these.
TPublishEntry menuEntries() {
  // An ordered list, kept packed as written.
  // clang-format off
  return Group({
      Field("BiDiMode", &TI_TBiDiMode, &TMenu::BiDiMode).Default(bdLeftToRight),
      Property("Images", ClassTypeInfo(TCustomImageList::StaticClass()), &TMenu::Images, &TMenu::SetImages),
      Property("Items", ClassTypeInfo(TMenuItem::StaticClass()), &TMenu::Items),
      Field("OwnerDraw", &TI_Boolean, &TMenu::OwnerDraw).Default(0),
      Field("ParentBiDiMode", &TI_Boolean, &TMenu::ParentBiDiMode).Default(1),
  });
  // clang-format on
}
}  // namespace

constinit const TTypeInfo TI_TMenuDrawItemEvent = MethodTypeInfo("TMenuDrawItemEvent", mkProcedure, drawItemParams);
constinit const TTypeInfo TI_TMenuMeasureItemEvent =
    MethodTypeInfo("TMenuMeasureItemEvent", mkProcedure, measureItemParams);

// Bitmap has a StoredWhen test because its getter creates an empty bitmap on demand, so a non-null
// result does not show that there is an image to store.
VELKO_PUBLISH(TMenuItem) {
  using I = TMenuItem;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Property("Action", ClassTypeInfo(TBasicAction::StaticClass()), &I::Action, &I::SetAction),
      Field("AutoCheck", &TI_Boolean, &I::AutoCheck).Default(0),
      Property("Bitmap", ClassTypeInfo(TBitmap::StaticClass()), &I::Bitmap, &I::SetBitmap)
          .StoredWhen([](TObject* o) { return static_cast<I*>(o)->HasBitmap(); }),
      Property("Caption", &TI_TTranslateString, &I::Caption, &I::SetCaption),
      Property("Checked", &TI_Boolean, &I::Checked, &I::SetChecked).Default(0),
      Property("Default", &TI_Boolean, &I::Default, &I::SetDefault).Default(0),
      Property("Enabled", &TI_Boolean, &I::Enabled, &I::SetEnabled).Default(1),
      Field("GlyphShowMode", &TI_TGlyphShowMode, &I::GlyphShowMode).Default(gsmApplication),
      Field("GroupIndex", &TI_Byte, &I::GroupIndex).Default(0),
      Property("Hint", &TI_TTranslateString, &I::Hint, &I::SetHint),
      Field("ImageIndex", &TI_LongInt, &I::ImageIndex).Default(-1),
      Field("RadioItem", &TI_Boolean, &I::RadioItem).Default(0),
      Field("RightJustify", &TI_Boolean, &I::RightJustify).Default(0),
      Property("ShortCut", &TI_TShortCut, &I::ShortCut, &I::SetShortCut).Default(0),
      Property("ShortCutKey2", &TI_TShortCut, &I::ShortCutKey2, &I::SetShortCutKey2).Default(0),
      Field("ShowAlwaysCheckable", &TI_Boolean, &I::ShowAlwaysCheckable).Default(0),
      Property("SubMenuImages", ClassTypeInfo(TCustomImageList::StaticClass()), &I::SubMenuImages, &I::SetSubMenuImages),
      Property("Visible", &TI_Boolean, &I::Visible, &I::SetVisible).Default(1),
      Event("OnClick", &I::OnClick),
      Event("OnDrawItem", &I::OnDrawItem),
      Event("OnMeasureItem", &I::OnMeasureItem),
  });
  // clang-format on
}
VELKO_PUBLISH(TMenu) {}
VELKO_PUBLISH(TMainMenu) {
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      menuEntries(),
      Event("OnChange", &TMainMenu::OnChange),
  });
  // clang-format on
}
VELKO_PUBLISH(TPopupMenu) {
  using Pm = TPopupMenu;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Field("Alignment", &TI_TPopupAlignment, &Pm::Alignment).Default(paLeft),
      Field("AutoPopup", &TI_Boolean, &Pm::AutoPopup).Default(1),
      menuEntries(),
      Field("TrackButton", &TI_TTrackButton, &Pm::TrackButton).Default(tbRightButton),
      Event("OnClose", &Pm::OnClose),
      Event("OnPopup", &Pm::OnPopup),
  });
  // clang-format on
}


TMenuItem::TMenuItem(TComponent* AOwner) : TLCLComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  while (!items_.empty()) delete items_.back();  // an item owns its subitems, each unlinks itself
  // Takes the item off the action's client list, so the action is not left with a pointer to a
  // deleted item.
  if (action_) action_->UnregisterClient(this);
  if (parent_) {
    std::erase(parent_->items_, this);
    parent_->changed();
  }
}

// Works at any depth, because only the top of the tree is consulted. Callers must expect null for
// items that are not in a menu.
TMenu* TMenuItem::Menu() const {
  const TMenuItem* root = this;
  while (root->parent_) root = root->parent_;
  return root->menu_;
}

bool TMenuItem::IsOwnerDrawn() const {
  TMenu* m = Menu();
  return m && m->OwnerDraw && OnDrawItem.Assigned();
}

// Font and brush are set before the handler runs, so it starts from the menu's look and can
// override it.
void TMenuItem::DrawItem(TCanvas* ACanvas, const TRect& ARect, TOwnerDrawState AState) {
  if (Screen) ACanvas->Font()->Assign(Screen->MenuFont());
  ACanvas->Brush()->SetColor(AState.Contains(odSelected) ? clHighlight : clMenu);
  OnDrawItem(this, ACanvas, ARect, AState.Bits);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& AWidth, int& AHeight) {
  // The same font as in DrawItem, so sizes measured here fit the text drawn there.
  if (Screen) ACanvas->Font()->Assign(Screen->MenuFont());
  OnMeasureItem(this, ACanvas, AWidth, AHeight);
}

// Stays silent while the item or its menu is being destroyed, since listeners would otherwise look
// at a half-dismantled tree.
void TMenuItem::changed() {
  if (ComponentState().Contains(csDestroying)) return;
  if (TMenu* m = Menu(); m && !m->ComponentState().Contains(csDestroying)) m->MenuChanged();
}

void TMenuItem::Click() {
  if (!enabled_) return;
  // The check mark flips before any handler runs, so handlers see the new state. In the designer a
  // click neither toggles the item nor executes its action.
  if (AutoCheck && !ComponentState().Contains(csDesigning)) SetChecked(!checked_);
  // The action runs when the item has no handler of its own or its handler is the very method the
  // action would call. A different OnClick takes precedence, and the action is then not executed.
  if (action_ && !ComponentState().Contains(csDesigning) &&
      (!OnClick.Assigned() || OnClick.Method == action_->OnExecute.Method)) {
    action_->Execute();
    return;
  }
  OnClick(this);
}

// Looks at direct subitems only and ignores case and hotkey marks, so "file" finds "&File".
// IndexOfCaption, by contrast, needs the exact caption.
TMenuItem* TMenuItem::Find(const std::string& ACaption) const {
  std::string wanted = UTF8LowerCase(StripHotkey(ACaption));
  for (TMenuItem* i : items_)
    if (UTF8LowerCase(StripHotkey(i->caption_)) == wanted) return i;
  return nullptr;
}

bool TMenuItem::HasBitmap() const { return bitmap_ && !bitmap_->Empty(); }

// Creates the bitmap on first use. Call HasBitmap to ask whether there is an image without
// creating one.
TBitmap* TMenuItem::Bitmap() {
  if (!bitmap_) bitmap_ = std::make_unique<TBitmap>();
  return bitmap_.get();
}

void TMenuItem::SetBitmap(TBitmap* v) {
  Bitmap()->Assign(v);
  changed();
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

// The separator gets this item's owner and is marked by nothing but its "-" caption.
void TMenuItem::AddSeparator() {
  auto* sep = new TMenuItem(Owner());
  sep->SetCaption("-");
  Add(sep);
}

// Null is ignored. An Index equal to Count() appends, which is how Add uses it. Both checks come
// before the first change, so a throw leaves the tree as it was.
void TMenuItem::Insert(int Index, TMenuItem* Item) {
  if (!Item) return;
  if (Item->parent_) throw EMenuError("Menu item is already inserted");
  if (Index < 0 || Index > Count()) throw EMenuError("Menu index out of range");
  items_.insert(items_.begin() + Index, Item);
  Item->parent_ = this;
  changed();
}

// Unlinks the item without freeing it, so the caller becomes responsible for it; Clear is the call
// that deletes.
void TMenuItem::Delete(int Index) {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  TMenuItem* item = items_[std::size_t(Index)];
  items_.erase(items_.begin() + Index);
  // Without this the item's destructor would still reach into this list, and Insert would refuse
  // to place it elsewhere.
  item->parent_ = nullptr;
  changed();
}

void TMenuItem::Remove(TMenuItem* Item) {
  int i = IndexOf(Item);
  if (i < 0) throw EMenuError("Sub-menu is not in menu");
  Delete(i);
}

void TMenuItem::Clear() {
  while (!items_.empty()) delete items_.back();  // each subitem unlinks itself
}

int TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(items_.begin(), items_.end(), Item);
  return it == items_.end() ? -1 : int(it - items_.begin());
}

int TMenuItem::IndexOfCaption(const std::string& ACaption) const {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->caption_ == ACaption) return int(i);
  return -1;
}

// Counts the visible items ahead of Item: with A, a hidden B and C, the result for C is 1. A null,
// hidden or foreign item gives -1.
int TMenuItem::VisibleIndexOf(const TMenuItem* Item) const {
  if (!Item || !Item->visible_) return -1;
  int n = 0;
  for (TMenuItem* i : items_) {
    if (i == Item) return n;
    if (i->visible_) ++n;
  }
  return -1;
}

// True for direct children of a main menu's root. Deeper items fail the second test, and popup
// menu items fail the cast.
bool TMenuItem::IsInMenuBar() const {
  return parent_ && !parent_->parent_ && dynamic_cast<TMainMenu*>(parent_->menu_);
}

TMenuItem* TMenuItem::Items(int Index) const {
  if (Index < 0 || Index >= Count()) throw EMenuError("Menu index out of range");
  return items_[std::size_t(Index)];
}

void TMenuItem::SetMenuIndex(int Value) {
  if (!parent_) return;
  TMenuItem* p = parent_;
  // The limit is Count() - 1 because the item is taken out before it goes back in. Moving A to 2
  // in A, B, C leaves B, C and inserts at the end, giving B, C, A; larger values do the same.
  Value = std::clamp(Value, 0, p->Count() - 1);
  std::erase(p->items_, this);
  p->items_.insert(p->items_.begin() + Value, this);
  changed();
}

void TMenuItem::SetCaption(const std::string& v) {
  // Setting an equal value returns early, here and in the setters below, so the menu hears only of
  // real changes.
  if (caption_ == v) return;
  caption_ = v;
  changed();
}

// Checking a radio item unchecks the others of its group.
void TMenuItem::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  // The siblings' fields are written directly, so the single changed() below reports the group
  // once, when it is already consistent. Unchecking an item leaves its siblings as they are.
  if (v && RadioItem && parent_)
    for (TMenuItem* i : parent_->items_)
      if (i != this && i->RadioItem && i->GroupIndex == GroupIndex) i->checked_ = false;
  changed();
}

void TMenuItem::SetEnabled(bool v) {
  if (enabled_ == v) return;
  enabled_ = v;
  changed();
}

void TMenuItem::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  changed();
}

void TMenuItem::SetDefault(bool v) {
  if (default_ == v) return;
  default_ = v;
  changed();
}

void TMenuItem::SetShortCut(TShortCut v) {
  if (shortCut_ == v) return;
  shortCut_ = v;
  changed();
}

void TMenuItem::SetShortCutKey2(TShortCut v) {
  if (shortCut2_ == v) return;
  shortCut2_ = v;
  changed();
}

void TMenuItem::SetAction(TBasicAction* v) {
  // Removing the action does not call ActionChanged, so the item keeps the values last copied from
  // it.
  if (LinkAction(this, action_, v) && v) ActionChanged();
}

// Copies straight into the fields to send one notification instead of one per property. An action
// that is not a TCustomAction changes nothing.
void TMenuItem::ActionChanged() {
  auto* a = dynamic_cast<TCustomAction*>(action_);
  if (!a) return;
  caption_ = a->Caption();
  checked_ = a->Checked();
  enabled_ = a->Enabled();
  visible_ = a->Visible();
  hint_ = a->Hint();
  shortCut_ = a->ShortCut();
  ImageIndex = a->ImageIndex();
  AutoCheck = a->AutoCheck;
  GroupIndex = a->GroupIndex;
  changed();
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
  TLCLComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The component is going away, so the pointers to it are dropped here before anything can follow
  // them.
  if (AComponent == action_) action_ = nullptr;
  if (AComponent == subMenuImages_) subMenuImages_ = nullptr;
}

void TMenuItem::SetSubMenuImages(TCustomImageList* v) { LinkImageList(this, subMenuImages_, v, nullptr); }

void TMenuItem::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) {
  for (TMenuItem* i : items_) Proc(i);
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  // The item must leave its old parent first, because Insert throws for an item that still has
  // one. If Value is neither a menu nor a menu item, it ends up without a parent.
  if (parent_) parent_->Remove(this);
  if (auto* m = dynamic_cast<TMenu*>(Value)) m->Items()->Add(this);
  else if (auto* i = dynamic_cast<TMenuItem*>(Value)) i->Add(this);
}

// The root has no component owner; items_ alone owns it. SetMenu gives it the link that Menu()
// later returns for items in the tree.
TMenu::TMenu(TComponent* AOwner) : TLCLComponent(AOwner), items_(new TMenuItem(nullptr)) { items_->SetMenu(this); }

TMenu::~TMenu() {
  // The items go while the menu is still whole.
  items_.reset();
}

void TMenu::SetImages(TCustomImageList* v) { LinkImageList(this, images_, v, nullptr); }

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
  TLCLComponent::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == images_) images_ = nullptr;
}

namespace {
// Searches depth first, so an item is tested before its subitems and an earlier branch wins over a
// later one. A hidden or disabled item shuts out its whole subtree, as the user could not reach
// those items either.
TMenuItem* findShortCut(TMenuItem* item, TShortCut sc) {
  for (int i = 0; i < item->Count(); ++i) {
    TMenuItem* c = item->Items(i);
    if (!c->Visible()) continue;
    if (c->Enabled() && (c->ShortCut() == sc || c->ShortCutKey2() == sc)) return c;
    if (c->Enabled())
      if (TMenuItem* found = findShortCut(c, sc)) return found;
  }
  return nullptr;
}
}  // namespace

TMenuItem* TMenu::FindItemByShortCut(TShortCut ShortCut) const {
  // Zero is the published default of both shortcut properties, so searching for it would match
  // items that have no shortcut.
  return ShortCut ? findShortCut(items_.get(), ShortCut) : nullptr;
}

// True means that an item took the key, whatever its click then did.
bool TMenu::IsShortCut(TShortCut ShortCut) {
  TMenuItem* item = FindItemByShortCut(ShortCut);
  if (!item) return false;
  item->Click();
  return true;
}

void TMenu::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) {
  items_->GetChildren(Proc, Root);
}

TMainMenu::~TMainMenu() {
  // Works on a copy, because a form letting go of its menu can call DetachForm, which erases from
  // forms_ during the loop.
  std::vector<TCustomForm*> forms = forms_;
  for (TCustomForm* f : forms) f->SetMenu(nullptr);
}

void TMainMenu::MenuChanged() {
  // Copied so that forms may attach or detach while being told. OnChange fires after the forms
  // have been notified.
  std::vector<TCustomForm*> forms = forms_;
  for (TCustomForm* f : forms) f->MenuChanged();
  OnChange(this);
}

void TMainMenu::AttachForm(TCustomForm* Form) {
  // A form is listed once however often it attaches, so it gets one notification per change and
  // one DetachForm removes it.
  if (std::find(forms_.begin(), forms_.end(), Form) == forms_.end()) forms_.push_back(Form);
}

void TMainMenu::DetachForm(TCustomForm* Form) { std::erase(forms_, Form); }

void TPopupMenu::Popup(int X, int Y) {
  // Set before OnPopup so the handler can read it. Changing it there does not move the menu, which
  // opens at the X and Y passed in.
  PopupPoint = {X, Y};
  OnPopup(this);
  // The handler may have deleted this menu, so it must be checked before it is used again.
  if (!LiveObjects::IsLive(this)) return;
  WidgetSet().Popup(this, X, Y);
}
