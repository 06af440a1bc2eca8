/*
 * Defines the sample classes the tests load, write and copy, and publishes their properties under
 * the names used in object text. A widget owns a font, a collection and a string list and frees
 * them itself, but merely refers to its buddy, which it tracks through free notifications. An
 * event in the text can be bound to the root's handler by name because the root publishes it as a
 * method.
 */
#include "tests/classes_model/test_classes.h"

#include "platform/classes/filer.h"
#include "platform/classes/publish.h"

namespace {
// The names carry no numbers, so their order here has to follow the values of the enum.
constexpr const char* shapeNames[] = {"tsCircle", "tsSquare", "tsTriangle"};
constexpr const char* styleNames[] = {"tstBold", "tstItalic", "tstUnderline"};
}  // namespace

constinit const TTypeInfo TI_TTestShape = EnumTypeInfo("TTestShape", shapeNames);
constinit const TTypeInfo TI_TTestStyle = EnumTypeInfo("TTestStyle", styleNames);
constinit const TTypeInfo TI_TTestStyles = SetTypeInfo("TTestStyles", &TI_TTestStyle);

VELKO_CLASS_DEFINE(TTestFont, TPersistent, [] { return static_cast<TObject*>(new TTestFont); })
VELKO_PUBLISH(TTestFont) {
  P.Field("FontName", &TI_AnsiString, &TTestFont::FontName);
  P.Field("Size", &TI_LongInt, &TTestFont::Size).Default = 10;
  P.Field("Style", &TI_TTestStyles, &TTestFont::Style);
}

void TTestFont::Assign(TPersistent* Source) {
  auto* f = dynamic_cast<TTestFont*>(Source);
  // The cast is null for a null source as well as for another class; both go to the base class.
  if (!f) return TPersistent::Assign(Source);
  FontName = f->FontName;
  Size = f->Size;
  Style = f->Style;
}

VELKO_CLASS_DEFINE(TTestItem, TCollectionItem, nullptr)
VELKO_PUBLISH(TTestItem) {
  P.Field("Caption", &TI_TCaption, &TTestItem::Caption);
  P.Field("Width", &TI_LongInt, &TTestItem::Width).Default = 50;
}

void TTestItem::Assign(TPersistent* Source) {
  auto* i = dynamic_cast<TTestItem*>(Source);
  if (!i) return TCollectionItem::Assign(Source);
  Caption = i->Caption;
  Width = i->Width;
}

VELKO_CLASS_DEFINE(TTestWidget, TComponent, nullptr)
VELKO_PUBLISH(TTestWidget) {
  P.Field("Left", &TI_LongInt, &TTestWidget::Left);
  P.Field("Visible", &TI_Boolean, &TTestWidget::Visible).Default = 1;
  P.Field("Caption", &TI_TCaption, &TTestWidget::Caption);
  P.Field("Ratio", &TI_Double, &TTestWidget::Ratio);
  P.Field("Accel", &TI_Char, &TTestWidget::Accel);
  P.Field("Shape", &TI_TTestShape, &TTestWidget::Shape).Default = tsCircle;
  P.Field("Styles", &TI_TTestStyles, &TTestWidget::Styles);
  P.Field("Big", &TI_Int64, &TTestWidget::Big);
  P.Property("Font", ClassTypeInfo(TTestFont::StaticClass()), &TTestWidget::Font, &TTestWidget::SetFont);
  P.Property("Items", ClassTypeInfo(TCollection::StaticClass()), &TTestWidget::Items, &TTestWidget::SetItems);
  P.Property("Buddy", ClassTypeInfo(TComponent::StaticClass()), &TTestWidget::Buddy, &TTestWidget::SetBuddy);
  P.Event("OnClick", &TTestWidget::OnClick);
  P.Property("Lines", ClassTypeInfo(TStrings::StaticClass()), &TTestWidget::Lines, &TTestWidget::SetLines);
}

TTestWidget::TTestWidget(TComponent* AOwner)
    : TComponent(AOwner),
      font_(new TTestFont),
      items_(new TOwnedCollection(this, TTestItem::StaticClass())),
      lines_(new TStringList) {}

TTestWidget::~TTestWidget() {
  delete font_;
  delete items_;
  delete lines_;
}

// The old buddy is told to drop this widget before the pointer is overwritten; otherwise it would
// go on notifying a widget that no longer refers to it. Null is allowed and just clears the link.
void TTestWidget::SetBuddy(TComponent* v) {
  if (buddy_) buddy_->RemoveFreeNotification(this);
  buddy_ = v;
  if (buddy_) buddy_->FreeNotification(this);
}

void TTestWidget::Loaded() {
  TComponent::Loaded();
  log.push_back("loaded");
}

void TTestWidget::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Without this, buddy_ would dangle once the buddy is freed. It is cleared directly, as SetBuddy
  // would call into the component that is going away.
  if (Operation == opRemove && AComponent == buddy_) buddy_ = nullptr;
}

void TTestWidget::DefineProperties(TFiler* Filer) {
  TComponent::DefineProperties(Filer);
  // The last argument tells whether there are bytes to write. Both lambdas capture this, so they
  // must not be called after the widget is gone.
  Filer->DefineBinaryProperty(
      "Data", [this](const std::string& bytes) { Data = bytes; }, [this] { return Data; }, !Data.empty());
}

VELKO_CLASS_DEFINE(TTestRoot, TComponent, nullptr)
VELKO_PUBLISH(TTestRoot) { P.Method("Handler", TNotifyEvent::CodeOf<&TTestRoot::Handler>()); }

// Passes on the owned components in index order; the second argument is ignored.
void TTestRoot::GetChildren(const std::function<void(TComponent*)>& Proc, TComponent*) {
  for (int i = 0; i < ComponentCount(); ++i) Proc(Components(i));
}
