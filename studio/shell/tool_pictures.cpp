/*
 * Fills an image list with command pictures and gives each action the index of its own. A picture
 * comes from its drawing routine if it has one, otherwise from a PNG file of the desktop's icon
 * theme; a tile with letters steps in when that yields no index. The image list's size governs
 * both the icon search and the drawing. The drawing routines at the end work out their points from
 * the size they are given.
 */
#include "studio/shell/tool_pictures.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <system_error>

#include "platform/gui/actions.h"
#include "platform/gui/canvas.h"
#include "platform/gui/graphic.h"
#include "platform/gui/image_list.h"
#include "platform/gui/image_resources.h"
#include "studio/designer/palette_icons.h"

namespace {

constexpr int kPictureSize = 24;
// The tiles of commands without a theme icon: one quiet colour for all.
constexpr unsigned kTileColor = 0x5B7FA6;
// What is not drawn on a drawn picture: see-through.
constexpr TColor kBlank = 0xFF00FF;

std::vector<std::string> dataFolders() {
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  // An unset and an empty variable both give the two standard folders. Empty entries are dropped
  // below, so "/a::/b" yields "/a" and "/b".
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  std::vector<std::string> folders;
  std::stringstream in(list);
  for (std::string folder; std::getline(in, folder, ':');)
    if (!folder.empty()) folders.push_back(folder);
  return folders;
}

}  // namespace

std::string FindThemeIcon(const std::string& Name, int Size) {
  // A slash would make the name a path, while the search expects a plain file name.
  if (Name.empty() || Name.find('/') != std::string::npos) return {};
  namespace fs = std::filesystem;
  const std::string sizeFolder = std::to_string(Size) + "x" + std::to_string(Size);
  // The theme is the outer loop, so an Adwaita icon in the last data folder still wins over a
  // hicolor icon in the first.
  for (const char* theme : {"Adwaita", "hicolor"})
    for (const std::string& data : dataFolders()) {
      const fs::path folder = fs::path(data) / "icons" / theme / sizeFolder;
      std::error_code error;
      // Icons lie one level down, in folders by category, as in "24x24/actions/NAME.png". A
      // missing size folder sets error and the loop is skipped. Folder order is unspecified, so if
      // two categories hold the name, either may be found.
      for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::path file = it->path() / (Name + ".png");
        // A miss may leave error set; the increment that follows clears it before the loop tests
        // it again.
        if (fs::is_regular_file(file, error)) return file.string();
      }
    }
  return {};
}

void AddToolPictures(TCustomImageList* Images, const std::vector<TToolPicture>& Pictures) {
  // A list that already has pictures keeps its size, and the new ones are sought and drawn at that
  // size.
  if (Images->Count() == 0) Images->SetSize(kPictureSize, kPictureSize);
  for (const TToolPicture& picture : Pictures) {
    int index = -1;
    if (picture.Draw) {
      TBitmap drawn;
      drawn.SetSize(Images->Width(), Images->Height());
      // The whole bitmap starts in the mask colour, so whatever the routine leaves untouched
      // becomes see-through. A routine must not paint with this colour itself.
      drawn.Canvas()->Brush()->SetColor(kBlank);
      drawn.Canvas()->FillRect(TRect{0, 0, Images->Width(), Images->Height()});
      picture.Draw(drawn.Canvas(), Images->Width());
      index = Images->AddMasked(&drawn, kBlank);
    } else if (const std::string file = FindThemeIcon(picture.IconName, Images->Width()); !file.empty()) {
      TPortableNetworkGraphic icon;
      try {
        icon.LoadFromFile(file);
        // The folder name does not guarantee the pixel size, so an icon of other dimensions is
        // passed over for the tile.
        if (icon.Width() == Images->Width() && icon.Height() == Images->Height()) index = Images->Add(&icon, nullptr);
      } catch (const std::exception&) {
        // A broken theme file: the tile stands in.
      }
    }
    if (index < 0) {
      const std::string name = "tool_tile_" + picture.Letters;
      // The resource is named after the letters, so commands with equal letters share one
      // registration.
      if (!ImageResourceExists(name)) RegisterImageResource(name, PaletteIconXpm(picture.Letters, kTileColor));
      TBitmap tile;
      if (LoadImageResource(&tile, name)) index = Images->Add(&tile, nullptr);
    }
    if (picture.Action) picture.Action->SetImageIndex(index);
  }
}

namespace {

// A closed shape in Fill with a darker Outline.
void drawShape(TCanvas* Canvas, TColor Fill, TColor Outline, const std::vector<TPoint>& Points) {
  Canvas->Brush()->SetColor(Fill);
  Canvas->Pen()->SetColor(Outline);
  Canvas->Polygon(Points);
}

void drawSquare(TCanvas* Canvas, int Size, TColor Fill, TColor Outline) {
  // At size 24 the margin is 6, giving a square from 6 to 18.
  const int m = Size / 4;
  drawShape(Canvas, Fill, Outline, {{m, m}, {Size - m, m}, {Size - m, Size - m}, {m, Size - m}});
}

constexpr TColor kGo = 0x22A822, kGoOutline = 0x106010;

}  // namespace

void DrawRunPicture(TCanvas* Canvas, int Size) {
  // At size 24 m is 4, and the corners are (5,3), (21,12) and (5,21).
  const int m = Size / 5;
  drawShape(Canvas, kGo, kGoOutline, {{m + 1, m - 1}, {Size - m + 1, Size / 2}, {m + 1, Size - m + 1}});
}

void DrawStepPicture(TCanvas* Canvas, int Size) {
  // At size 24 the triangle's tip is at (17,12), touching the bar, which spans 17 to 20 across and
  // 4 to 20 down.
  const int m = Size / 5;
  drawShape(Canvas, kGo, kGoOutline, {{m - 1, m}, {Size - m - 3, Size / 2}, {m - 1, Size - m}});
  drawShape(Canvas, 0xC06030, 0x603018,
            {{Size - m - 3, m}, {Size - m, m}, {Size - m, Size - m}, {Size - m - 3, Size - m}});
}

// TColor keeps blue in the high byte and red in the low one, so 0x2020D0 is a red.
void DrawStopPicture(TCanvas* Canvas, int Size) { drawSquare(Canvas, Size, 0x2020D0, 0x101070); }

void DrawIdleStopPicture(TCanvas* Canvas, int Size) { drawSquare(Canvas, Size, 0xB0B0B0, 0x808080); }
