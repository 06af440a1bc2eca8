// What the project model needs of the form designer and of the main bar: the
// designed roots of modules are made from and written to their form text, kept
// alive while no page shows them, and closed with the project. The designer
// and the main bar install the callbacks; a callback left empty stands for a
// part that is not there: a module then opens as text only.
#pragma once

#include <functional>
#include <string>

class TComponent;
class TCustomForm;
class TDesignerHook;

struct TProjectDesign {
  // The component text of a designed root.
  std::function<std::string(TComponent* Root)> SaveRootToText;
  // A designed root with its host form and designer, made from form text.
  std::function<void(const std::string& Text, TComponent*& Root, TCustomForm*& Host)> LoadRootFromText;
  // The designer whose host form is Host, nullptr when none.
  std::function<TDesignerHook*(TComponent* Host)> DesignerOfHost;
  // A kept designer's root and host, designing again.
  std::function<void(TDesignerHook* Designer, TComponent*& Root, TCustomForm*& Host)> StartDesigning;
  // A data module just read: its host shown once, design stopped, host hidden.
  std::function<void(TDesignerHook* Designer)> ParkDesigner;
  std::function<void(TDesignerHook* Designer)> ClearDesignerModified;
  std::function<void()> UpdateGrabHandles;
  std::function<void()> CloseAllDesigners;
  // A read-only project disables the object inspector.
  std::function<void(bool Enabled)> EnableObjectInspector;
  // The main bar's new form module; IsMain makes "Main" with "MainForm" and
  // stores it into the project at once.
  std::function<void(bool IsMain)> NewFormModule;

  // Visits every callback above by name, with whether it is installed.
  void ForEachHook(const std::function<void(const char* Name, bool Assigned)>& Visit) const;
};

TProjectDesign& ProjectDesign();
