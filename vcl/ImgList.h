#pragma once
// A list of equally sized images, drawn by index.

#include "vcl/Graphics.h"

#include <functional>
#include <memory>
#include <vector>

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* AOwner);
    ~TImageList() override;

    int Width() const { return width_; }
    void SetWidth(int value);
    int Height() const { return height_; }
    void SetHeight(int value);
    int Count() const;
    // The images are put in by fill when they are first asked for (fill
    // adds them as Add would); Width and Height stand as set. Clear or a new
    // size before that drops fill.
    void SetDeferred(std::function<void(TImageList&)> fill);

    // Adds the image (a wider one is split into images of Width); where the
    // mask is white the image is transparent. Returns the first new index.
    int Add(TBitmap* image, TBitmap* mask);
    // As Add, with every pixel of maskColor transparent.
    int AddMasked(TBitmap* image, TColor maskColor);
    void Delete(int index);
    void Clear();
    // Draws image index at (x, y); a disabled image is drawn greyed.
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);
    // Copies image index into bitmap (transparent parts white).
    void GetBitmap(int index, TBitmap* bitmap);

private:
    friend class vcl::detail::PictureAccess;
    // The image as drawn (for the class library's views and the tray).
    const vcl::detail::ImageData& Pixels(int index) const;
    int AddImage(const vcl::detail::ImageData& image);
    // Runs the deferred fill, once.
    void Fill() const;
    int width_ = 16;
    int height_ = 16;
    // Filled on first use, also from const accessors.
    mutable std::vector<std::unique_ptr<vcl::detail::ImageData>> images_;
    mutable std::function<void(TImageList&)> pending_;
};
