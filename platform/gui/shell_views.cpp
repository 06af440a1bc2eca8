/*
 * Shows folders of the file system in a tree and in a list that can follow it. Both views read the
 * disk through readFolder; the tree reads one level at a time as nodes are expanded, and the list
 * reads its whole folder when its root, mask or types change. Selecting a tree node sets the
 * list's root. Node texts and item captions are the plain file names, and paths are rebuilt from
 * them, which is why both views are read-only. Reading is put off while a form loads and done once
 * in Loaded.
 */
#include "platform/gui/shell_views.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/classes/publish.h"
#include "platform/classes/string_list.h"
#include "platform/gui/control_publish.h"
#include "platform/gui/shell_icons.h"
#include "platform/rtl/ansi_compare.h"

using namespace Published;
using namespace SharedControlProperty;
namespace fs = std::filesystem;

namespace {
constexpr const char* objectTypeNames[] = {"otFolders", "otNonFolders", "otHidden"};

struct TEntry {
  std::string name;
  bool folder = false;
  std::uintmax_t size = 0;
};

bool hidden(const std::string& name) { return !name.empty() && name[0] == '.'; }

// Tries the patterns between semicolons in turn. For readme.md and the mask *.txt;*.md, the first
// pattern fails, start moves past the semicolon to 6, and *.md matches. Empty patterns are
// skipped, so an empty mask matches nothing. Spaces around a pattern are part of it.
bool matchesMask(const std::string& name, const std::string& mask) {
  std::size_t start = 0;
  while (start <= mask.size()) {
    std::size_t end = mask.find(';', start);
    std::string pattern = mask.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // With no flags set, fnmatch heeds case and lets * match a leading dot, so whether hidden
    // files appear is decided by otHidden alone.
    if (!pattern.empty() && fnmatch(pattern.c_str(), name.c_str(), 0) == 0) return true;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return false;
}

// The entries of a folder the types ask for, folders first, each part sorted
// by name; a folder that cannot be read has none.
std::vector<TEntry> readFolder(const std::string& folder, TObjectTypes types, const std::string& mask = "*") {
  std::vector<TEntry> entries;
  std::error_code error;
  // The error_code forms report failure without throwing. If reading fails part way, the loop ends
  // and the entries found so far are kept.
  for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    TEntry e;
    e.name = it->path().filename().string();
    if (hidden(e.name) && !types.Contains(otHidden)) continue;
    // Kept apart from the loop's error, so that one entry that cannot be examined does not end the
    // listing.
    std::error_code kindError;
    e.folder = it->is_directory(kindError);
    // The mask applies to files only; folders pass whatever their name. A link to a folder counts
    // as a folder, because is_directory follows links.
    if (e.folder ? !types.Contains(otFolders) : !types.Contains(otNonFolders) || !matchesMask(e.name, mask)) continue;
    if (!e.folder) e.size = it->file_size(kindError);
    entries.push_back(std::move(e));
  }
  std::sort(entries.begin(), entries.end(), [](const TEntry& a, const TEntry& b) {
    if (a.folder != b.folder) return a.folder;
    return AnsiCompareText(a.name, b.name) < 0;
  });
  return entries;
}

// Adds a slash only where one is needed: / and etc give /etc, /home and ann give /home/ann, and an
// empty folder gives the bare name.
std::string joinPath(const std::string& folder, const std::string& name) {
  return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}
}  // namespace

constinit const TTypeInfo TI_TObjectType = EnumTypeInfo("TObjectType", objectTypeNames);
constinit const TTypeInfo TI_TObjectTypes = SetTypeInfo("TObjectTypes", &TI_TObjectType);

VELKO_CLASS_DEFINE(TCustomShellTreeView, TCustomTreeView, nullptr)
VELKO_CLASS_DEFINE(TShellTreeView, TCustomShellTreeView, nullptr)
VELKO_CLASS_DEFINE(TCustomShellListView, TCustomListView, nullptr)
VELKO_CLASS_DEFINE(TShellListView, TCustomShellListView, nullptr)

