// libjpeg behind an error manager that returns instead of exiting.
//
// libjpeg reports a fatal error through error_exit, which must not return.
// It jumps back with longjmp into DecodeJpeg, a function that holds only plain
// values, so no C++ object is skipped; the picture it decodes into belongs to
// the caller, which then raises EInvalidGraphic. A truncated stream counts as
// damaged too.

#include "vcl/Jpeg.h"

#include "vcl/ImageData.h"
#include "vcl/QtBridge.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool truncated;
};

extern "C" void OnJpegError(j_common_ptr info) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, err->message);
    std::longjmp(err->jump, 1);
}

extern "C" void OnJpegMessage(j_common_ptr info, int level) {
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    // Warnings are not printed; a premature end of data is remembered.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF)
        err->truncated = true;
}

// Called by the decoder between passes and scans: a stream of more scans
// than any real picture has is stopped as damaged data.
extern "C" void OnJpegProgress(j_common_ptr info) {
    if (!info->is_decompressor)
        return;
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(info);
    if (decompress->input_scan_number <= vcl::kMaxJpegScans)
        return;
    auto* err = reinterpret_cast<ErrorManager*>(info->err);
    std::snprintf(err->message, sizeof err->message, "more than %d scans", vcl::kMaxJpegScans);
    std::longjmp(err->jump, 1);
}

// Where the decoder writes: the caller's picture, allocated once the header
// has given its size. Returns null when there is no memory for it.
struct Target {
    unsigned char* (*allocate)(void* context, int width, int height, std::size_t* stride);
    void* context;
};

// libjpeg writes the pixels straight into the picture's lines in its 32-bit
// layout: blue, green, red, then 0xFF in memory order on little-endian.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kPictureColorSpace = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kPictureColorSpace = JCS_EXT_ARGB;
#endif

// Returns 0 on success, 1 for damaged data, 2 for a picture above the cap.
int DecodeJpeg(const unsigned char* data, unsigned long size, const Target* target, char* message) {
    jpeg_decompress_struct info;
    ErrorManager err;
    jpeg_progress_mgr progress;
    std::memset(&info, 0, sizeof info);
    std::memset(&err, 0, sizeof err);
    std::memset(&progress, 0, sizeof progress);
    info.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnJpegError;
    err.pub.emit_message = OnJpegMessage;
    progress.progress_monitor = OnJpegProgress;
    if (setjmp(err.jump)) {
        std::snprintf(message, JMSG_LENGTH_MAX, "%s", err.message);
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 ||
        info.image_width > static_cast<unsigned>(vcl::kMaxPictureSide) ||
        info.image_height > static_cast<unsigned>(vcl::kMaxPictureSide) ||
        static_cast<long long>(info.image_width) * info.image_height > vcl::kMaxPicturePixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "picture of %ux%u pixels exceeds the limit",
                      info.image_width, info.image_height);
        jpeg_destroy_decompress(&info);
        return 2;
    }
    info.out_color_space = kPictureColorSpace;
    jpeg_start_decompress(&info);
    std::size_t stride = 0;
    unsigned char* const pixels =
        target->allocate(target->context, static_cast<int>(info.output_width),
                         static_cast<int>(info.output_height), &stride);
    if (!pixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        jpeg_destroy_decompress(&info);
        return 1;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    if (err.truncated) {
        std::snprintf(message, JMSG_LENGTH_MAX, "premature end of JPEG data");
        jpeg_destroy_decompress(&info);
        return 1;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return 0;
}

unsigned char* AllocatePicture(void* context, int width, int height, std::size_t* stride) {
    auto* image = static_cast<QImage*>(context);
    *image = QImage(width, height, QImage::Format_RGB32);
    if (image->isNull())
        return nullptr;
    *stride = static_cast<std::size_t>(image->bytesPerLine());
    return image->bits();
}

} // namespace

TJPEGImage::TJPEGImage() : image_(std::make_unique<vcl::detail::ImageData>()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const {
    return image_->width();
}
int TJPEGImage::Height() const {
    return image_->height();
}
const vcl::detail::ImageData& TJPEGImage::Pixels() const {
    return *image_;
}

std::unique_ptr<TGraphic> TJPEGImage::Clone() const {
    auto copy = std::make_unique<TJPEGImage>();
    *copy->image_ = *image_;
    return copy;
}

void TJPEGImage::LoadFromFile(const AnsiString& fileName) {
    QFile file(vcl::detail::ToQString(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw EInvalidGraphic("Cannot open picture file " + fileName);
    if (file.size() > vcl::kMaxPictureFileBytes)
        throw EInvalidGraphic("Picture file too large: " + fileName);
    const QByteArray bytes = file.readAll();
    LoadFromMemory(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                   static_cast<std::size_t>(bytes.size()));
}

void TJPEGImage::LoadFromMemory(const std::uint8_t* data, std::size_t size) {
    if (!data || size == 0)
        throw EInvalidGraphic("JPEG error #1: empty picture data");
    QImage decoded;
    const Target target{AllocatePicture, &decoded};
    char message[JMSG_LENGTH_MAX] = {};
    const int result = DecodeJpeg(data, static_cast<unsigned long>(size), &target, message);
    if (result != 0)
        throw EInvalidGraphic(AnsiString::Fmt("JPEG error #%d: %s", result, message));
    *image_ = std::move(decoded);
}
