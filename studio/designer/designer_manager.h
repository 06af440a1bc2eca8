// TDesignerManager: the one component through which LumoStudio designs forms,
// frames and data modules. It makes new designed roots, makes roots from their
// object text and writes them back, keeps the object inspector and the global
// property-editor hook in step with the active designer, reports every change
// of a design through its events, and carries the settings all designers read.
//
// A designed root lives on a host form: a form is its own host; a data module or
// a frame gets a host form the manager makes. Each host's designer slot holds
// the root's TDesignerHook. Roots and hosts are not owned by the manager; the
// closing operations free them.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/classes/component.h"
#include "platform/classes/type_info.h"
#include "platform/rtl/sysutils_exceptions.h"
#include "studio/designer/designer_settings.h"
#include "studio/inspector/property_editor_hook.h"

class TBitmap;
class TCustomForm;
class TDataModule;
class TDesignerHook;
class TDesignPopupMenu;
class TDesignerSelections;
class TJITMethods;
class TZoFrame;

extern const TTypeInfo TI_TMoveObjectMethod;

// Object text the designer cannot make a root from (a class other than the four
// designed root classes).
VELKO_EXCEPTION(EDesignerError, Exception)

class TDesignerManager : public TComponent {
  VELKO_CLASS_DECLARE(TDesignerManager)
 public:
  explicit TDesignerManager(TComponent* AOwner);
  ~TDesignerManager() override;

  // ---- Designed roots.
  // A new designed form (its own host) named Form1, Form2 ...
  TCustomForm* NewForm();
  void NewDataModule(TDataModule*& DataModule, TCustomForm*& Host);
  // The frame ends with the size of its host's client area.
  void NewFrame(TZoFrame*& Frame, TCustomForm*& Host);
  // Brings the window to the top at the form's own bounds.
  void ShowForm(TCustomForm* Form);
  // The root's object text with handler names for its event properties.
  void SaveRootToText(TComponent* Root, std::string& Text);
  // Makes a designed root of class TForm, TDataModule, TZoFrame or TFrame and
  // its designer from object text. A header without name or class makes
  // nothing and leaves Root and Host alone; another class raises EDesignerError;
  // text that cannot be read raises its error (with line and column) and leaves
  // nothing behind. Prepare: also place the root on its host, make its tiles
  // and select the host (else that waits for StartDesigning).
  void LoadRootFromText(const std::string& Text, TComponent*& Root, TCustomForm*& Host, bool Prepare);
  // Reads text into an existing component (the project options).
  void LoadComponentFromText(const std::string& Text, TComponent* Component);
  // Frees the root's designer, the root and its host.
  void CloseDesigner(TComponent* Root);
  void CloseAllDesigners();
  // The open root of that name (ASCII case ignored, first opened first); nullptr when none.
  TComponent* FindRootByName(const std::string& Name);
  TDesignerHook* FindDesigner(TComponent* Root);
  int DesignerCount() const { return int(Designers.size()); }
  TComponent* GetDesignedRoot(int Index);
  TDesignerHook* GetDesigner(int Index);
  TCustomForm* GetDesignerHost(int Index);
  // The inspector's selection changed.
  void SelectPersistents(const TPersistentSelectionList& Selection);
  void UpdateGrabHandles();
  TPropertyEditorHook* GetDesignHook() { return designHook_.get(); }
  void SetActive(bool Value);
  bool Active() const { return active_; }
  // "T" plus the name of the hook's lookup root.
  std::string GetLookupRootClassName();
  // These forward to the designer of ActiveHost.
  void CopySelection();
  void CutSelection();
  void PasteSelection();
  void DeleteSelection();
  void BringSelectionToFront();
  void SendSelectionToBack();

  // ---- Settings (published).
  int GridStep() const { return settings_.GridStep(); }
  void SetGridStep(int Value);
  TObjectInspectorLink* ObjInspector() const { return objInspector_; }
  void SetObjInspector(TObjectInspectorLink* Value);
  int NewDesignPosTop = 150;
  int NewDesignPosLeft = 300;
  int NewDesignWdith = 600;
  int NewDesignHeight = 500;
  bool ShowHints() const { return settings_.ShowHints; }
  void SetShowHints(bool Value) { settings_.ShowHints = Value; }
  TMoveObjectMethod MoveObjectMethod() const { return settings_.MoveObjectMethod; }
  void SetMoveObjectMethod(TMoveObjectMethod Value) { settings_.MoveObjectMethod = Value; }
  bool ShowGrid() const { return settings_.ShowGrid; }
  void SetShowGrid(bool Value);
  TShiftStateEnum ControlKeyMove() const { return settings_.ControlKeyMove(); }
  void SetControlKeyMove(TShiftStateEnum Value) { settings_.SetControlKeyMove(Value); }
  TShiftStateEnum ControlKeyResize() const { return settings_.ControlKeyResize(); }
  void SetControlKeyResize(TShiftStateEnum Value) { settings_.SetControlKeyResize(Value); }
  bool FirstSelectThenDrag() const { return settings_.FirstSelectThenDrag; }
  void SetFirstSelectThenDrag(bool Value) { settings_.FirstSelectThenDrag = Value; }

