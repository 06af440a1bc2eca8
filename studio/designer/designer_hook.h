// TDesignerHook: the designer of one designed root. It sits in the designer
// slot of the root's host form, takes every message of the host and of the
// controls on it while they are in design state, and turns mouse and keys into
// selecting, moving, resizing, rubber-band selection, inserting palette
// components, copying, cutting, pasting and deleting. It draws the grab
// handles, drag outlines, rubber band and grid over the host, shows hints about
// the component under the mouse, and reports every change to its manager.
// There is no undo.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/geometry.h"
#include "platform/gui/designer_slot.h"

class TBitmap;
class TCanvas;
class TControl;
class TCustomForm;
class TDataModule;
class TDesignerManager;
class TFrame;
class TJITMethods;
class TNonVisual;
class TTimer;
class TWinControl;

// The selected items: controls, tiles and the host form (not owned).
class TDesignerSelections : public TObject {
  VELKO_CLASS_DECLARE(TDesignerSelections)
 public:
  TDesignerSelections() = default;
  // An item already listed among several is taken out (the answer is minus its
  // former index); otherwise it is appended and the answer is its index.
  int Add(TComponent* Item);
  bool IsSelected(TComponent* Item) const;
  int Count() const { return int(items_.size()); }
  TComponent* Items(int Index) const { return items_.at(size_t(Index)); }
  void Clear() { items_.clear(); }
  void Assign(const TDesignerSelections& Other);
  void Remove(TComponent* Item);

 private:
  std::vector<TComponent*> items_;
};

// Where a paste puts the copies: replace deletes the selection first; find free
// positions moves each copy 32 pixels right and down until no sibling of the
// same class sits at its place.
enum TPasteFlag { pfReplace, pfFindFreePositions };
using TPasteFlags = TSetOf<TPasteFlag>;

class TDesignerHook : public TComponent, public TIDesigner {
  VELKO_CLASS_DECLARE(TDesignerHook)
 public:
  // Takes ownership of Methods; makes its own list when none is given.
  TDesignerHook(TDesignerManager* Manager, TJITMethods* Methods);
  ~TDesignerHook() override;

  // ---- The designer slot.
  bool IsDesignMsg(TControl* Sender, TDesignMessage& Message) override;
  void Modified() override { modified_ = true; }
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void PaintGrid(TCanvas* Canvas) override;
  void ValidateRename(TComponent* AComponent, const std::string& CurName, const std::string& NewName) override;
  TComponent* LookupRoot() override { return lookupRoot_; }

  // ---- Host and root.
  TCustomForm* Host() const { return host_; }
  void SetHost(TCustomForm* Form);
  // A data module or frame is stored as such and becomes the lookup root; a
  // form root's lookup root is the host.
  void SetRoot(TComponent* Root);
  TComponent* GetRoot() const;
  TDataModule* DataModule() const { return dataModule_; }
  TFrame* Frame() const { return frame_; }
  TDesignerManager* Manager() const { return manager_; }
  TJITMethods* JITMethods() const { return jitMethods_.get(); }
  TDesignerSelections* Selection() { return &selection_; }

  void StartDesigning();
  void StopDesigning();
  bool GetModified() const { return modified_; }
  void ClearModified() { modified_ = false; }
  void CreateNonVisualTiles();
  // Gives every non-control component of the root that has none a tile, and
  // takes the tiles of components gone.
  void RefreshTiles();
  void SelectHost();
  void SelectOnlyThisComponent(TComponent* Component);
  // A renamed root (data module, frame) renames its host's caption; a renamed
  // non-visual component renames its tile's caption.
  void HookComponentRenamed(TComponent* Component);
  // The first free name of the class's default name plus 1 … 1000 in the root.
  std::string UniqueName(const std::string& BaseName);

  // ---- Editing.
  bool CopySelection();
  bool CutSelection();
  bool CanPaste();
  bool PasteSelection(TPasteFlags Flags);
  bool ClearSelection();
  bool DeleteSelection();
  // One object block per selected component, back to back; false when nothing is selected.
  bool CopySelectionToText(std::string& Text);
  void BringSelectionToFront();
  void SendSelectionToBack();
  // The designer keeps no undo.
  bool CanUndo() const { return false; }
  bool CanRedo() const { return false; }
  bool Undo() { return false; }
  bool Redo() { return false; }

