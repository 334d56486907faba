#pragma once
// The AP MAC filter page: which stations the access point lets in (all,
// only the listed ones, all but the listed ones) and the sixteen addresses
// of the list. It edits the AP profile in use; Save stores and applies it,
// the filter travelling to the adapter inside the profile.

#include "controls/EllipsisLabel.h"
#include "controls/QVBitmapBtn.h"
#include "ui/SkinnedPage.h"
#include "vcl/Mask.h"

#include <array>
#include <cstdint>

class CNICAdapter;

class TFrameAPFilter : public TSkinnedPage {
public:
    static constexpr int AddressCount = 16;
    using MacBytes = std::uint8_t[6];

    // 595 x 317, hidden, without an engine.
    explicit TFrameAPFilter(TComponent* AOwner);

    TEllipsisLabel* LbFilter = nullptr;
    TEllipsisLabel* LbType = nullptr;
    TEllipsisLabel* LbAddr = nullptr;
    // Lb[i] and Edt[i] are Lb<i+1> and Edt<i+1>.
    std::array<TEllipsisLabel*, AddressCount> Lb{};
    std::array<TMaskEdit*, AddressCount> Edt{};
    TComboBox* CmbType = nullptr;
    TQVBitmapBtn* BtnSave = nullptr;
    TQVBitmapBtn* BtnCancel = nullptr;

    CNICAdapter* Adapter = nullptr;

    void InitPage() override;
    void ResetPage() override;
    bool EnterPage(TPropertyPageFrame* from, int kind, int param) override;
    void AttachAdapter(CNICAdapter* adapter, int kind, int operateMode) override;
    void AdapterNotify(CNICAdapter* adapter, int code, int param) override;

    void SetAdapter(CNICAdapter* adapter);
    void SetWZCMode(bool on);
    void LoadFilter();

    void CmbTypeSelect(TObject* Sender);
    void BtnSaveClick(TObject* Sender);
    void BtnCancelClick(TObject* Sender);
    void Edt1Change(TObject* Sender);

    // Twelve upper-case hexadecimal digits, first byte first.
    static AnsiString MacToText(const MacBytes& mac);

    // What an address field holds.
    enum class MacField { Empty, Address, Invalid, NotHex };
    // Empty: nothing but blanks (out all zero, no entry). Address: twelve
    // hexadecimal digits, in either case, alone or in six groups of two
    // separated by ':' or '-' (out the six bytes). NotHex: an address of
    // that form complete, but with a character that is no hexadecimal
    // digit. Invalid: anything else, such as a partly typed address. Out is
    // untouched unless Empty or Address.
    static MacField TextToMac(const AnsiString& text, MacBytes& out);

private:
    void CreateAddressFields();
    void CreateButtons();
    // Controls enabled and filled from the AP profile in use.
    void Activate();
    // The selected filter type, mfDisable when none is selected.
    int SelectedType() const;
};
