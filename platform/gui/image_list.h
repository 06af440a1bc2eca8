// TCustomImageList: a numbered list of images of one size, drawn by index on a
// canvas as they are, greyed or with another effect. Controls that show images
// from a list register a TChangeLink to hear when it changes and a free
// notification to forget it when it goes.
//
// In object text the images are the binary property "Bitmap", in this layout
// (integers little-endian):
//   4 bytes   "VIL1"
//   int32     image count N, image width W, image height H
//   N*W*H*4   the pixels of each image in turn, row by row, as bytes B, G, R, A
//             (not premultiplied)
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/classes/events.h"
#include "platform/gui/control.h"
#include "platform/gui/graphic.h"

class TCustomImageList;

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
extern const TTypeInfo TI_TDrawingStyle, TI_TImageType;

// What a control holds to hear about changes of the list it shows.
class TChangeLink {
 public:
  TChangeLink() = default;
  TChangeLink(const TChangeLink&) = delete;
  TChangeLink& operator=(const TChangeLink&) = delete;
  // Unregisters itself from the list it is registered with.
  ~TChangeLink();
  TCustomImageList* Sender() const { return sender_; }
  std::function<void(TCustomImageList*)> OnChange;

 private:
  friend class TCustomImageList;
  TCustomImageList* sender_ = nullptr;
};

class VELKO_SHARED TCustomImageList : public TLCLComponent {
  VELKO_CLASS_DECLARE(TCustomImageList)
 public:
  explicit TCustomImageList(TComponent* AOwner);
  ~TCustomImageList() override;
  void Assign(TPersistent* Source) override;

  int Count() const { return int(images_.size()); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // A new size drops every image.
  void SetWidth(int Value);
  void SetHeight(int Value);
  void SetSize(int AWidth, int AHeight);

  // Adds Image, cut into as many images of the list's width as it holds; the
  // white pixels of Mask (when given) become transparent. Answers the index of
  // the first image added.
  int Add(TCustomBitmap* Image, TCustomBitmap* Mask);
  // As Add, with the pixels of MaskColor transparent.
  int AddMasked(TCustomBitmap* Image, TColor MaskColor);
  void Insert(int Index, TCustomBitmap* Image, TCustomBitmap* Mask);
  void Replace(int Index, TCustomBitmap* Image, TCustomBitmap* Mask);
  void Delete(int Index);
  void Move(int CurIndex, int NewIndex);
  void Clear();

  // An index outside the list draws nothing.
  void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
  void DrawEffect(TCanvas* ACanvas, int AX, int AY, int AIndex, TGraphicsDrawEffect ADrawEffect);
  // Gives Image the size and pixels of image Index (an index outside the list
  // leaves it as it is).
  void GetBitmap(int Index, TCustomBitmap* Image);

  void RegisterChanges(TChangeLink* Value);
  void UnRegisterChanges(TChangeLink* Value);
  // Tells the change links and OnChange; held back between BeginUpdate and EndUpdate.
  void Change();
  void BeginUpdate();
  void EndUpdate();

  int AllocBy = 4;
  TColor BkColor = clNone;
  TColor BlendColor = clNone;
  TDrawingStyle DrawingStyle = dsNormal;
  TImageType ImageType = itImage;
  bool Masked = false;
  bool Scaled = false;
  bool ShareImages = false;
  TNotifyEvent OnChange;

  // The images in the binary layout above.
  std::string SaveImagesData() const;
  // Raises EInvalidGraphic for bytes not in that layout.
  void LoadImagesData(const std::string& Bytes);

 protected:
  void DefineProperties(TFiler* Filer) override;

 private:
  // The Qt side's table holds cutImage and cutImages.
  friend struct TQtWidgetsApi;
  void checkIndex(int index) const;
  // Image Index made from Source's pixels at (SourceX, 0), Mask's white pixels transparent.
  std::unique_ptr<TBitmap> cutImage(TCustomBitmap* source, int sourceX, TCustomBitmap* mask, TColor maskColor);
  std::vector<std::unique_ptr<TBitmap>> cutImages(TCustomBitmap* source, TCustomBitmap* mask, TColor maskColor);
  int insertImages(int index, std::vector<std::unique_ptr<TBitmap>> images);

  int width_ = 16, height_ = 16;
  std::vector<std::unique_ptr<TBitmap>> images_;
  std::vector<TChangeLink*> links_;
  int updateCount_ = 0;
  bool changedWhileUpdating_ = false;
};

class VELKO_SHARED TImageList : public TCustomImageList {
  VELKO_CLASS_DECLARE(TImageList)
 public:
  using TCustomImageList::TCustomImageList;
};

// Keeps a control's reference to an image list: free notification both ways
// and the change link moved from the old list to the new one.
void LinkImageList(TComponent* Client, TCustomImageList*& Field, TCustomImageList* Value, TChangeLink* Link);
