// TFrameDot11: entering, the test on Next, what Next stores and the
// certificate lists.

#include "core/UNICAdapter.h"
#include "core/Udefine.h"
#include "core/WLRecords.h"
#include "ui/UtilityGui.h"
#include "ui/wizard/SecurityPageParts.h"
#include "ui/wizard/UFrameDot11.h"
#include "vcl/SysUtils.h"

namespace {

// Names and issuers are taken up to their first zero byte, at most 255
// bytes, whatever the library put into the rest of the 256.
AnsiString CertText(const char (&field)[256]) {
    return TextField(field).LeftBytes(255);
}

} // namespace

bool TFrameDot11::EnterPage(TPropertyPageFrame* from, int kind, int param) {
    const WLProfile& profile = GlobalVar.EditProf;
    // The lists come first, because the selections below search them; FillAuthenCombo needs the
    // security type to know which settings apply.
    FillAuthenCombo(profile.EncryptionMethod);
    FillCertLists();
    security_page::FillCipherCombo(CmbEncryp, Adapter);

    security_page::SelectDataOrFirst(CmbAuthen, profile.MS8021xAuthMode);
    // Called directly, as OnSelect answers the user's choice and not one made in code. It must run
    // before the inner method is selected, since it fills that list.
    CmbAuthenSelect(CmbAuthen);
    const int method = security_page::SelectedData(CmbAuthen, eapNone);
    if (method != eapNone)
        ComboSelectByData(CmbInner, method == eapPEAP ? profile.PeapEap : profile.TTLSEap);
    security_page::SelectDataOrFirst(CmbEncryp, profile.WPAEncryptionType);
    // The result can be ignored: without a match the defaults of FillCertLists stay, the first
    // personal certificate and "Trust Any".
    SelectCert(CmbMyCert, TextField(profile.sCertificate), TextField(profile.sCertificate_Issuer));
    SelectCert(CmbServerCA, TextField(profile.sCertAuthority),
               TextField(profile.sCertAuthority_Issuer));

    EdtUser->SetText(TextField(profile.LoginName));
    EdtPasswd->SetText(TextField(profile.LoginPassword));
    // Marks a loaded password, so the first key press replaces it; an empty one has nothing to
    // replace.
    EdtPasswd->SetStoredValue(EdtPasswd->Text().Length() > 0);
    return TPropertyPageFrame::EnterPage(from, kind, param);
}

bool TFrameDot11::LeavePage(TPropertyPageFrame* to, int kind, int param) {
    if (kind != pdForward)
        return TPropertyPageFrame::LeavePage(to, kind, param);
    // An empty method list counts as TLS, so the test below asks for a login name and a
    // certificate.
    const int method = security_page::SelectedData(CmbAuthen, eapTLS);
    // Tested before the first write, so a refused Next changes nothing in the profile.
    if (!ValidateLogin(method))
        return false;

    WLProfile& profile = GlobalVar.EditProf;
    profile.MS8021xAuthMode = method;
    if (profile.EncryptionMethod == stRADIUS) {
        profile.AuthenticationMode = Ndis802_11AuthModeAutoSwitch;
        profile.WPAEncryptionType = wcTKIP;
    } else {
        profile.AuthenticationMode =
            profile.EncryptionMethod == stWPA2 ? Ndis802_11AuthModeWPA2 : Ndis802_11AuthModeWPA;
        profile.WPAEncryptionType = security_page::SelectedData(CmbEncryp, wcTKIP);
    }
    SetTextField(profile.LoginName, EdtUser->Visible() ? EdtUser->Text() : AnsiString());
    // A hidden edit may still hold text typed for another method; storing an empty one keeps a
    // PEAP password out of a TLS profile.
    SetTextField(profile.LoginPassword, EdtPasswd->Visible() ? EdtPasswd->Text() : AnsiString());
    // Just the inner method of the chosen type is written; the other keeps its stored value.
    if (method == eapPEAP)
        profile.PeapEap = security_page::SelectedData(CmbInner, peapMSCHAPv2);
    else if (method == eapTTLS)
        profile.TTLSEap = security_page::SelectedData(CmbInner, ttlsMSCHAPv2);

    const CertInfo* personal = CmbMyCert->Visible() ? SelectedCert(CmbMyCert) : nullptr;
    SetTextField(profile.sCertificate, personal ? CertText(personal->Name) : AnsiString());
    SetTextField(profile.sCertificate_Issuer, personal ? CertText(personal->Issuer) : AnsiString());
    // The authority chosen, also behind a hidden row (LEAP keeps the one
    // chosen before). A chosen authority is one the server's certificate
    // must come from; "Trust Any" checks nothing.
    const CertInfo* authority = SelectedCert(CmbServerCA);
    SetTextField(profile.sCertAuthority, authority ? CertText(authority->Name) : AnsiString());
    SetTextField(profile.sCertAuthority_Issuer,
                 authority ? CertText(authority->Issuer) : AnsiString());
    profile.ValidateServerCert = authority ? 1 : 0;
    return TPropertyPageFrame::LeavePage(to, kind, param);
}

