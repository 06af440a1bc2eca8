/*
 * Reads and writes blob values through streams that the dataset creates for the field. Each
 * operation opens its own stream in read or write mode and destroys it on leaving, so no stream
 * outlives a call. File loading and saving wrap the stream versions, and Variant assignment goes
 * through SetAsString. The write paths also set the modified flag, which this code never resets by
 * itself.
 */
#include "platform/db/field_blob.h"

#include <memory>

#include "platform/classes/publish.h"
#include "platform/classes/streams.h"
#include "platform/db/dataset.h"
#include "platform/db/db_error.h"
#include "platform/db/variant_bytes.h"
#include "platform/rtl/utf8.h"

VELKO_CLASS_DEFINE(TBlobField, TField, nullptr)
VELKO_CLASS_DEFINE(TMemoField, TBlobField, nullptr)
VELKO_CLASS_DEFINE(TWideMemoField, TBlobField, nullptr)
VELKO_CLASS_DEFINE(TGraphicField, TBlobField, nullptr)

VELKO_PUBLISH(TBlobField) {
  P.Property("BlobType", &TI_TBlobType, &TBlobField::BlobType, &TBlobField::SetBlobType);
  P.Property("Size", &TI_LongInt, &TBlobField::Size, &TBlobField::SetSize).Default = 0;
  P.Property("Transliterate", &TI_Boolean, &TBlobField::Transliterate, &TBlobField::SetTransliterate);
}
VELKO_PUBLISH(TMemoField) {}
VELKO_PUBLISH(TWideMemoField) {}
VELKO_PUBLISH(TGraphicField) {}

namespace {
using StreamPtr = std::unique_ptr<TStream>;

// Raises when the field belongs to no dataset. The caller owns the result, which may be empty if
// the dataset returns no stream, so test it before use.
StreamPtr blobStream(TBlobField* field, TBlobStreamMode mode) {
  if (!field->DataSet()) DatabaseErrorFmt(SNoDataset, {field->FieldName()});
  return StreamPtr(field->DataSet()->CreateBlobStream(field, mode));
}
}  // namespace

TBlobField::TBlobField(TComponent* AOwner) : TField(AOwner) { SetDataType(ftBlob); }

TMemoField::TMemoField(TComponent* AOwner) : TBlobField(AOwner) {
  // The TBlobField constructor has already set ftBlob; the derived type has to be set after it to
  // take effect.
  SetDataType(ftMemo);
  SetTransliterate(true);
}

TWideMemoField::TWideMemoField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftWideMemo); }

TGraphicField::TGraphicField(TComponent* AOwner) : TBlobField(AOwner) { SetDataType(ftGraphic); }

void TBlobField::CheckTypeSize(int ASize) {
  if (ASize < 0) DatabaseErrorFmt(SInvalidFieldSize, {std::to_string(ASize)});
}

int TBlobField::BlobSize() {
  StreamPtr stream = blobStream(this, bmRead);
  return stream ? int(stream->GetSize()) : 0;
}

std::string TBlobField::AsString() {
  StreamPtr stream = blobStream(this, bmRead);
  if (!stream) return {};
  // Reading starts at the first byte wherever the dataset left the position.
  stream->SetPosition(0);
  return stream->ReadAll();
}

void TBlobField::SetAsString(const std::string& Value) {
  StreamPtr stream = blobStream(this, bmWrite);
  if (!stream) return;
  stream->WriteBytes(Value);
  // Reached only when there was a stream to write to; otherwise the flag keeps its value.
  modified_ = true;
}

void TBlobField::Clear() {
  // The temporary stream is destroyed at the end of this statement with nothing written; opening
  // for write and closing again is the whole clearing step.
  blobStream(this, bmWrite);
  modified_ = true;
}

void TBlobField::LoadFromStream(TStream* Stream) {
  StreamPtr stream = blobStream(this, bmWrite);
  if (!stream) return;
  stream->CopyFrom(Stream, 0);
  modified_ = true;
}

void TBlobField::SaveToStream(TStream* Stream) {
  StreamPtr stream = blobStream(this, bmRead);
  if (stream) Stream->CopyFrom(stream.get(), 0);
}

void TBlobField::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(&file);
}

void TBlobField::SaveToFile(const std::string& FileName) {
  // The file is created, or emptied if it exists, before the blob is opened, so it stays empty
  // when the dataset gives no stream.
  TFileStream file(FileName, fmCreate);
  SaveToStream(&file);
}

Variant TBlobField::AsVariant() {
  // AsString gives an empty string when there is no stream, so null is tested first to keep it
  // apart from an empty value.
  if (IsNull()) return Variant::null();
  return Variant(AsString());
}

void TBlobField::SetVarValue(const Variant& Value) { SetAsString(BytesFromVariant(Value)); }

// A data control shows the kind of the value, in capitals when there is one:
// "(blob)", "(MEMO)" ...
void TBlobField::GetText(std::string& AText, bool) {
  // Dropping the first letter turns "TMemoField" into "MemoField", and cutting five of its nine
  // characters leaves "Memo". A derived class must keep the leading letter and the "Field" ending
  // for this to work.
  std::string kind = ClassName().substr(1);
  kind.resize(kind.size() - 5);  // without "Field"
  AText = "(" + (IsNull() ? UTF8LowerCase(kind) : UTF8UpperCase(kind)) + ")";
}

Variant TWideMemoField::AsVariant() {
  if (IsNull()) return Variant::null();
  return Variant::ofOleStr(AsString());
}
