/*
 * Keeps a registry of live devices by identifier, gathers the glyphs of successive texts into one
 * glyph run, and opens an image's painter when drawing first needs it. HoldGlyphs appends to
 * heldGlyphs_ until the font, pen or antialiasing changes; drawHeldGlyphs then empties it through
 * the derived class's painter().
 */
#include "platform/gui/qt/canvas_device.h"

#include <QGlyphRun>
#include <mutex>
#include <unordered_map>

#include "platform/gui/graphic.h"

namespace {
struct DeviceRegistry {
  std::mutex lock;
  std::uint32_t next = 1;
  std::unordered_map<std::uint32_t, TCanvasDevice*> devices;
};
DeviceRegistry& registry() {
  // Allocated once and not freed, so a device destroyed during program exit can still take the
  // lock and remove itself.
  static auto* r = new DeviceRegistry;
  return *r;
}
}  // namespace

TCanvasDevice::TCanvasDevice() {
  DeviceRegistry& r = registry();
  std::lock_guard g(r.lock);
  id_ = r.next++;
  r.devices[id_] = this;
}

TCanvasDevice::~TCanvasDevice() {
  DeviceRegistry& r = registry();
  std::lock_guard g(r.lock);
  r.devices.erase(id_);
}

TCanvasDevice* TCanvasDevice::Find(std::uint32_t Id) {
  DeviceRegistry& r = registry();
  std::lock_guard g(r.lock);
  auto it = r.devices.find(Id);
  // The lock covers the lookup only; the caller must know that the device lives while it uses the
  // pointer.
  return it == r.devices.end() ? nullptr : it->second;
}

void TCanvasDevice::HoldGlyphs(const QRawFont& Font, const quint32* Indexes, const QPointF* Positions, int Count,
                               const QPointF& Origin) {
  QPainter& p = painter();
  THeldGlyphs& held = heldGlyphs_;
  const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
  // With nothing held, the stored font and pen are leftovers of the last run and must not be
  // compared.
  if (!held.indexes.empty() && (held.font != Font || held.pen != p.pen() || held.antialiased != antialiased))
    drawHeldGlyphs();
  if (held.indexes.empty()) {
    held.font = Font;
    held.pen = p.pen();
    held.antialiased = antialiased;
  }
  // Placed as the painter places a glyph run's glyphs from the run's position.
  for (int i = 0; i < Count; ++i) {
    held.indexes.push_back(Indexes[i]);
    held.positions.push_back(Origin + Positions[i]);
  }
}

// Drawn as the texts were: over what is there, with the pen and hints they
// had; the painter's state is put back afterwards.
void TCanvasDevice::drawHeldGlyphs() {
  QPainter& p = painter();
  THeldGlyphs& held = heldGlyphs_;
  const QPainter::CompositionMode mode = p.compositionMode();
  const bool antialiased = p.testRenderHint(QPainter::Antialiasing);
  const QPen pen = p.pen();
  if (mode != QPainter::CompositionMode_SourceOver) p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (antialiased != held.antialiased) p.setRenderHint(QPainter::Antialiasing, held.antialiased);
  p.setPen(held.pen);
  QGlyphRun run;
  run.setRawFont(held.font);
  // setRawData does not copy: both vectors must stay unchanged until the run is drawn, so they are
  // cleared after that. The positions already include each text's origin, hence the null point
  // below.
  run.setRawData(held.indexes.data(), held.positions.data(), int(held.indexes.size()));
  p.drawGlyphRun(QPointF(), run);
  held.indexes.clear();
  held.positions.clear();
  p.setPen(pen);
  if (antialiased != held.antialiased) p.setRenderHint(QPainter::Antialiasing, antialiased);
  if (mode != QPainter::CompositionMode_SourceOver) p.setCompositionMode(mode);
}

QPainter& TImageDevice::painter() {
  if (!painter_) painter_.emplace(&image_);
  return *painter_;
}

QImage* TImageDevice::Image() {
  End();
  return &image_;
}

void TImageDevice::End() {
  if (painter_) {
    painter_->end();
    painter_.reset();
    // The clip went with the painter; a remembered strip would be taken as in force on the next
    // one.
    painterEnded();
  }
}

void TImageDevice::Drawn() {
  if (owner_) owner_->ImageChanged();
}
