// TFormRes: the built-in skin, its replacement from a skin folder, and the
// taking of button faces.

#include "ui/UFormRes.h"

#include "controls/FaceButton.h"
#include "core/Udebug.h"
#include "core/Udefine.h"
#include "resources/SkinPictures.h"
#include "vcl/Jpeg.h"
#include "vcl/SysUtils.h"

#include <future>
#include <memory>
#include <string_view>

TFormRes* FormRes = nullptr;

namespace {

constexpr const char* SettingSection = "Setting";
constexpr const char* SkinSection = "FormRes_TImage";

// The images of the form in component order, with the member each fills.
struct ImageMember {
    const char* name;
    TImage* TFormRes::*member;
};
constexpr ImageMember ImageMembers[] = {
    {"ImgMainInfo", &TFormRes::ImgMainInfo},
    {"ImgMainSurvey", &TFormRes::ImgMainSurvey},
    {"ImgMainProfile", &TFormRes::ImgMainProfile},
    {"ImgMainAdapter", &TFormRes::ImgMainAdapter},
    {"ImgAPInfo", &TFormRes::ImgAPInfo},
    {"ImgAPCfg", &TFormRes::ImgAPCfg},
    {"ImgAPFilter", &TFormRes::ImgAPFilter},
    {"ImgFrLink", &TFormRes::ImgFrLink},
    {"ImgSurvey", &TFormRes::ImgSurvey},
    {"ImgAdapter", &TFormRes::ImgAdapter},
    {"ImgFrProfile", &TFormRes::ImgFrProfile},
    {"ImgFrProfSet", &TFormRes::ImgFrProfSet},
    {"ImgFrActive", &TFormRes::ImgFrActive},
    {"ImgFrAPInfo", &TFormRes::ImgFrAPInfo},
    {"ImgFrAPCfg", &TFormRes::ImgFrAPCfg},
    {"ImgFrAPFilter", &TFormRes::ImgFrAPFilter},
    {"ImgChartBG", &TFormRes::ImgChartBG},
    {"ImgAboutBG", &TFormRes::ImgAboutBG},
    {"ImgMark", &TFormRes::ImgMark},
    {"ImgLight", &TFormRes::ImgLight},
    {"ImgBtnHelpN", &TFormRes::ImgBtnHelpN},
    {"ImgBtnHelpH", &TFormRes::ImgBtnHelpH},
    {"ImgBtnAboutN", &TFormRes::ImgBtnAboutN},
    {"ImgBtnAboutH", &TFormRes::ImgBtnAboutH},
    {"ImgBtnEnable", &TFormRes::ImgBtnEnable},
    {"ImgBtnDisable", &TFormRes::ImgBtnDisable},
    {"ImgBtnCloseN", &TFormRes::ImgBtnCloseN},
    {"ImgBtnCloseH", &TFormRes::ImgBtnCloseH},
    {"ImgBtnTChart", &TFormRes::ImgBtnTChart},
    {"ImgBtnTChartOn", &TFormRes::ImgBtnTChartOn},
    {"ImgBtnActnow", &TFormRes::ImgBtnActnow},
    {"ImgBtnActnowOn", &TFormRes::ImgBtnActnowOn},
    {"ImgBtnActlater", &TFormRes::ImgBtnActlater},
    {"ImgBtnActlaterOn", &TFormRes::ImgBtnActlaterOn},
    {"ImgBtnAct", &TFormRes::ImgBtnAct},
    {"ImgBtnActOn", &TFormRes::ImgBtnActOn},
    {"ImgBtnConnect", &TFormRes::ImgBtnConnect},
    {"ImgBtnConnectOn", &TFormRes::ImgBtnConnectOn},
    {"ImgBtnRefresh", &TFormRes::ImgBtnRefresh},
    {"ImgBtnRefreshOn", &TFormRes::ImgBtnRefreshOn},
    {"ImgBtnAdd", &TFormRes::ImgBtnAdd},
    {"ImgBtnAddOn", &TFormRes::ImgBtnAddOn},
    {"ImgBtnEdit", &TFormRes::ImgBtnEdit},
    {"ImgBtnEditOn", &TFormRes::ImgBtnEditOn},
    {"ImgBtnDelete", &TFormRes::ImgBtnDelete},
    {"ImgBtnDeleteOn", &TFormRes::ImgBtnDeleteOn},
    {"ImgBtnSave", &TFormRes::ImgBtnSave},
    {"ImgBtnSaveOn", &TFormRes::ImgBtnSaveOn},
    {"ImgBtnCancel", &TFormRes::ImgBtnCancel},
    {"ImgBtnCancelOn", &TFormRes::ImgBtnCancelOn},
    {"ImgBtnScan", &TFormRes::ImgBtnScan},
    {"ImgBtnScanOn", &TFormRes::ImgBtnScanOn},
    {"ImgBtnSelect", &TFormRes::ImgBtnSelect},
    {"ImgBtnSelectOn", &TFormRes::ImgBtnSelectOn},
    {"ImgBtnNext", &TFormRes::ImgBtnNext},
    {"ImgBtnNextOn", &TFormRes::ImgBtnNextOn},
    {"ImgBtnBack", &TFormRes::ImgBtnBack},
    {"ImgBtnBackOn", &TFormRes::ImgBtnBackOn},
    {"ImgBtnExit", &TFormRes::ImgBtnExit},
    {"ImgBtnExitOn", &TFormRes::ImgBtnExitOn},
};

struct ImageListMember {
    const char* name;
    TImageList* TFormRes::*member;
};
constexpr ImageListMember ImageListMembers[] = {
    {"ImgsType", &TFormRes::ImgsType},       {"ImgsNull", &TFormRes::ImgsNull},
    {"ImgsKqIcon", &TFormRes::ImgsKqIcon},   {"ImgsKqIconXP", &TFormRes::ImgsKqIconXP},
    {"ImgsMsgIcon", &TFormRes::ImgsMsgIcon}, {"ImgsSortArrow", &TFormRes::ImgsSortArrow},
};

// A built-in picture decoded into graphic form: JPEG stays JPEG, bitmaps
// and PNG icons become bitmaps (alpha kept).
std::unique_ptr<TGraphic> DecodeSkinPicture(const SkinPicture& source) {
    if (std::string_view(source.format) == "jpg") {
        auto jpeg = std::make_unique<TJPEGImage>();
        jpeg->LoadFromMemory(source.data, source.size);
        return jpeg;
    }
    auto bitmap = std::make_unique<TBitmap>();
    bitmap->LoadFromMemory(source.data, source.size);
    return bitmap;
}

// The built-in picture of an image, decoded when it is first drawn or
// copied; its size comes from the catalogue, so the window that takes its
// size from a background need not decode it. Decoded ahead, it is decoded on
// a thread of its own from now, and taken from there when first asked for.
void DeferSkinPicture(const SkinPicture& source, TPicture* picture, bool ahead = false) {
    std::shared_ptr<std::future<std::unique_ptr<TGraphic>>> decoding;
    if (ahead)
        decoding = std::make_shared<std::future<std::unique_ptr<TGraphic>>>(
            std::async(std::launch::async, [&source] { return DecodeSkinPicture(source); }));
    picture->SetDeferred(
        source.width, source.height, [&source, decoding]() -> std::unique_ptr<TGraphic> {
            try {
                return decoding ? decoding->get() : DecodeSkinPicture(source);
            } catch (const std::exception& e) {
                DebugLog("Exception(TFormRes) built-in %s: %s", source.name, e.what());
                return nullptr;
            }
        });
}

// A replacement names one file directly inside the skin folder: no folder
// part, no "." or "..", no absolute path.
bool IsPlainFileName(const AnsiString& name) {
    if (name.IsEmpty() || name == "." || name == "..")
        return false;
    return name.Pos("/") == 0 && name.Pos("\\") == 0;
}

AnsiString WithSlashes(AnsiString path) {
    for (int i = 1; i <= path.Length(); ++i)
        if (path[i] == '\\')
            path[i] = '/';
    return path;
}

} // namespace