bool TFrameDot11::ValidateLogin(int eapType) {
    const bool named = eapType == eapTLS || eapType == eapTTLS || eapType == eapPEAP;
    const bool withPassword = eapType == eapTTLS || eapType == eapPEAP;
    if (named && EdtUser->Text().IsEmpty()) {
        security_page::ShowMessage(this, "ErEmyUser",
                                   "The login name is empty.\\nPlease enter a login name.");
        return false;
    }
    if (withPassword && EdtPasswd->Text().IsEmpty()) {
        security_page::ShowMessage(this, "ErEmyPw",
                                   "The password is empty.\\nPlease enter a password.");
        return false;
    }
    // FillCertLists selects the first certificate when there is one, so -1 here means the list is
    // empty.
    if (eapType == eapTLS && CmbMyCert->ItemIndex() < 0) {
        security_page::ShowMessage(this, "ErMyCert", "You must specify a certificate.");
        return false;
    }
    return true;
}

void TFrameDot11::EdtPasswdKeyPress(TObject*, char&) {
    // Runs before the key reaches the edit, so the typed character becomes the first of the new
    // text.
    security_page::ReplaceStoredValue(EdtPasswd);
}

void TFrameDot11::FillCertLists() {
    ClearCertLists();
    TCertList personal;
    TCertList authorities;
    if (Adapter) {
        Adapter->GetCertificateList(personal, ckPersonal);
        Adapter->GetCertificateList(authorities, ckCA);
    }
    for (const CertInfo& entry : personal) {
        // The items need pointers that outlive the local lists, so each entry is copied.
        // unique_ptr keeps the copy's address fixed while the vector grows.
        certs_.push_back(std::make_unique<CertInfo>(entry));
        CmbMyCert->Items()->AddObject(
            Format("%s [%s]", CertText(entry.Name).c_str(), CertText(entry.Issuer).c_str()),
            certs_.back().get());
    }
    if (CmbMyCert->Items()->Count() > 0)
        CmbMyCert->SetItemIndex(0);
    // Has no object, so SelectedCert gives null for it. It is added even without an engine, which
    // makes index 0 valid below.
    CmbServerCA->Items()->Add(GlobalVar.CommonStr[ctTrustAny]);
    for (const CertInfo& entry : authorities) {
        certs_.push_back(std::make_unique<CertInfo>(entry));
        CmbServerCA->Items()->AddObject(CertText(entry.Name), certs_.back().get());
    }
    CmbServerCA->SetItemIndex(0);
}

void TFrameDot11::ClearCertLists() {
    // Lists before entries: the other way round the items would for a moment point to freed
    // memory.
    CmbMyCert->Clear();
    CmbServerCA->Clear();
    certs_.clear();
}

bool TFrameDot11::SelectCert(TComboBox* combo, const AnsiString& name, const AnsiString& issuer) {
    for (int i = 0; i < combo->Items()->Count(); ++i) {
        const auto* entry = static_cast<const CertInfo*>(combo->Items()->Objects(i));
        // LeavePage stores names through the same CertText, so a stored pair is found again.
        // "Trust Any" has no entry and is passed over.
        if (entry && CertText(entry->Name) == name && CertText(entry->Issuer) == issuer) {
            combo->SetItemIndex(i);
            return true;
        }
    }
    return false;
}

const CertInfo* TFrameDot11::SelectedCert(TComboBox* combo) {
    const int item = combo->ItemIndex();
    // The pointer is borrowed from certs_ and ends with the next ClearCertLists.
    return item >= 0 ? static_cast<const CertInfo*>(combo->Items()->Objects(item)) : nullptr;
}