  // ---- Events.
  std::function<bool(const std::string& AName)> IsObjNameExist;
  std::function<void(TComponent* AComponent, TComponent* ARoot)> OnAfterAddComponent;
  std::function<void(TComponent* AComponent, TComponent* ARoot)> OnDeleteComponent;
  std::function<void(TComponent* AComponent, TComponent* ARoot)> OnDobleClickComponent;
  std::function<void(TComponent* Source, TBitmap* Bmp)> OnGetIcon;
  std::function<void(TComponent* ARoot, TCustomForm* AForm)> OnFormActivate;
  // The object text of the frame module whose class is AClassName, or empty.
  std::function<std::string(const std::string& AClassName)> OnGetClassResurce;
  std::function<TClass(const std::string& AClassName)> OnGetComponentClass;
  // Asked before every editing action; true blocks it.
  std::function<bool(TComponent* Sender)> OnGetReadOnly;
  // True passes a key pressed on a design surface to the IDE.
  std::function<bool(Word Key)> IsIdeSysKey;
  // Which non-control components get a tile.
  std::function<bool(TComponent* AComponent)> IsVisualComponent;

  // ---- State the designers and the IDE share.
  std::vector<TDesignerHook*> Designers;
  TDesignPopupMenu* PopupMenu = nullptr;
  TClass InsertClass = nullptr;
  std::string InsertFrameText;
  TJITMethods* ReadJITMethods = nullptr;
  std::array<int, 4> MenuFormBounds{};  // left, top, width, height
  TCustomForm* ActiveHost = nullptr;
  TComponent* ActiveRoot = nullptr;
  bool ControlSelected = false;

  // ---- Called by the designers.
  bool IsReadOnly();
  void DoAfterAddComponent(TComponent* Component, TComponent* Root);
  void DoDeleteComponent(TComponent* Component, TComponent* Root);
  void PublishSelection(TComponent* Root, TDesignerSelections* Selection, TCustomForm* Host);
  void SelectOnlyComponent(TComponent* Component);
  void ShowContextMenu(TDesignerSelections* Selection);
  void PlaceRootOnHost(TComponent* Root, TCustomForm* Host);
  // Reads a frame module's text into Frame, or into a new frame owned by the
  // lookup root when Frame is nullptr; the frame's events stay unbound.
  void LoadNestedFrame(const std::string& Text, TZoFrame*& Frame);
  void InvalidateDesigners();
  // The designer a component's design belongs to (a tile stands for its component).
  TDesignerHook* GetComponentDesigner(TPersistent* Persistent);
  // The designer's event properties written as placeholder names.
  void WriteMethodProperty(TObject* Instance, PPropInfo PropInfo, const TMethod& Value, std::string& MethodName,
                           bool& Handled);
  const TDesignerSettings& Settings() const { return settings_; }
  // Takes all settings at once (the environment options).
  void SetSettings(const TDesignerSettings& Value);

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  TCustomForm* createHostForm();
  TCustomForm* attachDesigner(TComponent* Root, TJITMethods* Methods);
  void setUniqueRootName(TComponent* Root, const std::string& ClassName);
  bool isRootNameUsed(const std::string& Name);
  void freeDesigner(int Index);
  TComponent* readRoot(const std::string& Text, TComponent* Root);
  void hookPersistentAdded(TPersistent* APersistent, bool Select);
  void hookPersistentDeleting(TPersistent* APersistent);
  TDesignerHook* activeDesigner();
  TPersistentSelectionList inspectorSelectionOf(TDesignerSelections* Selection);

  TDesignerSettings settings_;
  TObjectInspectorLink* objInspector_ = nullptr;
  bool active_ = true;
  std::unique_ptr<TPropertyEditorHook> designHook_;
  int addedHandlerId_ = 0, deletingHandlerId_ = 0;
};
