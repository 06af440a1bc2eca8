// LumoStudio's code editor window: one page per open module, the message list
// under the pages, a status bar, find and replace, and the editing actions of
// the editor's context menu. There is at most one; it frees itself when its
// last page closes.
#pragma once

#include <memory>
#include <string>

#include "platform/gui/actions.h"
#include "platform/gui/common_dialogs.h"
#include "platform/gui/form.h"
#include "platform/gui/image_list.h"
#include "platform/gui/list_box.h"
#include "platform/gui/menus.h"
#include "platform/gui/splitters.h"
#include "platform/gui/status_bar.h"
#include "platform/gui/tab_control.h"
#include "studio/editor/code_map.h"

class TPageModule;
class TSynVPasSyn;
class TSynRPasSyn;

class TEditorForm : public TForm {
  VELKO_CLASS_DECLARE(TEditorForm)
 public:
  explicit TEditorForm(TComponent* AOwner);
  ~TEditorForm() override;

  TPageControl* PageControl1;
  TSplitter* Splitter1;
  TListBox* ListBox1;
  TStatusBar* StatusBar1;
  TPopupMenu* EditPopup;
  TPopupMenu* PagePopupMenu;
  TFindDialog* FindDialog1;
  TReplaceDialog* ReplaceDialog1;
  TImageList* ImageList1;
  TImageList* imgBookMarks;
  TActionList* ActionList1;
  TAction *ActCloseModule, *ActFindDialog, *ActFindNext, *ActReplace, *ActBreakPoint, *ActSelectCopy, *ActSelectCut,
      *ActPaste, *ActSetComment, *ActBlockIndent, *ActBlockUnIndent, *ActChangeReadOnly, *ActFindDeclaration;

  // The highlighters of the pages: extended dialect, "PASCAL", and the grey
  // look of read-only pages.
  TSynVPasSyn* VPasHighlighter() const { return vpasSyn_; }
  TSynRPasSyn* RPasHighlighter() const { return rpasSyn_; }
  TSynVPasSyn* GrayHighlighter() const { return graySyn_; }

  TPageModule* OpenModulePage(TComponent* Root, TComponent* HostForm, const std::string& ModuleName,
                              const std::string& Source, const std::string& Language);
  bool ClosePage(TPageModule* Page);
  void CloseAllPages();
  // A window without pages (a run opens one for its messages) goes; true
  // when it had none.
  bool ReleaseIfEmpty();
  TPageModule* ActivePageModule() const;
  int PageCount() const;
  TPageModule* GetPage(int Index) const;
  TPageModule* FindPageByName(const std::string& Name) const;
  TPageModule* FindPageByRoot(TComponent* Root) const;
  void ActivatePageOfRoot(TComponent* Root);
  void AddMessage(const std::string& Text);
  // Lines added between these two reach the message list's window together
  // at the end (Items() has each at once): every change of the list rebuilds
  // its window, too slow for a burst of a running program's lines. Nested
  // pairs count as one. ShowHeldMessages shows the lines held so far.
  void BeginMessages();
  void EndMessages();
  void ShowHeldMessages();
  void ShowExecutionPoint(const std::string& Text);
  void ClearExecutionPoint();
  void GotoModulePosition(const std::string& ModuleName, int Line, int Column);
  void ApplyEditorSettings();
  void ApplyHighlighterSettings();
  std::unique_ptr<TZoCodeMap> BuildModuleCodeMap(const std::string& ModuleName);

  // Event handlers of the window.
  void FormShow(TObject* Sender);
  void FormCloseQuery(TObject* Sender, bool& CanClose);
  void FormClose(TObject* Sender, TCloseAction& CloseAction);
  void FormActivate(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void PageControl1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ListBox1DrawItem(TObject* Control, int Index, TRect ARect, TOwnerDrawState State);
  void ListBox1KeyDown(TObject* Sender, Word& Key, TShiftState Shift);
  void ListBox1MouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void ListBox1MouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
  void FindDialog1Find(TObject* Sender);
  void ReplaceDialog1Replace(TObject* Sender);
  void ActCloseModuleExecute(TObject* Sender);
  void ActFindDialogExecute(TObject* Sender);
  void ActFindNextExecute(TObject* Sender);
  void ActReplaceExecute(TObject* Sender);
  void ActBreakPointExecute(TObject* Sender);
  void ActSelectCopyExecute(TObject* Sender);
  void ActSelectCutExecute(TObject* Sender);
  void ActPasteExecute(TObject* Sender);
  void ActSetCommentExecute(TObject* Sender);
  void ActBlockIndentExecute(TObject* Sender);
  void ActBlockUnIndentExecute(TObject* Sender);
  void ActChangeReadOnlyExecute(TObject* Sender);
  void ActFindDeclarationExecute(TObject* Sender);
  void ActionsUpdate(TObject* Sender);

 private:
  TAction* newAction(const std::string& Caption, TShortCut ShortCut, TNotifyEvent Execute);
  void buildMenus();
  void gotoSelectedMessage();
  // Asks whether to store a modified page (Yes stores it); IDNO for a page
  // with nothing to store.
  int askToStore(TPageModule* Page);
  // Closes the page without asking: the designer of its root let go, the
  // project told; the window goes with its last page.
  void releasePage(TPageModule* Page);
  bool findInActivePage(const TFindDialog& Dialog);
  void statusOfActivePage();
  // The writable file of an external module, or the last candidate tried.
  bool externalFileWritable(const std::string& ModuleName, std::string& LastCandidate) const;

  bool listDoubleClicked_ = false;
  int messageBatches_ = 0;
  // Lines were added in the open batch and are not yet in the list's window.
  bool messagesHeld_ = false;
  TSynVPasSyn* vpasSyn_;
  TSynRPasSyn* rpasSyn_;
  TSynVPasSyn* graySyn_;
  bool closing_ = false;
};

// The editor window, nullptr while there is none.
extern TEditorForm* EditorForm;
// Makes the window when there is none and shows it.
TEditorForm* EnsureEditorForm();
