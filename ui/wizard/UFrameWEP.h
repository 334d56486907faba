#pragma once
// Wizard page: the WEP settings of a station profile: key length,
// authentication, the transmit key and the four keys, typed or generated
// from a pass phrase by the adapter library.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/PropertyPageFrameUnit.h"
#include "ui/WepKeyRules.h"

class TFrameWEP : public TPropertyPageFrame {
public:
    // 595 x 317, hidden; Name is set by the owner.
    explicit TFrameWEP(TComponent* AOwner);

    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbWEPSet = nullptr;
    TEllipsisLabel* LbWEP = nullptr;
    TEllipsisLabel* LbAuthen = nullptr;
    TEllipsisLabel* LbPhrase = nullptr;
    TEllipsisLabel* LbDefKey = nullptr;
    TEllipsisLabel* LbKey = nullptr;
    TComboBox* CmbWEP = nullptr;
    TComboBox* CmbAuthen = nullptr;
    TEdit* EdtPhrase = nullptr;
    TComboBox* CmbDefKey = nullptr;
    TEdit* EdtKey1 = nullptr;
    TEdit* EdtKey2 = nullptr;
    TEdit* EdtKey3 = nullptr;
    TEdit* EdtKey4 = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    // The engine, held in station mode only.
    CNICAdapter* Adapter = nullptr;
    // Set while the page fills its edits itself, and while generated keys
    // are written into the key edits.
    bool Loading = false;
    bool Generating = false;

    void InitPage() override;
    // Shows the profile's WEP settings.
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    // Forward: tests every key and stores the settings.
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    // Attach in station mode also reads the key lengths offered.
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void WndProc(TMessage& message) override;

    void CmbWEPSelect(TObject* Sender);
    void CmbDefKeySelect(TObject* Sender);
    void EdtPhraseChange(TObject* Sender);
    void EdtPhraseKeyPress(TObject* Sender, char& Key);
    void EdtKey1Change(TObject* Sender);
    void EdtKey1KeyPress(TObject* Sender, char& Key);

private:
    void FillWepCombo();
    void EnableKeyControls(KeyControlMode mode);
    TEdit* KeyEdit(int keyIndex) const;
    int SelectedLevel() const;
    // The wizard's variant of the WEP key rules.
    static const WepPageRules& Rules() { return WepRulesOf(WepPageKind::Wizard); }
};
