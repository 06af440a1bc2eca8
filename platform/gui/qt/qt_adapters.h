// The makers of the native windows, one adapter per kind of control, and the
// other native pieces the widget set hands out.
#pragma once

#include <string>

#include "platform/gui/dialogs.h"
#include "platform/gui/widget_set.h"

class QMenu;
class QString;
class QMenuBar;

TWidgetHandle* NewCustomAdapter(TWidgetOwner* Owner);
TWidgetHandle* NewGroupBoxAdapter(TWidgetOwner* Owner);
TFormHandle* NewFormAdapter(TWidgetOwner* Owner);
TButtonHandle* NewButtonAdapter(TWidgetOwner* Owner, TButtonKind Kind);
TEditHandle* NewEditAdapter(TWidgetOwner* Owner, bool MultiLine);
TListHandle* NewListBoxAdapter(TWidgetOwner* Owner);
TComboHandle* NewComboBoxAdapter(TWidgetOwner* Owner);
TScrollBarHandle* NewScrollBarAdapter(TWidgetOwner* Owner);
TRangeHandle* NewRangeAdapter(TWidgetOwner* Owner, TRangeKind Kind);
TCodeEditHandle* NewCodeEditAdapter(TWidgetOwner* Owner, TCodeEditOwner* CodeOwner);

// Menus: a bar or a menu filled from the visible sub-items of Items.
void FillMenuBar(QMenuBar* Bar, TMenuItem* Items);
void FillMenu(QMenu* Menu, TMenuItem* Items);
void ShowPopupMenu(TPopupMenu* Menu, int X, int Y);

TDialogAnswer ShowQtDialog(const TDialogRequest& Request);
std::function<void()> ShowQtFindDialog(const TDialogRequest& Request,
                                       std::function<void(const TDialogAnswer&)> OnAnswer);
// Without a screen (offscreen and minimal platforms) real dialogs cannot wait
// for a user and give their default answers.
bool HeadlessScreen();
// Installs Qt's catalogue of Language ("ru") and the adapters' own texts in
// it; false when the system has no catalogue of Qt's for it.
bool LoadQtTranslations(const std::string& Language);
// A text the adapters show (a label, a dialog's default title) in the
// interface language; a text they do not know comes back as it is.
QString DialogText(const std::string& Text);
TClipboard* NewQtClipboard();
TTrayHandle* NewQtTrayIcon(std::function<void()> OnClick);

// Selections count characters; Qt counts UTF-16 units.
int CharIndexOf(const QString& Text, int Utf16Index);
int Utf16IndexOf(const QString& Text, int CharIndex);