VELKO_PUBLISH(TCustomShellTreeView) {}
VELKO_PUBLISH(TShellTreeView) {
  using V = TCustomShellTreeView;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints, Enabled, Font,
      Property("ObjectTypes", &TI_TObjectTypes, &V::ObjectTypes, &V::SetObjectTypes).Default(1 << otFolders),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("Root", &TI_AnsiString, &V::Root, &V::SetRoot).StoredWhen([](TObject* o) {
        // SetRoot turns an empty value into /, so this is the root that need not be stored.
        return static_cast<V*>(o)->Root() != "/";
      }),
      Property("ShellListView", ClassTypeInfo(TCustomShellListView::StaticClass()), &V::ShellListView,
               &V::SetShellListView),
      ShowHint, TabOrder, TabStop, Visible,
      Event("OnChange", &V::OnChange),
      OnClick, OnDblClick, OnEnter, OnExit,
      Event("OnExpanded", &V::OnExpanded),
      Event("OnExpanding", &V::OnExpanding),
      OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp,
      Event("OnSelectionChanged", &V::OnSelectionChanged),
  });
  // clang-format on
}
VELKO_PUBLISH(TCustomShellListView) {}
VELKO_PUBLISH(TShellListView) {
  using V = TCustomShellListView;
  // clang-format off
  P.List({
      Align, Anchors, BorderSpacing, Color, Constraints, Enabled, Font,
      Property("Mask", &TI_AnsiString, &V::Mask, &V::SetMask).StoredWhen([](TObject* o) {
        // SetMask turns an empty value into *, so this is the mask that need not be stored.
        return static_cast<V*>(o)->Mask() != "*";
      }),
      Property("MultiSelect", &TI_Boolean, &V::MultiSelect, &V::SetMultiSelect).Default(0),
      Property("ObjectTypes", &TI_TObjectTypes, &V::ObjectTypes, &V::SetObjectTypes).Default(1 << otNonFolders),
      ParentColor, ParentFont, ParentShowHint, PopupMenu,
      Property("Root", &TI_AnsiString, &V::Root, &V::SetRoot),
      Property("ShellTreeView", ClassTypeInfo(TCustomShellTreeView::StaticClass()), &V::ShellTreeView,
               &V::SetShellTreeView),
      ShowHint, TabOrder, TabStop,
      Property("ViewStyle", &TI_TViewStyle, &V::ViewStyle, &V::SetViewStyle).Default(vsReport),
      Visible,
      Event("OnChange", &V::OnChange),
      OnClick, OnDblClick, OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp, OnMouseDown, OnMouseEnter, OnMouseLeave,
      OnMouseMove, OnMouseUp,
      Event("OnSelectItem", &V::OnSelectItem),
  });
  // clang-format on
}

// ---------------------------------------------------------------------------
// TCustomShellTreeView

TCustomShellTreeView::TCustomShellTreeView(TComponent* AOwner) : TCustomTreeView(AOwner), objectTypes_({otFolders}) {
  // Editing a node's text would change the path that GetPathFromNode builds from it.
  SetReadOnly(true);
  Refresh();
}

// Unlinks both sides, so the list view is not left pointing at a destroyed tree.
TCustomShellTreeView::~TCustomShellTreeView() { SetShellListView(nullptr); }

void TCustomShellTreeView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomTreeView::Notification(AComponent, Operation);
  // The list view is going away by itself, so the pointer is just dropped, with no call into it.
  if (Operation == opRemove && AComponent == listView_) listView_ = nullptr;
}

void TCustomShellTreeView::SetRoot(const std::string& Value) {
  root_ = Value.empty() ? "/" : Value;
  Refresh();
}

void TCustomShellTreeView::SetObjectTypes(TObjectTypes Value) {
  objectTypes_ = Value;
  Refresh();
}

