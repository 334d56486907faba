#pragma once
// Wizard page: the 802.1x credentials of a WPA, WPA2 or RADIUS profile: the
// EAP method and, as the method needs them, login name, password, personal
// certificate, server authority, inner method and cipher.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/PropertyPageFrameUnit.h"
#include "vendor/include/VantorWLTypes.h"

#include <memory>
#include <vector>

class TFrameDot11 : public TPropertyPageFrame {
public:
    // 595 x 317, hidden; Name is set by the owner.
    explicit TFrameDot11(TComponent* AOwner);
    ~TFrameDot11() override;

    TImage* ImgBG = nullptr;
    TEllipsisLabel* LbDot11Set = nullptr;
    TEllipsisLabel* LbAuthen = nullptr;
    TComboBox* CmbAuthen = nullptr;
    TEllipsisLabel* LbUser = nullptr;
    TEdit* EdtUser = nullptr;
    TEllipsisLabel* LbPasswd = nullptr;
    TEdit* EdtPasswd = nullptr;
    TEllipsisLabel* LbMyCert = nullptr;
    TComboBox* CmbMyCert = nullptr;
    TEllipsisLabel* LbServerCA = nullptr;
    TComboBox* CmbServerCA = nullptr;
    TEllipsisLabel* LbInner = nullptr;
    TComboBox* CmbInner = nullptr;
    TEllipsisLabel* LbEncry = nullptr;
    TComboBox* CmbEncryp = nullptr;
    TQVBitmapBtn* BtnBack = nullptr;
    TQVBitmapBtn* BtnNext = nullptr;
    TQVBitmapBtn* BtnExit = nullptr;

    // The engine, held in station mode only.
    CNICAdapter* Adapter = nullptr;
    // The marks of the rows that move or hide with their method.
    TImage* MarkPasswd = nullptr;
    TImage* MarkMyCert = nullptr;
    TImage* MarkServerCA = nullptr;
    TImage* MarkInner = nullptr;
    TImage* MarkEncry = nullptr;

    void InitPage() override;
    // Frees the certificate entries the lists still hold.
    void DonePage() override;
    // Rebuilds the method, certificate and cipher lists and shows the
    // profile's 802.1x settings.
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    // Forward: tests what the method needs, then stores the settings.
    bool LeavePage(TPropertyPageFrame* to, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void WndProc(TMessage& message) override;

    // Lays the rows out for the chosen method.
    void CmbAuthenSelect(TObject* Sender);
    void EdtPasswdKeyPress(TObject* Sender, char& Key);

private:
    void FillAuthenCombo(int securityType);
    void FillInnerCombo(int eapType);
    void ShowRow(int row, TImage* mark, TControl* control, TControl* label);
    void FillCertLists();
    void ClearCertLists();
    bool SelectCert(TComboBox* combo, const AnsiString& name, const AnsiString& issuer);
    bool ValidateLogin(int eapType);
    // The certificate entry of a combo's selected item, or null.
    static const CertInfo* SelectedCert(TComboBox* combo);

    // The entries the certificate lists' items point to.
    std::vector<std::unique_ptr<CertInfo>> certs_;
};
