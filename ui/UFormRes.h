#pragma once
// The skin: a hidden form that holds every picture of the program's windows
// and pages as images and image lists. The other windows copy from it. A
// skin folder named in the settings file can replace any of its images.

#include "vcl/ExtCtrls.h"
#include "vcl/Forms.h"
#include "vcl/ImgList.h"

class TFaceButton;
struct SkinImageList;

class TFormRes : public TForm {
public:
    // Builds the images and image lists from the built-in skin, in component
    // order, then runs FormCreate. Built-in pictures of images are decoded
    // when first drawn, copied or asked for their bitmap; their sizes are
    // known at once.
    explicit TFormRes(TComponent* AOwner);

    // Main-window backgrounds (750 x 460); ImgMainInfo also sets the main
    // window's client size.
    TImage* ImgMainInfo = nullptr;
    TImage* ImgMainSurvey = nullptr;
    TImage* ImgMainProfile = nullptr;
    TImage* ImgMainAdapter = nullptr;
    TImage* ImgAPInfo = nullptr;
    TImage* ImgAPCfg = nullptr;
    TImage* ImgAPFilter = nullptr;
    // Page backgrounds (595 x 317).
    TImage* ImgFrLink = nullptr;
    TImage* ImgSurvey = nullptr;
    TImage* ImgAdapter = nullptr;
    TImage* ImgFrProfile = nullptr;
    TImage* ImgFrProfSet = nullptr;
    TImage* ImgFrActive = nullptr;
    TImage* ImgFrAPInfo = nullptr;
    TImage* ImgFrAPCfg = nullptr;
    TImage* ImgFrAPFilter = nullptr;
    // Chart window (540 x 317) and about box (386 x 278) backgrounds.
    TImage* ImgChartBG = nullptr;
    TImage* ImgAboutBG = nullptr;
    // The mark left of setting captions and one lit bar segment.
    TImage* ImgMark = nullptr;
    TImage* ImgLight = nullptr;
    // Button faces: N normal, H hot and pressed; a plain name is the normal
    // and pressed face, the same name with "On" the face under the mouse.
    TImage* ImgBtnHelpN = nullptr;
    TImage* ImgBtnHelpH = nullptr;
    TImage* ImgBtnAboutN = nullptr;
    TImage* ImgBtnAboutH = nullptr;
    TImage* ImgBtnEnable = nullptr;
    TImage* ImgBtnDisable = nullptr;
    TImage* ImgBtnCloseN = nullptr;
    TImage* ImgBtnCloseH = nullptr;
    TImage* ImgBtnTChart = nullptr;
    TImage* ImgBtnTChartOn = nullptr;
    TImage* ImgBtnActnow = nullptr;
    TImage* ImgBtnActnowOn = nullptr;
    TImage* ImgBtnActlater = nullptr;
    TImage* ImgBtnActlaterOn = nullptr;
    TImage* ImgBtnAct = nullptr;
    TImage* ImgBtnActOn = nullptr;
    TImage* ImgBtnConnect = nullptr;
    TImage* ImgBtnConnectOn = nullptr;
    TImage* ImgBtnRefresh = nullptr;
    TImage* ImgBtnRefreshOn = nullptr;
    TImage* ImgBtnAdd = nullptr;
    TImage* ImgBtnAddOn = nullptr;
    TImage* ImgBtnEdit = nullptr;
    TImage* ImgBtnEditOn = nullptr;
    TImage* ImgBtnDelete = nullptr;
    TImage* ImgBtnDeleteOn = nullptr;
    TImage* ImgBtnSave = nullptr;
    TImage* ImgBtnSaveOn = nullptr;
    TImage* ImgBtnCancel = nullptr;
    TImage* ImgBtnCancelOn = nullptr;
    TImage* ImgBtnScan = nullptr;
    TImage* ImgBtnScanOn = nullptr;
    TImage* ImgBtnSelect = nullptr;
    TImage* ImgBtnSelectOn = nullptr;
    TImage* ImgBtnNext = nullptr;
    TImage* ImgBtnNextOn = nullptr;
    TImage* ImgBtnBack = nullptr;
    TImage* ImgBtnBackOn = nullptr;
    TImage* ImgBtnExit = nullptr;
    TImage* ImgBtnExitOn = nullptr;

    // Network-type icons by NetIconIndex (44 x 22).
    TImageList* ImgsType = nullptr;
    // No images; gives list rows a height of 22.
    TImageList* ImgsNull = nullptr;
    // Tray icons by TrayIconIndex, before and from Windows XP on.
    TImageList* ImgsKqIcon = nullptr;
    TImageList* ImgsKqIconXP = nullptr;
    // Message-box icons: stop, question, exclamation, information.
    TImageList* ImgsMsgIcon = nullptr;
    // List header sort arrows: ascending, descending.
    TImageList* ImgsSortArrow = nullptr;

    // Replaces pictures from the skin folder ("Res_Path" of "Setting"; the
    // file of each image under its Name in "FormRes_TImage"). A file that
    // cannot be used keeps the built-in picture of that image only.
    void FormCreate(TObject* Sender);
    // The full path of the picture file configured for imageName in section,
    // inside folder (which ends with '/'); empty when none is configured, the
    // name is not a plain file name, or the file does not exist.
    AnsiString GetSkinFile(const AnsiString& folder, const AnsiString& section,
                           const AnsiString& imageName) const;

    // The main window is about to be shown: the built-in backgrounds of its
    // first frame are decoded on threads of their own meanwhile (a few
    // milliseconds its first paint would otherwise spend).
    void DecodeFirstFrameAhead();

private:
    TImage* AddImage(const char* name);
    TImageList* AddImageList(const char* name);
};

// The skin form; set from creation (before the main window) until it is
// deleted after the message loop.
extern TFormRes* FormRes;

// Fills list with the built-in images of a skin image list (its size and
// its pictures).
void LoadSkinImageList(TImageList* list, const SkinImageList& source);

// Gives a skinned button its faces from skin images: normal (also pressed
// when down is null) and under the mouse. A picture that is no bitmap (a
// JPEG given for a face) becomes an empty face, so the button falls back to
// its plain face. With shaped, the button takes the outline of its normal
// face; a face without a pixel outside the key colour leaves the button
// rectangular, logged, and the set-up goes on.
void SetSkinFaces(TFaceButton* button, TImage* faces, TImage* facesDown, TImage* facesOver,
                  bool shaped);