// Links the two views from either side. Each setter stores its own pointer before calling the
// other's, and calls it only if the other does not point back yet, so the mutual calls stop after
// one round. A previous partner is released first.
void TCustomShellTreeView::SetShellListView(TCustomShellListView* Value) {
  if (listView_ == Value) return;
  TCustomShellListView* old = listView_;
  // Cleared before the old list is told, so that its SetShellTreeView(nullptr) finds no link back
  // and does not call here again.
  listView_ = nullptr;
  if (old) {
    old->RemoveFreeNotification(this);
    if (old->treeView_ == this) old->SetShellTreeView(nullptr);
  }
  listView_ = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  if (Value->treeView_ != this) Value->SetShellTreeView(this);
  // A newly linked list goes straight to the folder selected in the tree; with no selection it
  // keeps its own root.
  if (!IsLoading() && Selected()) Value->SetRoot(Path());
}

void TCustomShellTreeView::Loaded() {
  TCustomTreeView::Loaded();
  // Refresh does nothing while loading, so the properties set by then take effect here in one
  // reading.
  Refresh();
}

void TCustomShellTreeView::Refresh() {
  if (IsLoading()) return;
  Items()->BeginUpdate();
  Items()->Clear();
  // Reads the top level only; deeper folders wait for NodeExpanding.
  fill(nullptr);
  Items()->EndUpdate();
}

// The entries of the node's folder become its children; folders get an
// expand sign and are read when they are expanded.
void TCustomShellTreeView::fill(TTreeNode* parent) {
  const std::string folder = parent ? GetPathFromNode(parent) : root_;
  for (const TEntry& e : readFolder(folder, objectTypes_)) {
    TTreeNode* node = Items()->AddChild(parent, e.name);
    // The expand sign is a guess made without opening the folder, which keeps filling a level
    // quick.
    node->SetHasChildren(e.folder);
    const int icon = ShellIconIndex(joinPath(folder, e.name), e.folder);
    node->SetImageIndex(icon);
    node->SetSelectedIndex(icon);
  }
  // A folder that turns out to have nothing to show, or cannot be read, loses its expand sign.
  if (parent && parent->Count() == 0) parent->SetHasChildren(false);
}

// Images set by the program win over the shared shell icons; the indexes given to the nodes come
// from ShellIconIndex in both cases.
TCustomImageList* TCustomShellTreeView::shownImages() const { return Images() ? Images() : ShellIconList(false); }

TCustomImageList* TCustomShellListView::shownSmallImages() const {
  return SmallImages() ? SmallImages() : ShellIconList(false);
}

// The shell lists hold an icon at the same index in both sizes, so the one index stored in an item
// serves small and large views.
TCustomImageList* TCustomShellListView::shownLargeImages() const {
  return LargeImages() ? LargeImages() : ShellIconList(true);
}

void TCustomShellTreeView::NodeExpanding(TTreeNode* Node) {
  // A node that already has children is not read again, so later changes on disk show after a
  // Refresh.
  if (Node->Count() == 0) fill(Node);
}

void TCustomShellTreeView::SelectedChanged(TTreeNode* Node) {
  // Losing the selection leaves the list on the folder it last showed.
  if (listView_ && Node) listView_->SetRoot(GetPathFromNode(Node));
}

std::string TCustomShellTreeView::GetPathFromNode(TTreeNode* ANode) const {
  if (!ANode) return root_;
  std::string path;
  // Walks up to the top and puts each name in front: under root /home, node b inside a gives a/b
  // and then /home/a/b.
  for (TTreeNode* n = ANode; n; n = n->Parent()) path = path.empty() ? n->Text() : n->Text() + "/" + path;
  return joinPath(root_, path);
}

std::string TCustomShellTreeView::Path() const { return GetPathFromNode(Selected()); }

// Selects the node for a path by walking down from the root, expanding as it goes. With root
// /home, the value /home/a/b leaves a/b to find. A value that does not start with the root is
// looked up relative to it.
void TCustomShellTreeView::SetPath(const std::string& Value) {
  std::string rest = Value;
  // The closing slash keeps /homework from being taken as lying under /home.
  std::string base = root_.back() == '/' ? root_ : root_ + "/";
  if (rest.rfind(base, 0) == 0) rest = rest.substr(base.size());
  else if (rest == root_) rest.clear();
  TTreeNode* node = nullptr;
  std::size_t start = 0;
  while (start < rest.size()) {
    std::size_t end = rest.find('/', start);
    std::string part = rest.substr(start, end == std::string::npos ? std::string::npos : end - start);
    start = end == std::string::npos ? rest.size() : end + 1;
    // Leading, doubled and trailing slashes give empty parts, which are passed over.
    if (part.empty()) continue;
    // Children are read on expansion, so FindNode would find none in a folder not opened yet.
    if (node) node->Expand(false);
    TTreeNode* child = node ? node->FindNode(part) : Items()->FindTopLvlNode(part);
    // The selection is unchanged at this point, but folders expanded on the way stay open.
    if (!child) throw EInvalidOperation("Path not found: " + Value);
    node = child;
  }
  // For the root itself no part is left and node is null; with nothing selected, Path returns the
  // root.
  SetSelected(node);
}

