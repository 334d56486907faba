#pragma once
// Wizard page: the pre-shared key of a WPA-PSK or WPA2-PSK profile, its
// cipher and the authentication mode that follows from the network type.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/PropertyPageFrameUnit.h"

// Posted to the page when the user types beyond the pass phrase's limit.
constexpr UINT WM_PHRASETOOLONG = WM_APP + 1;

class TFrameWPAPSK : public TPropertyPageFrame {
public:
    // 595 x 317, hidden; Name is set by the owner.
    explicit TFrameWPAPSK(TComponent* AOwner);

    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbPSKSet = nullptr;
    TEllipsisLabel* LbEncry = nullptr;
    TEllipsisLabel* LbPhrase = nullptr;
    TComboBox* CmbEncryp = nullptr;
    TEdit* EdtPhrase = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    // The engine, held in station mode only.
    CNICAdapter* Adapter = nullptr;

    void InitPage() override;
    // Rebuilds the cipher list from the settings and shows the profile's
    // cipher and pass phrase.
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    // Forward: refuses a text that is neither a pass phrase of 8 to 63
    // printable ASCII characters nor a key of 64 hexadecimal digits, else
    // stores it with the cipher and the authentication mode.
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void WndProc(TMessage& message) override;

    void EdtPhraseKeyPress(TObject* Sender, char& Key);

private:
    void ShowPhraseMessage();
};
