#include "platform/gui/qt/canvas_device.h"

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
  return it == r.devices.end() ? nullptr : it->second;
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
    painterEnded();
  }
}

void TImageDevice::Drawn() {
  if (owner_) owner_->ImageChanged();
}