// ---------------------------------------------------------------------------
// TCustomShellListView

TCustomShellListView::TCustomShellListView(TComponent* AOwner)
    : TCustomListView(AOwner), objectTypes_({otNonFolders}) {
  SetViewStyle(vsReport);
  SetReadOnly(true);
  // The order is fixed by Refresh, which fills the caption, then the size, then the type.
  const std::pair<const char*, int> columns[] = {{"Name", 150}, {"Size", 80}, {"Type", 80}};
  for (auto [caption, width] : columns) {
    TListColumn* column = Columns()->Add();
    column->SetCaption(caption);
    column->SetWidth(width);
  }
  Column(1)->SetAlignment(taRightJustify);
}

// Unlinks both sides, as the tree's destructor does.
TCustomShellListView::~TCustomShellListView() { SetShellTreeView(nullptr); }

void TCustomShellListView::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomListView::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == treeView_) treeView_ = nullptr;
}

void TCustomShellListView::SetRoot(const std::string& Value) {
  // An empty root stays empty and shows no items, unlike the tree, where it means /.
  root_ = Value;
  Refresh();
}

void TCustomShellListView::SetMask(const std::string& Value) {
  mask_ = Value.empty() ? "*" : Value;
  Refresh();
}

void TCustomShellListView::SetObjectTypes(TObjectTypes Value) {
  objectTypes_ = Value;
  Refresh();
}

void TCustomShellListView::SetShellTreeView(TCustomShellTreeView* Value) {
  if (treeView_ == Value) return;
  TCustomShellTreeView* old = treeView_;
  // Cleared first for the same reason as in the tree's setter: the old tree's call back then finds
  // nothing to undo.
  treeView_ = nullptr;
  if (old) {
    old->RemoveFreeNotification(this);
    if (old->listView_ == this) old->SetShellListView(nullptr);
  }
  treeView_ = Value;
  if (!Value) return;
  Value->FreeNotification(this);
  // When the link starts here, this call also brings the list to the folder selected in the tree.
  if (Value->listView_ != this) Value->SetShellListView(this);
}

void TCustomShellListView::Loaded() {
  TCustomListView::Loaded();
  Refresh();
}

// Items are not stored: the folder is read again whenever it is set.
void TCustomShellListView::Refresh() {
  if (IsLoading()) return;
  Items()->BeginUpdate();
  Items()->Clear();
  if (!root_.empty())
    for (const TEntry& e : readFolder(root_, objectTypes_, mask_)) {
      TListItem* item = Items()->Add();
      item->SetCaption(e.name);
      item->SetImageIndex(ShellIconIndex(joinPath(root_, e.name), e.folder));
      // Folders get an empty size, so that the type still lands in the third column. File sizes
      // are plain byte counts.
      item->SubItems()->Add(e.folder ? "" : std::to_string(e.size));
      std::string extension = fs::path(e.name).extension().string();
      // The dot is cut off: notes.txt gives txt and archive.tar.gz gives gz. README and .profile
      // have no extension by the rules of std::filesystem and show as File.
      item->SubItems()->Add(e.folder ? "Folder" : extension.empty() ? "File" : extension.substr(1));
    }
  Items()->EndUpdate();
}

std::string TCustomShellListView::GetPathFromItem(TListItem* ANode) const {
  // Without an item the folder itself is returned.
  return ANode ? joinPath(root_, ANode->Caption()) : root_;
}
