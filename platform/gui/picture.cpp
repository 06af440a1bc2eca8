/*
 * Holds one graphic and replaces it whole: loads, assignments and stored data each build a new
 * graphic of the chosen class, fill it and only then pass it to setOwned. Until then a local
 * unique_ptr owns the new graphic, so a load that throws leaves the current one in place. setOwned
 * frees the old graphic and routes the new one's changes to the picture's OnChange, so listeners
 * hear of replacements and later edits alike.
 */
#include "platform/gui/picture.h"

#include "platform/classes/class_registry.h"
#include "platform/classes/filer.h"
#include "platform/classes/publish.h"
#include "platform/classes/streams.h"

VELKO_CLASS_DEFINE(TPicture, TPersistent, [] { return static_cast<TObject*>(new TPicture); })
VELKO_PUBLISH(TPicture) {}

namespace {
// Gives the part after the last dot without the dot: "a.tar.gz" gives "gz". A dot in a folder name
// does not count, so "/x.y/file" gives an empty string.
std::string extensionOf(const std::string& FileName) {
  std::size_t slash = FileName.find_last_of('/');
  std::size_t dot = FileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return FileName.substr(dot + 1);
}

// Never returns nullptr: a class that yields no graphic raises EInvalidGraphic with the given
// message. The caller owns the result.
TGraphic* newGraphic(TClass cls, const char* what) {
  TGraphic* g = CreateGraphic(cls);
  if (!g) throw EInvalidGraphic(what);
  return g;
}

// A graphic of the class the extension names, converted from Graphic when it
// is of another class; nullptr when Graphic itself serves.
std::unique_ptr<TGraphic> converted(TGraphic* Graphic, const std::string& Ext) {
  TClass cls = GraphicClassForExtension(Ext);
  // An extension no class is known for also gives nullptr, so the graphic is then saved in its
  // present format.
  if (!cls || Graphic->InheritsFrom(cls)) return nullptr;
  std::unique_ptr<TGraphic> g(newGraphic(cls, "Unknown picture extension"));
  g->Assign(Graphic);
  return g;
}
}  // namespace

TPicture::TPicture() = default;
TPicture::~TPicture() = default;

void TPicture::setOwned(TGraphic* g) {
  graphic_.reset(g);
  // Hooked only after g has been filled, so the changes made while loading raise no events of
  // their own; the single OnChange below reports them.
  if (g) g->OnChange = TNotifyEvent::Of<&TPicture::graphicChanged>(this);
  OnChange(this);
}

void TPicture::graphicChanged(TObject*) { OnChange(this); }

void TPicture::SetGraphic(TGraphic* Value) {
  // Assigning the graphic already held, or the picture to itself, ends here without a copy or an
  // event.
  if (Value == graphic_.get()) return;
  if (!Value) return setOwned(nullptr);
  std::unique_ptr<TGraphic> g(newGraphic(Value->ClassType(), "Unknown picture format"));
  g->Assign(Value);
  setOwned(g.release());
}

void TPicture::Assign(TPersistent* Source) {
  if (!Source) return SetGraphic(nullptr);
  // An empty source picture has a null graphic, so it empties this one too.
  if (auto* p = dynamic_cast<TPicture*>(Source)) return SetGraphic(p->Graphic());
  if (auto* g = dynamic_cast<TGraphic*>(Source)) return SetGraphic(g);
  TPersistent::Assign(Source);
}

void TPicture::loadWithClass(TClass cls, TStream* Stream) {
  std::unique_ptr<TGraphic> g(newGraphic(cls, "Unknown picture format"));
  g->LoadFromStream(Stream);
  setOwned(g.release());
}

void TPicture::LoadFromFile(const std::string& FileName) {
  TClass cls = GraphicClassForExtension(extensionOf(FileName));
  if (!cls) throw EInvalidGraphic("Unknown picture extension");
  // Opened only once the class is known, so an unknown extension raises before the file is
  // touched.
  TFileStream f(FileName, fmOpenRead | fmShareDenyWrite);
  loadWithClass(cls, &f);
}

void TPicture::LoadFromStream(TStream* Stream) {
  std::int64_t start = Stream->GetPosition();
  std::string head(16, '\0');
  // Cut to the bytes really read: a five-byte stream is judged by five characters, not by padding.
  head.resize(std::size_t(Stream->Read(head.data(), std::int64_t(head.size()))));
  // Goes back to where the caller stood, which need not be 0, so the graphic reads its own header
  // again. The stream must therefore be seekable.
  Stream->SetPosition(start);
  TClass cls = GraphicClassForContent(head);
  if (!cls) throw EInvalidGraphic("Unknown picture format");
  loadWithClass(cls, Stream);
}

void TPicture::LoadFromStreamWithFileExt(TStream* Stream, const std::string& FileExt) {
  TClass cls = GraphicClassForExtension(FileExt);
  if (!cls) throw EInvalidGraphic("Unknown picture extension");
  loadWithClass(cls, Stream);
}

void TPicture::SaveToFile(const std::string& FileName, const std::string& FileExt) {
  if (!graphic_) return;
  // The conversion is a temporary, so the picture keeps its graphic and class. A FileExt overrides
  // the name's extension for the format, but the file name is used as given.
  auto other = converted(graphic_.get(), FileExt.empty() ? extensionOf(FileName) : FileExt);
  (other ? other.get() : graphic_.get())->SaveToFile(FileName);
}

void TPicture::SaveToStream(TStream* Stream) {
  if (graphic_) graphic_->SaveToStream(Stream);
}

void TPicture::SaveToStreamWithFileExt(TStream* Stream, const std::string& FileExt) {
  if (!graphic_) return;
  auto other = converted(graphic_.get(), FileExt);
  (other ? other.get() : graphic_.get())->SaveToStream(Stream);
}

void TPicture::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  Filer->DefineBinaryProperty(
      "Data",
      [this](const std::string& bytes) {
        // For "TBitmap" the first byte is 7, the name fills bytes 1 to 7 and the data starts at
        // byte 8. The unsigned cast keeps lengths above 127 from turning negative.
        std::size_t len = bytes.empty() ? 0 : std::uint8_t(bytes[0]);
        if (bytes.size() < 1 + len) throw EInvalidGraphic("Invalid picture data");
        std::string className = bytes.substr(1, len);
        // A lone zero byte is an empty name and empties the picture; no bytes at all fail the
        // check above.
        if (className.empty()) return setOwned(nullptr);
        std::unique_ptr<TGraphic> g(newGraphic(GetClass(className), "Unknown picture format"));
        TMemoryStream m;
        m.WriteBytes(bytes.substr(1 + len));
        // Writing left the position at the end, and ReadData has to start at the first byte.
        m.SetPosition(0);
        g->ReadData(&m);
        setOwned(g.release());
      },
      [this] {
        // Uses graphic_ untested, relying on the condition passed as the last argument.
        std::string name = graphic_->ClassName();
        TMemoryStream m;
        graphic_->WriteData(&m);
        return std::string(1, char(name.size())) + name +
               std::string(reinterpret_cast<const char*>(m.Memory()), std::size_t(m.GetSize()));
      },
      graphic_ && !graphic_->Empty());
}