  // ---- Handles, outlines, band.
  void DrawGrabHandles();
  void HideGrabHandles(bool Visible);
  bool HandlesVisible() const { return handlesVisible_; }
  // The handle (1 … 8) of the single selected control under P (host client
  // coordinates); 0 when none.
  int HandleAt(TPoint P);
  // The handle rectangles of an item in host client coordinates, 1 … 8 (index 0 unused).
  std::vector<TRect> HandleRects(TControl* Control);
  const std::vector<TRect>& Outlines() const { return outlines_; }
  bool RubberBandActive() const { return rubberBand_; }
  TRect RubberRect() const { return rubberRect_; }
  int GrabbedHandle() const { return grabbedHandle_; }
  bool Moving() const { return moving_; }
  // Draws handles, outlines and band on the host's overlay.
  void PaintOverlay(TCanvas* Canvas) override;

  // ---- Hints.
  void ShowDesignHint();
  // The text the last hint showed.
  const std::string& HintText() const { return hintText_; }
  TTimer* HintTimer() const { return hintTimer_; }

  // The control under P (in Container's client coordinates) searched from Container.
  TControl* ControlAtPos(TWinControl* Container, TPoint P);
  // The components last pasted, in order.
  std::vector<TComponent*> PastedComponents;

 private:
  TWinControl* baseContainer() const;
  TPoint toHost(TControl* Control, TPoint P);
  TPoint fromHost(TControl* Control, TPoint P);
  bool handlesShown() const;
  bool outlineMode() const;
  bool isRoot(TComponent* Item) const;
  static bool wantsTile(TComponent* Component);
  TNonVisual* makeTile(TComponent* Component);
  void findFreePosition(TControl* Control, const std::vector<TComponent*>& Batch);
  TRect boundsInHost(TControl* Control);
  TControl* targetAt(TPoint HostPoint);
  TComponent* componentOf(TComponent* Item);
  TComponent* itemFor(TComponent* Component);
  bool onlyHostSelected() const;
  int snap(int Value) const;
  void keyDown(Word Key, TShiftState Shift);
  void stepSelection(int dx, int dy, bool Resize);
  void mouseDown(TDesignMessage& Message, TPoint P);
  void mouseMove(TDesignMessage& Message, TPoint P);
  void mouseUp(TDesignMessage& Message, TPoint P);
  void moveSelection(int dx, int dy);
  void resizeByHandle(int dx, int dy);
  void makeOutlines(int dx, int dy);
  void applyOutlines();
  void endRubberBand();
  void insertComponent(TPoint P);
  void runDoubleClick();
  void applyCursor(TCursor Cursor);
  void showCursor(TCursor Cursor, bool OwnCursors);
  // One line of grid dots Width pixels long, kept for the next paint.
  TBitmap* gridRow(int Width, int Step);
  void publish();
  void refreshInspector();
  void invalidateOverlay();
  bool readOnly();
  void hintTimerFired(TObject* Sender);
  void collectForDeletion(TComponent* Item, std::vector<TComponent*>& List);

  TDesignerManager* manager_;
  std::unique_ptr<TJITMethods> jitMethods_;
  TCustomForm* host_ = nullptr;
  TComponent* lookupRoot_ = nullptr;
  TDataModule* dataModule_ = nullptr;
  TFrame* frame_ = nullptr;
  TDesignerSelections selection_;
  bool handlesVisible_ = true;
  bool moving_ = false;
  int grabbedHandle_ = 0;
  TPoint downPoint_;
  TTimer* hintTimer_ = nullptr;
  std::string hintText_;
  TPoint lastMouse_;
  std::vector<TRect> outlines_;
  std::unique_ptr<TBitmap> gridRow_;
  int gridRowStep_ = 0;
  TControl* resizedControl_ = nullptr;
  TShiftState shiftState_;
  bool forceOutline_ = false;
  TCursor currentCursor_ = 0;
  bool rubberBand_ = false;
  TRect rubberRect_;
  TWinControl* rubberParent_ = nullptr;
  TControl* pressedControl_ = nullptr;
  bool doubleClickPending_ = false;
  TComponent* doubleClickComponent_ = nullptr;
  bool tilesCreated_ = false;
  bool modified_ = false;
  // Components the designer is deleting itself (already reported).
  std::set<TComponent*> deleting_;
  int renamedHandlerId_ = 0;
};
