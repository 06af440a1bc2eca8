#include "platform/gui/control_publish.h"

#include <functional>
#include <map>
#include <string>

#include "platform/classes/publish.h"
#include "platform/gui/actions.h"
#include "platform/gui/form.h"
#include "platform/gui/menus.h"
#include "platform/gui/win_control.h"

namespace {
using Adder = std::function<void(TPublishedInfo&)>;

template <class C, class Ev>
Adder event(const char* name, Ev C::*field) {
  return [name, field](TPublishedInfo& i) { TPublisher<C>(i).Event(name, field); };
}
template <class Ev>
Adder controlEvent(const char* name, Ev TControl::*field) {
  return event<TControl>(name, field);
}

// The catalogue: one entry per shareable property, each publishing it with the
// platform's type, default and storage rule.
const std::map<std::string, Adder>& catalogue() {
  static const std::map<std::string, Adder> entries = {
      {"Action",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Action", ClassTypeInfo(TBasicAction::StaticClass()), &TControl::Action,
                                          &TControl::SetAction);
       }},
      {"Align",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Align", &TI_TAlign, &TControl::Align, &TControl::SetAlign).Default = alNone;
       }},
      {"Anchors",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Anchors", &TI_TAnchors, &TControl::Anchors, &TControl::SetAnchors).Default =
             TAnchors{akLeft, akTop}.Bits;
       }},
      {"AutoSize",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("AutoSize", &TI_Boolean, &TControl::AutoSize, &TControl::SetAutoSize).Default =
             0;
       }},
      {"BiDiMode",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Field("BiDiMode", &TI_TBiDiMode, &TControl::BiDiMode).Default = bdLeftToRight;
       }},
      {"BorderSpacing",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("BorderSpacing", ClassTypeInfo(TControlBorderSpacing::StaticClass()),
                                          &TControl::BorderSpacing, &TControl::SetBorderSpacing);
       }},
      {"BorderWidth",
       [](TPublishedInfo& i) {
         TPublisher<TWinControl>(i)
             .Property("BorderWidth", &TI_TBorderWidth, &TWinControl::BorderWidth, &TWinControl::SetBorderWidth)
             .Default = 0;
       }},
      {"Caption",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Caption", &TI_TCaption, &TControl::Caption, &TControl::SetCaption).StoredProc =
             [](TObject* o) { return !static_cast<TControl*>(o)->Action(); };
       }},
      {"ChildSizing",
       [](TPublishedInfo& i) {
         TPublisher<TWinControl>(i).Property("ChildSizing", ClassTypeInfo(TControlChildSizing::StaticClass()),
                                             &TWinControl::ChildSizing, &TWinControl::SetChildSizing);
       }},
      {"ClientHeight",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("ClientHeight", &TI_LongInt, &TControl::ClientHeight, &TControl::SetClientHeight)
             .StoredProc = [](TObject* o) {
           auto* w = dynamic_cast<TWinControl*>(o);
           return dynamic_cast<TCustomForm*>(o) || (w && w->ControlCount() > 0);
         };
       }},
      {"ClientWidth",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("ClientWidth", &TI_LongInt, &TControl::ClientWidth, &TControl::SetClientWidth)
             .StoredProc = [](TObject* o) {
           auto* w = dynamic_cast<TWinControl*>(o);
           return dynamic_cast<TCustomForm*>(o) || (w && w->ControlCount() > 0);
         };
       }},
      {"Color",
       [](TPublishedInfo& i) {
         TPropInfo& p = TPublisher<TControl>(i).Property("Color", &TI_TGraphicsColor, &TControl::Color, &TControl::SetColor);
         p.Default = clDefault;
         p.StoredProc = [](TObject* o) { return !static_cast<TControl*>(o)->ParentColor(); };
       }},
      {"Constraints",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Constraints", ClassTypeInfo(TSizeConstraints::StaticClass()),
                                          &TControl::Constraints, &TControl::SetConstraints);
       }},
      {"DockSite",
       [](TPublishedInfo& i) { TPublisher<TWinControl>(i).Field("DockSite", &TI_Boolean, &TWinControl::DockSite).Default = 0; }},
      {"DragCursor",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Field("DragCursor", &TI_TCursor, &TControl::DragCursor).Default = crDrag;
       }},
      {"DragKind",
       [](TPublishedInfo& i) { TPublisher<TControl>(i).Field("DragKind", &TI_TDragKind, &TControl::DragKind).Default = dkDrag; }},
      {"DragMode",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Field("DragMode", &TI_TDragMode, &TControl::DragMode).Default = dmManual;
       }},
      {"Enabled",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Enabled", &TI_Boolean, &TControl::Enabled, &TControl::SetEnabled).Default = 1;
       }},
      {"Font",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Font", ClassTypeInfo(TFont::StaticClass()), &TControl::Font, &TControl::SetFont)
             .StoredProc = [](TObject* o) { return !static_cast<TControl*>(o)->ParentFont(); };
       }},
      {"ParentBiDiMode",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Field("ParentBiDiMode", &TI_Boolean, &TControl::ParentBiDiMode).Default = 1;
       }},
      {"ParentColor",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("ParentColor", &TI_Boolean, &TControl::ParentColor, &TControl::SetParentColor)
             .StoredProc = [](TObject* o) { return static_cast<TControl*>(o)->IsParentColorStored(); };
       }},
      {"ParentFont",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("ParentFont", &TI_Boolean, &TControl::ParentFont, &TControl::SetParentFont)
             .Default = 1;
       }},
      {"ParentShowHint",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i)
             .Property("ParentShowHint", &TI_Boolean, &TControl::ParentShowHint, &TControl::SetParentShowHint)
             .Default = 1;
       }},
      {"PopupMenu",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("PopupMenu", ClassTypeInfo(TPopupMenu::StaticClass()), &TControl::PopupMenu,
                                          &TControl::SetPopupMenu);
       }},
      {"ShowHint",
       [](TPublishedInfo& i) {
         TPropInfo& p = TPublisher<TControl>(i).Property("ShowHint", &TI_Boolean, &TControl::ShowHint, &TControl::SetShowHint);
         p.Default = 0;
         p.StoredProc = [](TObject* o) { return !static_cast<TControl*>(o)->ParentShowHint(); };
       }},
      {"TabOrder",
       [](TPublishedInfo& i) {
         TPublisher<TWinControl>(i).Property("TabOrder", &TI_TTabOrder, &TWinControl::TabOrder, &TWinControl::SetTabOrder)
             .Default = -1;
       }},
      {"TabStop",
       [](TPublishedInfo& i) {
         TPublisher<TWinControl>(i).Property("TabStop", &TI_Boolean, &TWinControl::TabStop, &TWinControl::SetTabStop)
             .StoredProc = [](TObject* o) { return static_cast<TWinControl*>(o)->IsTabStopStored(); };
       }},
      {"UseDockManager",
       [](TPublishedInfo& i) {
         TPublisher<TWinControl>(i).Field("UseDockManager", &TI_Boolean, &TWinControl::UseDockManager).Default = 0;
       }},
      {"Visible",
       [](TPublishedInfo& i) {
         TPublisher<TControl>(i).Property("Visible", &TI_Boolean, &TControl::Visible, &TControl::SetVisible).Default = 1;
       }},
      {"OnChangeBounds", controlEvent("OnChangeBounds", &TControl::OnChangeBounds)},
      {"OnClick", controlEvent("OnClick", &TControl::OnClick)},
      {"OnContextPopup", controlEvent("OnContextPopup", &TControl::OnContextPopup)},
      {"OnDblClick", controlEvent("OnDblClick", &TControl::OnDblClick)},
      {"OnDragDrop", controlEvent("OnDragDrop", &TControl::OnDragDrop)},
      {"OnDragOver", controlEvent("OnDragOver", &TControl::OnDragOver)},
      {"OnEditingDone", controlEvent("OnEditingDone", &TControl::OnEditingDone)},
      {"OnEndDock", controlEvent("OnEndDock", &TControl::OnEndDock)},
      {"OnEndDrag", controlEvent("OnEndDrag", &TControl::OnEndDrag)},
      {"OnMouseDown", controlEvent("OnMouseDown", &TControl::OnMouseDown)},
      {"OnMouseEnter", controlEvent("OnMouseEnter", &TControl::OnMouseEnter)},
      {"OnMouseLeave", controlEvent("OnMouseLeave", &TControl::OnMouseLeave)},
      {"OnMouseMove", controlEvent("OnMouseMove", &TControl::OnMouseMove)},
      {"OnMouseUp", controlEvent("OnMouseUp", &TControl::OnMouseUp)},
      {"OnMouseWheel", controlEvent("OnMouseWheel", &TControl::OnMouseWheel)},
      {"OnMouseWheelDown", controlEvent("OnMouseWheelDown", &TControl::OnMouseWheelDown)},
      {"OnMouseWheelUp", controlEvent("OnMouseWheelUp", &TControl::OnMouseWheelUp)},
      {"OnResize", controlEvent("OnResize", &TControl::OnResize)},
      {"OnStartDock", controlEvent("OnStartDock", &TControl::OnStartDock)},
      {"OnStartDrag", controlEvent("OnStartDrag", &TControl::OnStartDrag)},
      {"OnAlignInsertBefore", event<TWinControl>("OnAlignInsertBefore", &TWinControl::OnAlignInsertBefore)},
      {"OnConstrainedResize", event<TWinControl>("OnConstrainedResize", &TWinControl::OnConstrainedResize)},
      {"OnDockDrop", event<TWinControl>("OnDockDrop", &TWinControl::OnDockDrop)},
      {"OnDockOver", event<TWinControl>("OnDockOver", &TWinControl::OnDockOver)},
      {"OnEnter", event<TWinControl>("OnEnter", &TWinControl::OnEnter)},
      {"OnExit", event<TWinControl>("OnExit", &TWinControl::OnExit)},
      {"OnGetSiteInfo", event<TWinControl>("OnGetSiteInfo", &TWinControl::OnGetSiteInfo)},
      {"OnKeyDown", event<TWinControl>("OnKeyDown", &TWinControl::OnKeyDown)},
      {"OnKeyPress", event<TWinControl>("OnKeyPress", &TWinControl::OnKeyPress)},
      {"OnKeyUp", event<TWinControl>("OnKeyUp", &TWinControl::OnKeyUp)},
      {"OnUnDock", event<TWinControl>("OnUnDock", &TWinControl::OnUnDock)},
      {"OnUTF8KeyPress", event<TWinControl>("OnUTF8KeyPress", &TWinControl::OnUTF8KeyPress)},
      {"OnPaint", event<TCustomControl>("OnPaint", &TCustomControl::OnPaint)},
  };
  return entries;
}

}  // namespace

void PublishControlProperties(TPublishedInfo& Info, std::initializer_list<const char*> Names) {
  for (const char* name : Names) {
    auto it = catalogue().find(name);
    if (it == catalogue().end()) throw EPropertyError(std::string("No shared control property ") + name);
    it->second(Info);
  }
}
