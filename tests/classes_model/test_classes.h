// Small component classes with one published property of every kind, shared by
// the object-model tests.
#pragma once

#include <string>

#include "platform/classes/collection.h"
#include "platform/classes/component.h"
#include "platform/classes/events.h"
#include "platform/classes/string_list.h"

// The tests compare ordinals as plain numbers, circle 0, square 1 and triangle 2, so reordering or
// inserting a shape changes their expected results.
enum TTestShape { tsCircle, tsSquare, tsTriangle };
// In the set type a style is the bit numbered by its ordinal: bold 1, italic 2, underline 4, so
// bold with underline is 5.
enum TTestStyle { tstBold, tstItalic, tstUnderline };
using TTestStyles = TSetOf<TTestStyle>;
extern const TTypeInfo TI_TTestShape, TI_TTestStyle, TI_TTestStyles;

// A sub-object written as nested properties ("Font.Style = [...]").
class TTestFont : public TPersistent {
  VELKO_CLASS_DECLARE(TTestFont)
 public:
  void Assign(TPersistent* Source) override;
  std::string FontName;
  int Size = 10;
  TTestStyles Style;
};

class TTestItem : public TCollectionItem {
  VELKO_CLASS_DECLARE(TTestItem)
 public:
  using TCollectionItem::TCollectionItem;
  void Assign(TPersistent* Source) override;
  std::string Caption;
  int Width = 50;
};

class TTestWidget : public TComponent {
  VELKO_CLASS_DECLARE(TTestWidget)
 public:
  explicit TTestWidget(TComponent* AOwner);
  ~TTestWidget() override;

  int Left = 0;
  bool Visible = true;
  std::string Caption;
  double Ratio = 0;
  char Accel = 0;
  TTestShape Shape = tsCircle;
  TTestStyles Styles;
  std::int64_t Big = 0;
  TTestFont* Font() const { return font_; }
  // Hands v to the widget's own font and leaves font_ itself in place, so a reference got from
  // Font() still names the same object afterwards.
  void SetFont(TTestFont* v) { font_->Assign(v); }
  TCollection* Items() const { return items_; }
  void SetItems(TCollection* v) { items_->Assign(v); }
  TComponent* Buddy() const { return buddy_; }
  // The buddy is a reference, not an owned object; deleting it makes Buddy() return null again, so
  // no dangling pointer is left behind.
  void SetBuddy(TComponent* v);
  TNotifyEvent OnClick;
  TStrings* Lines() const { return lines_; }
  void SetLines(TStrings* v) { lines_->Assign(v); }
  std::string Data;  // kept as the binary defined property "Data"

  std::vector<std::string> log;
  void Loaded() override;
  // A null Sender is logged as "click nil" and not dereferenced.
  void Click(TObject* Sender) { log.push_back("click " + (Sender ? Sender->ClassName() : std::string("nil"))); }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;

 private:
  TTestFont* font_;
  TCollection* items_;
  TStringList* lines_;
  TComponent* buddy_ = nullptr;
};

// A root that writes the components it owns, as forms and data modules do.
class TTestRoot : public TComponent {
  VELKO_CLASS_DECLARE(TTestRoot)
 public:
  using TComponent::TComponent;
  void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;
  void Handler(TObject* Sender) { handled.push_back(Sender); }
  // Takes a double after the Sender, unlike a notify event, so a test can offer it where the
  // signature has to be refused.
  void Progress(TObject*, double) {}
  std::vector<TObject*> handled;
};
