#include "platform/chart/chart_styles.h"

#include "platform/classes/publish.h"
#include "platform/gui/canvas_tools.h"

using namespace Published;

VELKO_CLASS_DEFINE(TChartStyle, TCollectionItem, nullptr)
VELKO_CLASS_DEFINE(TChartStyleList, TCollection, nullptr)
VELKO_CLASS_DEFINE(TChartStyleEnumerator, TObject, nullptr)
VELKO_CLASS_DEFINE(TChartStyles, TComponent, nullptr)

VELKO_PUBLISH(TChartStyle) {
  using S = TChartStyle;
  P.List({Property("Brush", ClassTypeInfo(TBrush::StaticClass()), &S::Brush, &S::SetBrush),
          Property("Pen", ClassTypeInfo(TPen::StaticClass()), &S::Pen, &S::SetPen),
          Field("Text", &TI_AnsiString, &S::Text), Field("UseBrush", &TI_Boolean, &S::UseBrush).Default(1),
          Field("UsePen", &TI_Boolean, &S::UsePen).Default(1)});
}
VELKO_PUBLISH(TChartStyles) {
  P.List({Property("Styles", ClassTypeInfo(TChartStyleList::StaticClass()), &TChartStyles::Styles,
                   &TChartStyles::SetStyles)});
}

TChartStyle::TChartStyle(TCollection* ACollection)
    : TCollectionItem(ACollection), brush_(std::make_unique<TBrush>()), pen_(std::make_unique<TPen>()) {}

TChartStyle::~TChartStyle() = default;

void TChartStyle::SetBrush(TBrush* Value) { brush_->Assign(Value); }
void TChartStyle::SetPen(TPen* Value) { pen_->Assign(Value); }

TChartStyleList::TChartStyleList() : TCollection(TChartStyle::StaticClass()) {}

TChartStyle* TChartStyleList::Style(int Index) const { return static_cast<TChartStyle*>(Items(Index)); }

TChartStyle* TChartStyleEnumerator::GetCurrent() const { return list_->Style(index_); }

bool TChartStyleEnumerator::MoveNext() { return ++index_ < list_->Count(); }

TChartStyles::TChartStyles(TComponent* AOwner) : TComponent(AOwner), styles_(std::make_unique<TChartStyleList>()) {}

TChartStyles::~TChartStyles() = default;

void TChartStyles::SetStyles(TChartStyleList* Value) { styles_->Assign(Value); }

TChartStyle* TChartStyles::StyleByIndex(int AIndex) const {
  return AIndex >= 0 && AIndex < styles_->Count() ? styles_->Style(AIndex) : nullptr;
}
