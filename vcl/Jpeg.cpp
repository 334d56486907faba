// libjpeg behind an error manager that returns instead of exiting.
//
// libjpeg reports a fatal error through error_exit, which must not return.
// It jumps back with longjmp into DecodeJpeg, a function that holds only plain
// values, so no C++ object is skipped; the caller then raises
// EInvalidGraphic. A truncated stream counts as damaged too.

#include "vcl/Jpeg.h"

#include "vcl/QtBridge.h"

#include <QFile>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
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

struct Decoded {
    unsigned char* pixels; // malloc'ed, 4 bytes a pixel (blue, green, red, pad)
    int width;
    int height;
};

// Returns 0 on success, 1 for damaged data, 2 for a picture above the cap.
int DecodeJpeg(const unsigned char* data, unsigned long size, Decoded* out, char* message) {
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
    out->pixels = nullptr;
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
    info.out_color_space = JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    out->pixels = static_cast<unsigned char*>(std::malloc(stride * info.output_height));
    if (!out->pixels) {
        std::snprintf(message, JMSG_LENGTH_MAX, "out of memory");
        jpeg_destroy_decompress(&info);
        return 1;
    }
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out->pixels + stride * info.output_scanline;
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

} // namespace

TJPEGImage::TJPEGImage() : image_(std::make_unique<QImage>()) {}
TJPEGImage::~TJPEGImage() = default;

int TJPEGImage::Width() const {
    return image_->width();
}
int TJPEGImage::Height() const {
    return image_->height();
}
const QImage& TJPEGImage::Image() const {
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
    Decoded out{};
    char message[JMSG_LENGTH_MAX] = {};
    const int result = DecodeJpeg(data, static_cast<unsigned long>(size), &out, message);
    if (result != 0) {
        std::free(out.pixels);
        throw EInvalidGraphic(AnsiString::Fmt("JPEG error #%d: %s", result, message));
    }
    QImage decoded(out.width, out.height, QImage::Format_RGB32);
    for (int y = 0; y < out.height; ++y) {
        auto* dst = reinterpret_cast<std::uint32_t*>(decoded.scanLine(y));
        const unsigned char* src = out.pixels + static_cast<std::size_t>(y) * out.width * 4;
        for (int x = 0; x < out.width; ++x, src += 4)
            dst[x] = 0xFF000000u | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) |
                     std::uint32_t(src[0]);
    }
    std::free(out.pixels);
    *image_ = std::move(decoded);
}