TFormRes::TFormRes(TComponent* AOwner) : TForm(AOwner) {
    SetName("FormRes");
    SetBounds(0, 0, 160, 120);
    for (const ImageMember& entry : ImageMembers)
        this->*entry.member = AddImage(entry.name);
    for (const ImageListMember& entry : ImageListMembers)
        this->*entry.member = AddImageList(entry.name);
    FormCreate(this);
}

TImage* TFormRes::AddImage(const char* name) {
    auto* image = new TImage(this);
    image->SetName(name);
    image->SetParent(this);
    const SkinPicture* picture = FindSkinPicture(name);
    if (!picture) {
        DebugLog("TFormRes: no built-in picture %s", name);
        return image;
    }
    DeferSkinPicture(*picture, image->Picture());
    image->SetBounds(0, 0, image->Picture()->Width(), image->Picture()->Height());
    return image;
}

void TFormRes::DecodeFirstFrameAhead() {
    // The backgrounds of the link page the main window opens on.
    for (TImage* image : {ImgMainInfo, ImgFrLink}) {
        const SkinPicture* picture = FindSkinPicture(image->Name().c_str());
        // Only a built-in picture not decoded yet (not one from the skin folder).
        if (picture && image->Picture()->Deferred())
            DeferSkinPicture(*picture, image->Picture(), true);
    }
}

