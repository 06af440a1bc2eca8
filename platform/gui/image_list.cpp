/*
 * Stores equally sized bitmaps in order and tells registered links, then OnChange, whenever the
 * list changes. The editing methods all end in Change, which BeginUpdate and EndUpdate can hold
 * back and merge into one report. Lists and links point at each other without ownership, so
 * whichever is destroyed first clears the other's reference. Streaming and Assign both pass the
 * images through the same binary layout.
 */
#include "platform/gui/image_list.h"

#include <algorithm>

#include "platform/classes/filer.h"
#include "platform/classes/publish.h"

using namespace Published;

namespace {
// The order must match the values of TDrawingStyle, as the names are found by position.
constexpr const char* drawingStyleNames[] = {"dsFocus", "dsSelected", "dsNormal", "dsTransparent"};
constexpr const char* imageTypeNames[] = {"itImage", "itMask"};
}  // namespace

constinit const TTypeInfo TI_TDrawingStyle = EnumTypeInfo("TDrawingStyle", drawingStyleNames);
constinit const TTypeInfo TI_TImageType = EnumTypeInfo("TImageType", imageTypeNames);

VELKO_CLASS_DEFINE(TCustomImageList, TLCLComponent, nullptr)
VELKO_CLASS_DEFINE(TImageList, TCustomImageList, nullptr)

VELKO_PUBLISH(TCustomImageList) {}
VELKO_PUBLISH(TImageList) {
  using L = TCustomImageList;
  // An ordered list, kept packed as written.
  // clang-format off
  P.List({
      Field("AllocBy", &TI_LongInt, &L::AllocBy).Default(4),
      Field("BlendColor", &TI_TGraphicsColor, &L::BlendColor).Default(clNone),
      Field("BkColor", &TI_TGraphicsColor, &L::BkColor).Default(clNone),
      Field("DrawingStyle", &TI_TDrawingStyle, &L::DrawingStyle).Default(dsNormal),
      Property("Height", &TI_LongInt, &L::Height, &L::SetHeight).Default(16),
      Field("ImageType", &TI_TImageType, &L::ImageType).Default(itImage),
      Field("Masked", &TI_Boolean, &L::Masked).Default(0),
      Field("Scaled", &TI_Boolean, &L::Scaled).Default(0),
      Field("ShareImages", &TI_Boolean, &L::ShareImages).Default(0),
      Property("Width", &TI_LongInt, &L::Width, &L::SetWidth).Default(16),
      Event("OnChange", &L::OnChange),
  });
  // clang-format on
}

TChangeLink::~TChangeLink() {
  if (sender_) sender_->UnRegisterChanges(this);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TLCLComponent(AOwner) {}

TCustomImageList::~TCustomImageList() {
  // Keeps a link that outlives the list from calling back into it when the link is destroyed.
  for (TChangeLink* link : links_) link->sender_ = nullptr;
}

void TCustomImageList::Assign(TPersistent* Source) {
  auto* other = dynamic_cast<TCustomImageList*>(Source);
  if (!other) return TLCLComponent::Assign(Source);
  BeginUpdate();
  width_ = other->width_;
  height_ = other->height_;
  // Going through the bytes gives this list bitmaps of its own, sharing none with the source.
  LoadImagesData(other->SaveImagesData());
  AllocBy = other->AllocBy;
  BkColor = other->BkColor;
  BlendColor = other->BlendColor;
  DrawingStyle = other->DrawingStyle;
  ImageType = other->ImageType;
  Masked = other->Masked;
  ShareImages = other->ShareImages;
  // Inside the update this only marks a change, so listeners hear once, after every field is set,
  // when the outermost update ends.
  Change();
  EndUpdate();
}

void TCustomImageList::SetWidth(int Value) { SetSize(Value, height_); }

void TCustomImageList::SetHeight(int Value) { SetSize(width_, Value); }

void TCustomImageList::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(1, AWidth);
  AHeight = std::max(1, AHeight);
  // Setting the current size again must not reach Clear, which would drop the images.
  if (AWidth == width_ && AHeight == height_) return;
  width_ = AWidth;
  height_ = AHeight;
  Clear();
}

void TCustomImageList::checkIndex(int index) const {
  if (index < 0 || index >= Count()) throw EInvalidOperation("Invalid ImageList Index");
}

