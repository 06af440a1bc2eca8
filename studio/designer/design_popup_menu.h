// The designer's context menu: the verbs of the selected component's editor
// on top, then copy, cut, paste, delete and the two z-order commands (shown for
// controls only). One menu, owned by the designer manager, serves every designer.
#pragma once

#include <memory>
#include <vector>

#include "platform/gui/menus.h"

class TComponentEditor;
class TDesignerManager;

class TDesignPopupMenu : public TPopupMenu {
  VELKO_CLASS_DECLARE(TDesignPopupMenu)
 public:
  explicit TDesignPopupMenu(TDesignerManager* AOwner);
  ~TDesignPopupMenu() override;

  // Fills the menu for Component: its editor's verbs (with a separator after
  // them when there is at least one), and the z-order items only for a control.
  void Fill(TComponent* AComponent, std::unique_ptr<TComponentEditor> AEditor);

  std::vector<TMenuItem*> VerbItems;
  std::vector<TMenuItem*> ControlOnlyItems;
  TComponent* Component = nullptr;
  TComponentEditor* Editor() const { return editor_.get(); }

 private:
  void clearVerbs();
  void verbClick(TObject* Sender);
  void commandClick(TObject* Sender);
  TDesignerManager* manager_;
  std::unique_ptr<TComponentEditor> editor_;
};