TImageList* TFormRes::AddImageList(const char* name) {
    auto* list = new TImageList(this);
    list->SetName(name);
    // Decoded when first used: at start only the tray's icons are needed.
    if (const SkinImageList* source = FindSkinImageList(name)) {
        list->SetWidth(source->width);
        list->SetHeight(source->height);
        list->SetDeferred([source](TImageList& filled) { LoadSkinImageList(&filled, *source); });
    } else
        DebugLog("TFormRes: no built-in image list %s", name);
    return list;
}

void TFormRes::FormCreate(TObject*) {
    AnsiString folder = GlobalVar.InfoRead(SettingSection, "Res_Path", "");
    if (folder.IsEmpty())
        return;
    folder = IncludeTrailingPathDelimiter(GlobalVar.AppPath + WithSlashes(folder));
    if (!DirectoryExists(folder)) {
        DebugLog("TFormRes: skin folder %s not found, built-in pictures kept", folder.c_str());
        return;
    }
    for (int i = 0; i < ComponentCount(); ++i) {
        auto* image = dynamic_cast<TImage*>(Components(i));
        if (!image)
            continue;
        const AnsiString file = GetSkinFile(folder, SkinSection, image->Name());
        if (file.IsEmpty())
            continue;
        // Each image stands alone: a file that cannot be decoded keeps the
        // built-in picture of its image, and the others are still replaced.
        try {
            image->Picture()->LoadFromFile(file);
            DebugLog("TFormRes: %s from %s", image->Name().c_str(), file.c_str());
        } catch (const std::exception& e) {
            DebugLog("Exception(TFormRes::FormCreate) %s from %s: %s", image->Name().c_str(),
                     file.c_str(), e.what());
        }
    }
}

AnsiString TFormRes::GetSkinFile(const AnsiString& folder, const AnsiString& section,
                                 const AnsiString& imageName) const {
    const AnsiString value = GlobalVar.InfoRead(section, imageName, "");
    if (value.IsEmpty())
        return "";
    if (!IsPlainFileName(value)) {
        DebugLog("TFormRes: %s refused, \"%s\" is not a file name inside the skin folder",
                 imageName.c_str(), value.c_str());
        return "";
    }
    const AnsiString path = folder + value;
    return FileExists(path) ? path : AnsiString();
}

void LoadSkinImageList(TImageList* list, const SkinImageList& source) {
    list->SetWidth(source.width);
    list->SetHeight(source.height);
    for (const SkinPicture& picture : source.images) {
        TPicture decoded;
        try {
            decoded.SetGraphic(DecodeSkinPicture(picture).get());
        } catch (const std::exception& e) {
            DebugLog("Exception(LoadSkinImageList) %s: %s", picture.name, e.what());
            continue;
        }
        list->Add(decoded.Bitmap(), nullptr);
    }
}

void SetSkinFaces(TFaceButton* button, TImage* faces, TImage* facesDown, TImage* facesOver,
                  bool shaped) {
    if (!button)
        return;
    // Asking a picture for its bitmap empties a picture of another format.
    auto bitmapOf = [](TImage* image) { return image ? image->Picture()->Bitmap() : nullptr; };
    button->SetFacesDown(bitmapOf(facesDown ? facesDown : faces));
    button->SetFacesOver(bitmapOf(facesOver));
    try {
        button->SetFaces(bitmapOf(faces));
        if (shaped)
            button->SetAutoShape(true);
    } catch (const std::exception& e) {
        DebugLog("SetSkinFaces(%s): %s; the button stays rectangular", button->Name().c_str(),
                 e.what());
        button->SetAutoShape(false);
    }
}