int TCustomImageList::insertImages(int index, std::vector<std::unique_ptr<TBitmap>> images) {
  // Moves the bitmaps in, so the list becomes their owner.
  images_.insert(images_.begin() + index, std::make_move_iterator(images.begin()),
                 std::make_move_iterator(images.end()));
  Change();
  return index;
}

int TCustomImageList::Add(TCustomBitmap* Image, TCustomBitmap* Mask) {
  return insertImages(Count(), cutImages(Image, Mask, clNone));
}

int TCustomImageList::AddMasked(TCustomBitmap* Image, TColor MaskColor) {
  return insertImages(Count(), cutImages(Image, nullptr, MaskColor));
}

void TCustomImageList::Insert(int Index, TCustomBitmap* Image, TCustomBitmap* Mask) {
  // Index may equal Count(), which appends; checkIndex would refuse it.
  if (Index != Count()) checkIndex(Index);
  insertImages(Index, cutImages(Image, Mask, clNone));
}

void TCustomImageList::Replace(int Index, TCustomBitmap* Image, TCustomBitmap* Mask) {
  checkIndex(Index);
  // Cuts from x = 0 only, so a wide Image still replaces a single entry, unlike Add and Insert.
  images_[std::size_t(Index)] = cutImage(Image, 0, Mask, clNone);
  Change();
}

void TCustomImageList::Delete(int Index) {
  checkIndex(Index);
  images_.erase(images_.begin() + Index);
  Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
  checkIndex(CurIndex);
  checkIndex(NewIndex);
  if (CurIndex == NewIndex) return;
  auto image = std::move(images_[std::size_t(CurIndex)]);
  images_.erase(images_.begin() + CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in A, B, C leaves B,
  // C, then gives B, C, A.
  images_.insert(images_.begin() + NewIndex, std::move(image));
  Change();
}

void TCustomImageList::Clear() {
  images_.clear();
  Change();
}

void TCustomImageList::RegisterChanges(TChangeLink* Value) {
  if (!Value || Value->sender_ == this) return;
  // A link follows one list at a time, so it leaves the old list before joining this one.
  if (Value->sender_) Value->sender_->UnRegisterChanges(Value);
  Value->sender_ = this;
  links_.push_back(Value);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
  auto it = std::find(links_.begin(), links_.end(), Value);
  // A link that isn't registered here is left untouched, as it may belong to another list.
  if (it == links_.end()) return;
  links_.erase(it);
  Value->sender_ = nullptr;
}

void TCustomImageList::Change() {
  if (updateCount_ > 0) {
    changedWhileUpdating_ = true;
    return;
  }
  // A link may unregister while it hears the change.
  std::vector<TChangeLink*> links = links_;
  // Walks a copy, since handlers may alter links_. Each pointer is looked up in the live list
  // before it is dereferenced, because an earlier handler may have destroyed that link.
  for (TChangeLink* link : links)
    if (std::find(links_.begin(), links_.end(), link) != links_.end() && link->OnChange) link->OnChange(this);
  OnChange(this);
}

void TCustomImageList::BeginUpdate() { ++updateCount_; }

void TCustomImageList::EndUpdate() {
  // Nested updates report at the outermost end only: a count of 2 drops to 1 and returns. A call
  // without a matching BeginUpdate is ignored.
  if (updateCount_ == 0 || --updateCount_ > 0 || !changedWhileUpdating_) return;
  // Cleared first, so an update begun and ended by a handler without changes doesn't report again.
  changedWhileUpdating_ = false;
  Change();
}

void TCustomImageList::DefineProperties(TFiler* Filer) {
  TLCLComponent::DefineProperties(Filer);
  // The last argument keeps an empty list from writing the property.
  Filer->DefineBinaryProperty(
      "Bitmap", [this](const std::string& bytes) { LoadImagesData(bytes); }, [this] { return SaveImagesData(); },
      Count() > 0);
}

void LinkImageList(TComponent* Client, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link) {
  // Returning here avoids dropping and remaking the same registrations.
  if (Field == Value) return;
  if (Field) {
    Field->UnRegisterChanges(Link);
    Field->RemoveFreeNotification(Client);
  }
  // Field refers to the control's own member, so it is updated between leaving the old list and
  // joining the new one. Value may be null, which only unlinks.
  Field = Value;
  if (Value) {
    Value->RegisterChanges(Link);
    Value->FreeNotification(Client);
  }
}
