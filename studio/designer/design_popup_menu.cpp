/*
 * Runs the designer's context menu: a fixed set of commands, preceded by the verbs of the current
 * component's editor. Fill replaces the verbs for each component and takes ownership of the
 * editor. A verb click goes to that editor by menu position, after which the verb items are taken
 * out; a fixed item goes to the manager by its tag.
 */
#include "studio/designer/design_popup_menu.h"

#include <algorithm>

#include "platform/gui/application.h"
#include "platform/gui/control.h"
#include "studio/designer/component_editors.h"
#include "studio/designer/designer_manager.h"

VELKO_CLASS_DEFINE(TDesignPopupMenu, TPopupMenu, nullptr)

namespace {
// The fixed items; the tag says which command a click runs.
enum TCommand { cmCopy = 1, cmCut, cmPaste, cmDelete, cmToFront, cmToBack };
struct TFixedItem {
  const char* Caption;
  int Command;
};
// Command 0 marks a separator, which gets no click handler; the real commands start at 1 for that
// reason.
constexpr TFixedItem fixedItems[] = {
    {"&Copy", cmCopy},     {"Cu&t", cmCut}, {"&Paste", cmPaste},          {"-", 0},
    {"&Delete", cmDelete}, {"-", 0},        {"Move to Front", cmToFront}, {"Move to Back", cmToBack}};
}  // namespace

TDesignPopupMenu::TDesignPopupMenu(TDesignerManager* AOwner) : TPopupMenu(AOwner), manager_(AOwner) {
  for (const TFixedItem& fixed : fixedItems) {
    auto* item = new TMenuItem(this);
    item->SetCaption(fixed.Caption);
    item->SetTag(fixed.Command);
    if (fixed.Command) item->OnClick = TNotifyEvent::Of<&TDesignPopupMenu::commandClick>(this);
    Items()->Add(item);
    if (fixed.Command == cmToFront || fixed.Command == cmToBack) ControlOnlyItems.push_back(item);
  }
}

TDesignPopupMenu::~TDesignPopupMenu() = default;

// Deletes the items at once, so it must not run inside a click on one of them; verbClick has its
// own way of removing them.
void TDesignPopupMenu::clearVerbs() {
  for (TMenuItem* item : VerbItems) {
    Items()->Remove(item);
    delete item;  // the menu owns its verb items
  }
  VerbItems.clear();
}

void TDesignPopupMenu::Fill(TComponent* AComponent, std::unique_ptr<TComponentEditor> AEditor) {
  clearVerbs();
  editor_ = std::move(AEditor);
  // Without an editor the menu shows the fixed items alone.
  if (editor_) {
    int count = editor_->GetVerbCount();
    for (int i = 0; i < count; ++i) {
      auto* item = new TMenuItem(this);
      item->SetCaption(editor_->GetVerb(i));
      item->OnClick = TNotifyEvent::Of<&TDesignPopupMenu::verbClick>(this);
      // Verbs go in at positions 0 to count - 1, ahead of the fixed items, so an item's place in
      // the menu is its verb index. verbClick depends on this.
      Items()->Insert(i, item);
      VerbItems.push_back(item);
    }
    if (count > 0) {
      auto* separator = new TMenuItem(this);
      separator->SetCaption("-");
      Items()->Insert(count, separator);
      VerbItems.push_back(separator);
    }
  }
  Component = AComponent;
  bool control = dynamic_cast<TControl*>(AComponent) != nullptr;
  // Moving to front or back is offered for controls only, so these items are hidden for other
  // components.
  for (TMenuItem* item : ControlOnlyItems) item->SetVisible(control);
}

void TDesignPopupMenu::verbClick(TObject* Sender) {
  auto* item = static_cast<TMenuItem*>(Sender);
  // The index is looked up while the items are still in the menu; after the removal below it would
  // no longer give the verb.
  if (editor_) editor_->ExecuteVerb(Items()->IndexOf(item));
  // The verb items go after a verb ran; the click handler still runs inside one
  // of them, so they are freed once the click is over.
  std::vector<TMenuItem*> verbs = std::move(VerbItems);
  // Left empty so that a later clearVerbs can't delete the same items again.
  VerbItems.clear();
  for (TMenuItem* v : verbs) Items()->Remove(v);
  for (TMenuItem* v : verbs) {
    if (Application) Application->ReleaseComponent(v);
    else if (v != item) delete v;  // without an application to queue it, a verb item goes at once
  }
  if (Application) Application->ProcessMessages();
  manager_->UpdateGrabHandles();
}

// The commands act on the manager's selection, not on the component given to Fill.
void TDesignPopupMenu::commandClick(TObject* Sender) {
  switch (static_cast<TMenuItem*>(Sender)->Tag()) {
    case cmCopy: return manager_->CopySelection();
    case cmCut: return manager_->CutSelection();
    case cmPaste: return manager_->PasteSelection();
    case cmDelete: return manager_->DeleteSelection();
    case cmToFront: return manager_->BringSelectionToFront();
    case cmToBack: return manager_->SendSelectionToBack();
    default: return;
  }
}
