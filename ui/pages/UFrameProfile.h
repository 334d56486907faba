#pragma once
// The profile list page: the station profiles the engine holds, the settings
// of the selected one, Add, Edit, Delete and Activate, and the profile wizard
// it embeds. It is also where the wizard's result (and the adapter page's
// changes) are stored, and where the last used profile is connected at
// start.

#include "controls/EllipsisLabel.h"
#include "controls/PaintPanel.h"
#include "controls/QVBitmapBtn.h"
#include "controls/SortLv.h"
#include "ui/OwnedRows.h"
#include "ui/SkinnedPage.h"
#include "ui/wizard/UFrameProfSet.h"

class TFrameProfile : public TPropertyPageFrame {
public:
    explicit TFrameProfile(TComponent* AOwner);

    TFrameProfSet* FrameProfSet1 = nullptr;
    TPaintPanel* PlProfile = nullptr;
    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbList = nullptr;
    TEllipsisLabel* LbInfo = nullptr;
    TEllipsisLabel* LbNetType = nullptr;
    TEllipsisLabel* LblNetType = nullptr;
    TEllipsisLabel* LbWlMode = nullptr;
    TEllipsisLabel* LblWlMode = nullptr;
    TEllipsisLabel* LbChannel = nullptr;
    TEllipsisLabel* LblChannel = nullptr;
    TEllipsisLabel* LbSecurity = nullptr;
    TEllipsisLabel* LblSecurity = nullptr;
    TEllipsisLabel* LbTxRate = nullptr;
    TEllipsisLabel* LblTxRate = nullptr;
    TSortLv* LvProf = nullptr;
    TQVBitmapBtn* BtnActivate = nullptr;
    TQVBitmapBtn* BtnAdd = nullptr;
    TQVBitmapBtn* BtnDelete = nullptr;
    TQVBitmapBtn* BtnEdit = nullptr;

    // The engine while attached in station mode.
    CNICAdapter* Adapter = nullptr;
    // The system's wireless service manages the adapter.
    bool ZeroCfgOn = false;
    // The profile the engine applied last (zero after a reset).
    WLProfile ActiveProfile{};
    // The name the profile opened with Edit had when the wizard started.
    AnsiString EntryName;

    void InitPage() override;
    void DonePage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;
    void WndProc(TMessage& message) override;

    // Stores the editing profile: updated with pfEdit, added without; true
    // when the store took it and the list shows it.
    bool SaveProfile(int flags);
    // Connects the profile last used (by exact name), else the first row.
    void InitConnect();

    void SetAdapter(CNICAdapter* adapter);
    void ClearList();
    void FillList();
    void UpdateItem(TListItem* item);
    void ShowProfileInfo(const WLProfile& profile);
    void ClearProfileInfo();
    bool OpenWizard(int returnPage, int flags);
    // The first row named name: exactly, or with the letters a to z in
    // either case.
    TListItem* FindItemByName(const AnsiString& name, bool exact) const;
    void SetWZCMode(bool on);
    void RefreshCurrentProfile();
    // The profile copy of a row (null for none).
    static WLProfile* ProfileOf(const TListItem* item);

    void BtnActivateClick(TObject* Sender);
    void BtnAddClick(TObject* Sender);
    void BtnEditClick(TObject* Sender);
    void BtnDeleteClick(TObject* Sender);
    void LvProfSelectItem(TObject* Sender, TListItem* Item, bool Selected);
    void LvProfColumnClick(TObject* Sender, TListColumn* Column);
    void LvProfCompare(TObject* Sender, TListItem* Item1, TListItem* Item2, int Data, int& Compare);
    void LvProfCustomDrawItem(TCustomListView* Sender, TListItem* Item, TCustomDrawState State,
                              bool& DefaultDraw);

private:
    void CreateControls();
    void CreateList();
    void PlProfileWndProc(TMessage& message);
    // The name Add proposes for a new profile.
    AnsiString NewProfileName() const;
    // A failed save: logged, and its reason handed to the wizard when the
    // wizard asked for it.
    bool SaveFailed(const char* key, const char* reason);
    bool SaveFailed(const AnsiString& reason);
    // A store that did not take the profile named name: the reason, with
    // what the user can do when the store could not be read completely.
    bool StoreRefused(const AnsiString& name);

    TOwnedRows<WLProfile> rows_;
    TWndMethod panelWndProc_;
};
